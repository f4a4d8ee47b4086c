// orvask-cli-completion FILE: writes the bash completion of orvask-cli into FILE (the build runs
// it, so that the completion follows the table of commands and options).
#include <cstdio>
#include <fstream>

#include "cli/completion_script.hpp"

int main(int argc, char* argv[]) {
  if (argc != 2) {
    std::fputs("usage: orvask-cli-completion FILE\n", stderr);
    return 2;
  }
  std::ofstream out(argv[1], std::ios::binary);
  out << orvask::cli::BashCompletionScript();
  out.close();
  if (!out) {
    std::fprintf(stderr, "orvask-cli-completion: cannot write %s\n", argv[1]);
    return 2;
  }
  return 0;
}
