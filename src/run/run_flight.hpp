#pragma once

#include <string_view>

#include "run/run_loop.hpp"
#include "run/simulation.hpp"
#include "run/start_parameters.hpp"

namespace orvask {

// The window-free pieces of a run, in the order the run command calls them.

// Reads and writes back the parameter texts, then builds the start state from them.
void ReadParametersAndStartState(Simulation& sim, ParameterTexts& texts,
                                 std::string_view separator);

// Clears the track and the step-control log, zeroes the counters and puts the bodies at t = 0.
void ResetRun(Simulation& sim);

// A whole run without drawing: the two steps above, the loop, replay index back to 0.
void RunFlight(Simulation& sim, ParameterTexts& texts, std::string_view separator,
               RunObserver& observer);

}  // namespace orvask
