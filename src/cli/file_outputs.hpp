#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "cli/file_operations.hpp"

namespace orvask::cli {

// The contents of an output too large to hold, written ahead piece by piece into a file that
// no one else sees: made beside the output (or, for standard output and other streams, in the
// temporary folder) and unlinked at once, so that nothing stays behind whatever ends the
// process. WriteOutputs copies it to its place.
class Spool {
 public:
  // For the output `path` (as PathOutput names it).
  explicit Spool(const std::string& path);
  ~Spool();
  Spool(const Spool&) = delete;
  Spool& operator=(const Spool&) = delete;

  // Throws std::runtime_error "cannot write PATH: reason".
  void Append(std::string_view bytes);
  // Writes out what is buffered: the file then holds every byte appended.
  void Flush();
  int descriptor() const { return fd_; }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
  int fd_ = -1;
  std::string buffer_;
};

// A file a command writes: its path ("-" for standard output) and its whole contents.
struct PathOutput {
  std::string path;
  std::string bytes;
  std::string option = {};  // that named it, for messages ("--csv"); may be empty
  bool makeFolder = false;  // create its folder (and those above) when missing
  // When set, the contents are the spool's (flushed) instead of `bytes`.
  const Spool* spool = nullptr;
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
