#include "cli/file_outputs.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>

#include "cli/interruption.hpp"
#include "cli/output_target.hpp"

namespace orvask::cli {
namespace {

namespace fs = std::filesystem;

// Interruptions are looked for between pieces of this size.
constexpr std::size_t kPiece = std::size_t{1} << 20;

std::runtime_error Failure(const std::string& what, const std::string& path, int error) {
  return std::runtime_error("cannot " + what + " " + path + ": " + std::strerror(error));
}

// One output on its way.
struct Pending {
  const PathOutput* output = nullptr;
  OutputTarget target;
  std::string temporary;  // empty once renamed or removed
  std::string backup;     // a hard link to the file it replaces, while there is one
  bool placed = false;
};

// Everything a failed or interrupted write has to undo.
class Undo {
 public:
  explicit Undo(const FileOperations& ops) : ops_(ops) {}
  std::vector<Pending> pending;
  std::vector<std::string> madeFolders;  // in the order made

  // Placed files back (or removed when new), temporaries and backups removed, made folders
  // removed again. A replaced file that cannot be put back stays under its backup's name, the
  // last link to it; the text returned says where (empty when every file is back).
  std::string RollBack() {
    std::string kept;
    for (Pending& p : pending) {
      if (p.placed && p.backup.empty()) {
        ::unlink(p.target.file.c_str());
      } else if (p.placed) {
        if (const int error = ops_.Rename(p.backup, p.target.file); error != 0) {
          kept += "; the old " + p.output->path + " could not be put back (" +
                  std::strerror(error) + ") and is kept as " + p.backup;
        }
        p.backup.clear();
      }
      p.placed = false;
      if (!p.temporary.empty())
        ::unlink(p.temporary.c_str());
      if (!p.backup.empty())
        ::unlink(p.backup.c_str());
      p.temporary.clear();
      p.backup.clear();
    }
    for (auto f = madeFolders.rbegin(); f != madeFolders.rend(); ++f)
      ::rmdir(f->c_str());
    madeFolders.clear();
    return kept;
  }

