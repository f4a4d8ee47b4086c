/*
 * Wraps the POSIX write, link, rename and close calls so that each returns 0 or the errno, which
 * callers can compare without reading errno themselves.
 */
#include "cli/file_operations.hpp"

#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace orvask::cli {

int FileOperations::Write(int fd, std::string_view bytes, std::size_t& written) const {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    // A write that takes nothing sets no errno, so EIO is given; 0 would pass for success with
    // bytes still left.
    if (n <= 0)
      return n < 0 ? errno : EIO;
    written += static_cast<std::size_t>(n);
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return 0;
}

int FileOperations::Link(const std::string& from, const std::string& to) const {
  return ::link(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

int FileOperations::Rename(const std::string& from, const std::string& to) const {
  return std::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

int FileOperations::Close(int fd) const {
  return ::close(fd) == 0 ? 0 : errno;
}

const FileOperations& SystemFileOperations() {
  static const FileOperations system;
  return system;
}

}  // namespace orvask::cli
