/*
 * Joins each name to the folder and passes the whole set to WriteOutputs in a single call, which
 * makes it all or none.
 */
#include "cli/atomic_output.hpp"

#include <filesystem>

#include "cli/file_outputs.hpp"

namespace orvask::cli {

void WriteAllOrNothing(const std::string& folder, const std::vector<OutputFile>& files) {
  std::vector<PathOutput> outputs;
  for (const OutputFile& f : files)
    outputs.push_back({(std::filesystem::path(folder) / f.name).string(), f.bytes, {}, true});
  WriteOutputs(outputs);
}

}  // namespace orvask::cli