 private:
  const FileOperations& ops_;
};

// Writes all of `bytes` in pieces; throws Interrupted when a signal came meanwhile.
int WriteInPieces(const FileOperations& ops, int fd, std::string_view bytes,
                  const InterruptCatcher& catcher) {
  while (!bytes.empty()) {
    const std::string_view piece = bytes.substr(0, kPiece);
    std::size_t written = 0;
    const int error = ops.Write(fd, piece, written);
    bytes.remove_prefix(written);
    if (catcher.Interrupted())
      throw Interrupted(CaughtSignal());
    if (error != 0 && error != EINTR)
      return error;
  }
  return 0;
}

// Writes the contents of `output` in pieces: its bytes, or its spool's read back.
int WriteContents(const FileOperations& ops, int fd, const PathOutput& output,
                  const InterruptCatcher& catcher) {
  if (output.spool == nullptr)
    return WriteInPieces(ops, fd, output.bytes, catcher);
  std::string piece(kPiece, '\0');
  for (off_t at = 0;;) {
    const ssize_t n = ::pread(output.spool->descriptor(), piece.data(), piece.size(), at);
    if (n < 0 && errno == EINTR)
      continue;
    if (n < 0)
      return errno;
    if (n == 0)
      return 0;
    at += n;
    if (const int error = WriteInPieces(
            ops, fd, std::string_view(piece).substr(0, static_cast<std::size_t>(n)), catcher))
      return error;
  }
}

// Makes the folder of `p` and those above it that are missing, noting each.
void MakeFolders(const Pending& p, Undo& undo) {
  const fs::path folder = fs::path(p.target.file).parent_path();
  std::vector<fs::path> missing;
  for (fs::path f = folder; !f.empty(); f = f.parent_path()) {
    struct stat st {};
    if (::stat(f.c_str(), &st) == 0) {
      if (!S_ISDIR(st.st_mode))
        throw Failure("create folder", folder.string(), ENOTDIR);
      break;
    }
    if (errno != ENOENT)
      throw Failure("create folder", folder.string(), errno);
    missing.push_back(f);
    if (f == f.parent_path())
      break;
  }
  for (auto f = missing.rbegin(); f != missing.rend(); ++f) {
    if (::mkdir(f->c_str(), 0777) != 0 && errno != EEXIST)
      throw Failure("create folder", folder.string(), errno);
    undo.madeFolders.push_back(f->string());
  }
}

// The contents under a temporary name beside the target, with the mode the target will have.
void WriteTemporary(Pending& p, const FileOperations& ops, const InterruptCatcher& catcher) {
  std::string name = p.target.file + ".tmp-XXXXXX";
  const int fd = ::mkstemp(name.data());
  if (fd < 0)
    throw Failure("write", p.output->path, errno);
  p.temporary = name;
  int error = 0;
  try {
    error = WriteContents(ops, fd, *p.output, catcher);
  } catch (...) {
    ops.Close(fd);
    throw;
  }
  if (error == 0) {
    if (p.target.kind == OutputTarget::Kind::Replaced) {
      const struct stat& old = p.target.replaced;
      if ((old.st_uid != ::geteuid() || old.st_gid != ::getegid()) &&
          ::fchown(fd, old.st_uid, old.st_gid) != 0) {
        // Not allowed: the file becomes ours, with the old mode.
      }
      if (::fchmod(fd, old.st_mode & 07777) != 0)
        error = errno;
    } else {
      // Readable as an ordinary new file would be, not only by its owner as mkstemp makes it.
      const mode_t mask = ::umask(0);
      ::umask(mask);
      if (::fchmod(fd, 0666 & ~mask) != 0)
        error = errno;
    }
  }
  if (const int closing = ops.Close(fd); closing != 0 && error == 0)
    error = closing;
  if (error != 0)
    throw Failure("write", p.output->path, error);
}

// Writes into a descriptor or a file that is not a regular one.
void WriteStream(const Pending& p, const FileOperations& ops, const InterruptCatcher& catcher) {
  const bool opened = !p.target.descriptor;
  int fd = p.target.descriptor.value_or(-1);
  while (opened && fd < 0) {
    fd = ::open(p.target.file.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd >= 0)
      break;
    if (catcher.Interrupted())
      throw Interrupted(CaughtSignal());
    if (errno != EINTR)
      throw Failure("write", p.output->path, errno);
  }
  int error = 0;
  try {
    error = WriteContents(ops, fd, *p.output, catcher);
  } catch (...) {
    if (opened)
      ops.Close(fd);
    throw;
  }
  if (const int closing = opened ? ops.Close(fd) : 0; closing != 0 && error == 0)
    error = closing;
  if (error != 0) {
    throw std::runtime_error(p.output->path == "-"
                                 ? "cannot write standard output: " + std::string(strerror(error))
                                 : Failure("write", p.output->path, error).what());
  }
}

// Two outputs that name the same file (or both standard output).
void RefuseDoubles(const std::vector<Pending>& pending) {
  for (std::size_t i = 0; i < pending.size(); ++i) {
    for (std::size_t j = 0; j < i; ++j) {
      if (pending[i].target.identity != pending[j].target.identity)
        continue;
      const PathOutput& a = *pending[j].output;
      const PathOutput& b = *pending[i].output;
      const std::string what = a.path == "-" ? "standard output" : a.path;
      if (!a.option.empty() && !b.option.empty() && a.option != b.option)
        throw std::runtime_error(a.option + " and " + b.option + " name the same file (" + what +
                                 "); each output needs its own");
      throw std::runtime_error(what + " is given twice as an output");
    }
  }
}

// Renames every temporary into place, keeping a link to each file it replaces.
void Commit(Undo& undo, const FileOperations& ops) {
  for (Pending& p : undo.pending) {
    if (p.target.kind == OutputTarget::Kind::Stream)
      continue;
    if (p.target.kind == OutputTarget::Kind::Replaced) {
      const std::string backup = p.temporary + ".old";
      if (const int error = ops.Link(p.target.file, backup))
        throw Failure("keep the old", p.output->path, error);
      p.backup = backup;
    }
    if (const int error = ops.Rename(p.temporary, p.target.file))
      throw Failure("write", p.output->path, error);
    p.temporary.clear();
    p.placed = true;
  }
}

// The folder a spool for the output `path` is made in.
std::string SpoolFolder(const std::string& path) {
  const OutputTarget target = ResolveOutput(path, true);
  if (target.kind != OutputTarget::Kind::Stream) {
    const fs::path folder = fs::path(target.file).parent_path();
    struct stat st {};
    if (!folder.empty() && ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
      return folder.string();
  }
  const char* tmp = std::getenv("TMPDIR");
  return tmp != nullptr && *tmp != '\0' ? tmp : "/tmp";
}

}  // namespace

Spool::Spool(const std::string& path) : path_(path) {
  const std::string folder = SpoolFolder(path);
  fd_ = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd_ < 0) {  // a file system without unnamed files
    std::string name = folder + "/.orvask-spool-XXXXXX";
    fd_ = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd_ >= 0)
      ::unlink(name.c_str());
  }
  if (fd_ < 0)
    throw Failure("write", path, errno);
  buffer_.reserve(kPiece);
}

Spool::~Spool() {
  ::close(fd_);
}

void Spool::Append(std::string_view bytes) {
  buffer_ += bytes;
  if (buffer_.size() >= kPiece)
    Flush();
}

void Spool::Flush() {
  std::string_view rest = buffer_;
  while (!rest.empty()) {
    const ssize_t n = ::write(fd_, rest.data(), rest.size());
    if (n < 0 && errno == EINTR)
      continue;
    if (n < 0)
      throw Failure("write", path_, errno);
    rest.remove_prefix(static_cast<std::size_t>(n));
  }
  buffer_.clear();
}

void WriteOutputs(const std::vector<PathOutput>& outputs, const FileOperations& ops) {
  const InterruptCatcher catcher;
  Undo undo(ops);
  for (const PathOutput& o : outputs)
    undo.pending.push_back({&o, ResolveOutput(o.path, o.makeFolder), {}, {}, false});
  RefuseDoubles(undo.pending);
  try {
    for (Pending& p : undo.pending) {
      if (p.target.kind == OutputTarget::Kind::NewFile && p.output->makeFolder)
        MakeFolders(p, undo);
    }
    for (Pending& p : undo.pending) {
      if (p.target.kind != OutputTarget::Kind::Stream)
        WriteTemporary(p, ops, catcher);
    }
    for (const Pending& p : undo.pending) {
      if (p.target.kind == OutputTarget::Kind::Stream)
        WriteStream(p, ops, catcher);
    }
    if (catcher.Interrupted())
      throw Interrupted(CaughtSignal());
    Commit(undo, ops);  // a signal now waits until the renames are done
  } catch (const std::exception& e) {
    const std::string kept = undo.RollBack();
    if (kept.empty())
      throw;
    throw std::runtime_error(e.what() + kept);
  }
  for (const Pending& p : undo.pending) {
    if (!p.backup.empty())
      ::unlink(p.backup.c_str());
  }
}

}  // namespace orvask::cli
