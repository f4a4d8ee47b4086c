#pragma once

// Runs the real orvask-cli (ORVASK_CLI_PATH) through the shell, for the CLI's process tests.

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>

struct Result {
  int status = -1;
  std::string out;
  std::string err;
};

inline std::string ReadFile(const std::string& path) {
  std::string data;
  if (FILE* f = fopen(path.c_str(), "rb")) {
    std::array<char, 4096> buf{};
    std::size_t n = 0;
    while ((n = fread(buf.data(), 1, buf.size(), f)) > 0)
      data.append(buf.data(), n);
    fclose(f);
  }
  return data;
}

// Runs the program with `args` through the shell; `prefix` comes before it (environment,
// limits).
inline Result RunCli(const std::string& args, const std::string& prefix = "") {
  char errPath[] = "/tmp/orvask-cli-err-XXXXXX";
  const int fd = mkstemp(errPath);
  Result r;
  if (fd < 0)
    return r;
  close(fd);
  const std::string command =
      prefix + " " + std::string(ORVASK_CLI_PATH) + " " + args + " 2>" + errPath;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe != nullptr) {
    std::array<char, 4096> buf{};
    std::size_t n = 0;
    while ((n = fread(buf.data(), 1, buf.size(), pipe)) > 0)
      r.out.append(buf.data(), n);
    const int status = pclose(pipe);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  r.err = ReadFile(errPath);
  unlink(errPath);
  return r;
}
