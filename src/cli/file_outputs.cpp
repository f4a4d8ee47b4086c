#include "cli/file_outputs.hpp"

#include <filesystem>
#include <iostream>
#include <map>
#include <stdexcept>

#include "cli/atomic_output.hpp"
#include "cli/standard_output.hpp"

namespace orvask::cli {

void WriteOutputs(const std::vector<PathOutput>& outputs) {
  std::map<std::string, std::vector<OutputFile>> byFolder;
  std::string toStdout;
  bool anyStdout = false;
  for (const PathOutput& o : outputs) {
    if (o.path == "-") {
      toStdout += o.bytes;
      anyStdout = true;
      continue;
    }
    const std::filesystem::path path(o.path);
    const std::string folder = path.has_parent_path() ? path.parent_path().string() : ".";
    if (!std::filesystem::is_directory(folder))
      throw std::runtime_error("cannot write " + o.path + ": No such folder");
    byFolder[folder].push_back({path.filename().string(), o.bytes});
  }
  for (const auto& [folder, files] : byFolder)
    WriteAllOrNothing(folder, files);
  if (anyStdout) {
    WriteStandardOutput(toStdout);
  }
}

}  // namespace orvask::cli
