// orvask-cli: the flight computation of the window without the window, headless; the commands
// that draw run in the drawing program (drawing_main.cpp).

#include "cli/drawing_commands.hpp"

int main(int argc, char** argv) {
  return orvask::cli::CliMain(argc, argv, nullptr);
}
