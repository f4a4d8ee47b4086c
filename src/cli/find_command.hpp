#pragma once

#include <string>

#include "cli/cli_options.hpp"
#include "sweep/free_return_targeter.hpp"

namespace orvask::cli {

struct FindResult {
  bool found = false;
  std::string out;      // what goes to standard output
  std::string message;  // why nothing was found; for an answer, what its outcome is if not a
                        // free return
};

// find-free-return: the targeter from the options' speed and angle, its exact answer and
// figures, then the flight of the nearest values the window's fields hold. `runFlight` runs the
// search's flights (the model's). An answer is found only when its printed start values, run
// again as summary runs them (the texts read, a simulation of its own), reach both altitudes
// within kTargetTolerance.
FindResult FindFreeReturnCommand(const Options& o, const FlightRunner& runFlight = RunStartPoint);

}  // namespace orvask::cli
