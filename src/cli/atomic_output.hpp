#pragma once

#include <string>
#include <vector>

namespace orvask::cli {

// One file of a set: its name within the set's folder and its whole contents.
struct OutputFile {
  std::string name;
  std::string bytes;
};

// Writes every file of `files` into `folder` (created when missing) or none: each is first
// written completely under a temporary name in the folder, and only when all are, they are
// renamed into place. On any error the temporaries are removed, files already renamed are put
// back as they were, and std::runtime_error names the file and the system's reason. Existing
// files of other names are never touched.
void WriteAllOrNothing(const std::string& folder, const std::vector<OutputFile>& files);

}  // namespace orvask::cli
