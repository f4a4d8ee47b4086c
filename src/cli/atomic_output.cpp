#include "cli/atomic_output.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace orvask::cli {
namespace {

std::runtime_error Failure(const std::string& what, const std::string& path, int error) {
  return std::runtime_error("cannot " + what + " " + path + ": " + std::strerror(error));
}

// One file of the set on its way into place.
struct Pending {
  std::string target;
  std::string temporary;  // empty once renamed or removed
  std::string backup;     // a hard link to the file it replaces, if there was one
  bool placed = false;
};

// Returns 0 or the errno.
int WriteWhole(int fd, const std::string& bytes) {
  const char* p = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    const ssize_t n = ::write(fd, p, left);
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0)
      return n < 0 ? errno : EIO;
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  return 0;
}

// Creates `p.temporary` next to the target with the contents; returns 0 or the errno.
int WriteTemporary(Pending& p, const std::string& bytes) {
  std::string name = p.target + ".tmp-XXXXXX";
  const int fd = ::mkstemp(name.data());
  if (fd < 0)
    return errno;
  p.temporary = name;
  int error = WriteWhole(fd, bytes);
  // Readable as an ordinary new file would be, not only by its owner as mkstemp makes it.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  if (error == 0 && ::fchmod(fd, 0666 & ~mask) != 0)
    error = errno;
  if (::close(fd) != 0 && error == 0)
    error = errno;
  return error;
}

// Puts everything back: placed files are replaced by their backups (or removed when they are
// new), and every temporary and backup goes.
void RollBack(std::vector<Pending>& pending) {
  for (Pending& p : pending) {
    if (p.placed) {
      if (!p.backup.empty() && ::rename(p.backup.c_str(), p.target.c_str()) == 0)
        p.backup.clear();
      else if (p.backup.empty())
        ::unlink(p.target.c_str());
    }
    if (!p.temporary.empty())
      ::unlink(p.temporary.c_str());
    if (!p.backup.empty())
      ::unlink(p.backup.c_str());
  }
}

}  // namespace

void WriteAllOrNothing(const std::string& folder, const std::vector<OutputFile>& files) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec || !std::filesystem::is_directory(folder, ec)) {
    throw std::runtime_error("cannot create folder " + folder + ": " +
                             (ec ? ec.message() : std::strerror(ENOTDIR)));
  }

  std::vector<Pending> pending;
  pending.reserve(files.size());
  const auto fail = [&](const std::string& what, const std::string& path, int error) {
    RollBack(pending);
    return Failure(what, path, error);
  };
  for (const OutputFile& f : files) {
    pending.push_back({(std::filesystem::path(folder) / f.name).string(), {}, {}, false});
    if (const int error = WriteTemporary(pending.back(), f.bytes))
      throw fail("write", pending.back().target, error);
  }
  // A target that rename cannot replace fails the set before any file is touched.
  std::vector<bool> exists;
  for (const Pending& p : pending) {
    struct stat st {};
    exists.push_back(::lstat(p.target.c_str(), &st) == 0);
    if (exists.back() && S_ISDIR(st.st_mode))
      throw fail("write", p.target, EISDIR);
  }
  for (std::size_t i = 0; i < pending.size(); ++i) {
    Pending& p = pending[i];
    if (exists[i]) {
      const std::string backup = p.temporary + ".old";
      if (::link(p.target.c_str(), backup.c_str()) != 0)
        throw fail("keep the old", p.target, errno);
      p.backup = backup;
    }
    if (::rename(p.temporary.c_str(), p.target.c_str()) != 0)
      throw fail("write", p.target, errno);
    p.temporary.clear();
    p.placed = true;
  }
  for (const Pending& p : pending) {
    if (!p.backup.empty())
      ::unlink(p.backup.c_str());
  }
}

}  // namespace orvask::cli
