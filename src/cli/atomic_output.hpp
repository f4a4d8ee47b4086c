#pragma once

#include <string>
#include <vector>

namespace orvask::cli {

// One file of a set: its name within the set's folder and its whole contents.
struct OutputFile {
  std::string name;
  std::string bytes;
};

// Writes every file of `files` into `folder` (created when missing, and removed again when
// the set fails) or none, as WriteOutputs (file_outputs.hpp) does. Existing files of other
// names are never touched.
void WriteAllOrNothing(const std::string& folder, const std::vector<OutputFile>& files);

}  // namespace orvask::cli
