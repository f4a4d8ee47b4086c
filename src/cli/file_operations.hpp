#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace orvask::cli {

// The system calls with which the output writer writes, keeps and places files, each giving 0
// or the errno; tests put in ones that fail where they want.
class FileOperations {
 public:
  virtual ~FileOperations() = default;
  // Writes `bytes` (all of them unless it fails), adding what it wrote to `written`; EINTR
  // returns at once.
  virtual int Write(int fd, std::string_view bytes, std::size_t& written) const;
  virtual int Link(const std::string& from, const std::string& to) const;
  virtual int Rename(const std::string& from, const std::string& to) const;
  // Closes a descriptor the writer wrote; a failure here (a full disk, a lost network file
  // system) is the write's.
  virtual int Close(int fd) const;
};

// The system's calls.
const FileOperations& SystemFileOperations();

}  // namespace orvask::cli
