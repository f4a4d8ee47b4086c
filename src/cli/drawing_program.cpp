/*
 * Replaces the running process by the drawing program, which is looked for relative to this
 * executable's own path and not through PATH. The path comes from /proc/self/exe, so this relies
 * on Linux.
 */
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>

#include "cli/drawing_commands.hpp"

namespace orvask::cli {
namespace {

constexpr int kExitBadInput = 2;
constexpr char kDrawingProgram[] = "orvask-cli-draw";

}  // namespace

int ExecDrawingProgram(char** argv) {
  std::error_code ec;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  // Beside this program in the build tree; installed, in the package's libexec folder.
  const std::filesystem::path here = self.parent_path();
  std::string tried;
  for (const std::filesystem::path& program :
       {here / kDrawingProgram, here / ORVASK_DRAWING_PROGRAM_FROM_BIN}) {
    if (ec || !std::filesystem::exists(program))
      continue;
    // On success execv does not return. After a failure the loop goes on to the next place, and
    // tried keeps the latest error for the message.
    execv(program.c_str(), argv);
    tried = program.string() + ": " + std::strerror(errno);
  }
  std::cerr << "orvask-cli: cannot start the drawing program "
            << (tried.empty() ? std::string(kDrawingProgram) + ": not found" : tried) << '\n';
  return kExitBadInput;
}

}  // namespace orvask::cli
