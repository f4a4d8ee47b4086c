#pragma once

#include <string>

#include "cli/cli_options.hpp"
#include "sweep/free_return_targeter.hpp"

namespace orvask::cli {

struct FindResult {
  bool found = false;
  std::string out;      // what goes to standard output
  std::string message;  // why nothing was found
};

// find-free-return: the targeter from the options' speed and angle, its exact answer and
// figures, then the flight of the nearest values the window's fields hold. `runFlight` runs the
// flights (the model's).
FindResult FindFreeReturnCommand(const Options& o, const FlightRunner& runFlight = RunStartPoint);

}  // namespace orvask::cli
