#include "cli/standard_output.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

namespace orvask::cli {

void HoldStandardDescriptors() {
  for (const int fd : {0, 1, 2}) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF)
      continue;
    // open takes the lowest free descriptor, which is this one; read-only, so that a write to
    // it fails as one to the closed descriptor would.
    const int held = ::open("/dev/null", O_RDONLY);
    if (held >= 0 && held != fd)
      ::close(held);
  }
}

void WriteStandardOutput(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(STDOUT_FILENO, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0) {
      const int error = n < 0 ? errno : EIO;
      throw std::runtime_error(std::string("cannot write standard output: ") +
                               std::strerror(error));
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

}  // namespace orvask::cli
