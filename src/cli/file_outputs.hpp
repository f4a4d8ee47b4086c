#pragma once

#include <string>
#include <vector>

namespace orvask::cli {

// A file a command writes: its path ("-" for standard output) and its whole contents.
struct PathOutput {
  std::string path;
  std::string bytes;
};

// Writes the files through WriteAllOrNothing, those of one folder together; a folder must exist.
// Standard output gets its bytes only once every file is written.
void WriteOutputs(const std::vector<PathOutput>& outputs);

}  // namespace orvask::cli
