#pragma once

#include <sys/stat.h>

#include <optional>
#include <string>
#include <vector>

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
// symlink loop, an existing file the caller may not write (access(2)'s answer), or (unless
// `folderMayBeMissing`) a file whose folder does not exist.
OutputTarget ResolveOutput(const std::string& path, bool folderMayBeMissing);

// An output as a message names it ("--png map.png").
struct NamedOutput {
  std::string path;
  std::string name;
  bool makeFolder = false;  // its folder is made when missing
};

// A file a command reads, as a message names it ("the part a.csv"); `replacedBy`: the index of
// the one output that may replace it in place.
struct InputFile {
  std::string path;
  std::string name;
  std::optional<std::size_t> replacedBy = {};
};

// Throws std::runtime_error "OUTPUT is INPUT: an output may not be one of the command's
// inputs" for an output that is the same file as an input (device and inode, whatever the
// path: links, symlinks, "..", a descriptor), and ResolveOutput's errors; before anything is
// read or written.
void RefuseInputsAsOutputs(const std::vector<NamedOutput>& outputs,
                           const std::vector<InputFile>& inputs);

}  // namespace orvask::cli
