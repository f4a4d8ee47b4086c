#pragma once

#include <array>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "run/start_parameters.hpp"

// The main window's command line: start values for its first five fields (the explorer opens
// a flight with them), --help and --version.

namespace orvask {

class TForm1;

// A command line the window cannot use; what() names the option.
class WindowUsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct WindowOptions {
  // Field texts as given, '.' or ',' as separator; nullopt leaves the field as the window
  // starts with it.
  std::array<std::optional<std::string>, kFieldCount> texts;
  bool help = false;
  bool version = false;
};

// Parses the arguments after the program name: --speed, --angle, --days, --brake and
// --brake-hours, each with a number (a separate argument or after '='). A value that is not a
// number or a repeated, unknown or incomplete option throws WindowUsageError.
WindowOptions ParseWindowOptions(const std::vector<std::string>& args);

// Writes the given texts into the window's fields with its decimal separator.
void ApplyWindowOptions(const WindowOptions& options, TForm1& form);

extern const char* const kWindowUsage;

}  // namespace orvask
