#pragma once

#include <array>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "ui/flight_hand_over.hpp"

// The main window's command line: the flight it starts with (values for its first five fields
// and the model; the explorer opens a flight with them), --help and --version.

namespace orvask {

class TForm1;

// A command line the window cannot use; what() names the option.
class WindowUsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct WindowOptions {
  FlightHandOver flight;
  bool help = false;
  bool version = false;
};

// Parses the arguments after the program name: --speed, --angle, --days, --brake and
// --brake-hours, each with a number, --burn H:PRO:NOR (repeatable, in time order) and --model
// with "designed" or "converged" (each value a separate argument or after '='). A value that is
// not a number, a burn or a model, or a repeated (but --burn), unknown or incomplete option
// throws WindowUsageError.
WindowOptions ParseWindowOptions(const std::vector<std::string>& args);

// Writes the given texts into the window's fields with its decimal separator and gives the
// window the model and the burns.
void ApplyWindowOptions(const WindowOptions& options, TForm1& form);

extern const char* const kWindowUsage;

}  // namespace orvask
