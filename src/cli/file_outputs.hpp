#pragma once

#include <string>
#include <vector>

#include "cli/file_operations.hpp"

namespace orvask::cli {

// A file a command writes: its path ("-" for standard output) and its whole contents.
struct PathOutput {
  std::string path;
  std::string bytes;
  std::string option = {};  // that named it, for messages ("--csv"); may be empty
  bool makeFolder = false;  // create its folder (and those above) when missing
};

// Writes all outputs of a command or none:
// - a regular file (or a new one) is written completely under a temporary name beside it,
//   symlinks followed to the real file, with the mode (and where allowed the owner) of the
//   file it replaces; only when every output is written, they are renamed into place;
// - standard output ("-", /dev/stdout, /dev/fd/N) and anything else that is not a regular file
//   (devices, FIFOs) is written into directly, after the temporaries and before the renames;
// - a failure, or SIGINT, SIGTERM or SIGHUP before the renames, removes the temporaries, puts
//   back files already renamed and removes the folders it made; the error (Interrupted for a
//   signal) names the output and the system's reason. A signal during the renames lets them
//   finish. A replaced file that cannot be put back is kept under the name of its backup
//   beside it, which the error gives.
// Two outputs naming the same file are refused before anything is written.
void WriteOutputs(const std::vector<PathOutput>& outputs,
                  const FileOperations& ops = SystemFileOperations());

}  // namespace orvask::cli
