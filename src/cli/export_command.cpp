#include "cli/export_command.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "analysis/state_table.hpp"
#include "run/run_flight.hpp"

namespace orvask::cli {
namespace {

[[noreturn]] void ThrowWriteError(const std::string& path, int error) {
  throw std::runtime_error("cannot write " + path + ": " + std::strerror(error));
}

// Writes all of `text` to the open file; false with errno set on failure.
bool WriteAll(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0) {
      if (errno == EINTR)
        continue;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

std::string StateTableText(const Options& o) {
  Simulation sim;
  ParameterTexts texts = o.texts;
  std::string text = StateTableHeader();
  StateTableRecorder recorder(o.every, text);
  RunFlight(sim, texts, ".", recorder);
  return text;
}

void WriteFileAtomically(const std::string& path, const std::string& text) {
  std::vector<char> name(path.begin(), path.end());
  for (const char c : std::string_view(".XXXXXX"))
    name.push_back(c);
  name.push_back('\0');
  const int fd = ::mkstemp(name.data());
  if (fd < 0)
    ThrowWriteError(path, errno);
  // mkstemp makes the file private; give it the permissions a new file would get.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  bool ok = ::fchmod(fd, 0666 & ~mask) == 0 && WriteAll(fd, text) && ::fsync(fd) == 0;
  int error = errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    error = errno;
  }
  if (ok && ::rename(name.data(), path.c_str()) != 0) {
    ok = false;
    error = errno;
  }
  if (!ok) {
    ::unlink(name.data());
    ThrowWriteError(path, error);
  }
}

void ExportStates(const Options& o) {
  const std::string text = StateTableText(o);
  if (o.csvPath == "-") {
    std::cout << text << std::flush;
    if (!std::cout)
      throw std::runtime_error("cannot write standard output");
    return;
  }
  WriteFileAtomically(o.csvPath, text);
}

}  // namespace orvask::cli
