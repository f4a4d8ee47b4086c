#pragma once

#include <sys/stat.h>

#include <optional>
#include <string>

// Where an output path leads: a descriptor or device to write into, or a regular file (new or
// replaced) at the end of its symlinks.

namespace orvask::cli {

struct OutputTarget {
  enum class Kind { Stream, NewFile, Replaced };
  Kind kind = Kind::NewFile;
  std::optional<int> descriptor;  // Stream: an open descriptor the path names ("-", /dev/fd/N)
  std::string file;               // the file to open (Stream) or to write (symlinks followed)
  struct stat replaced {};        // Replaced: the file it replaces
  std::string identity;           // equal for two paths that name the same file
};

// Resolves `path`. Throws std::runtime_error "cannot write PATH: reason" for a folder, a
// symlink loop, or (unless `folderMayBeMissing`) a file whose folder does not exist.
OutputTarget ResolveOutput(const std::string& path, bool folderMayBeMissing);

}  // namespace orvask::cli
