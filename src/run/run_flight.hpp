#pragma once

#include <string_view>

#include "run/run_loop.hpp"
#include "run/simulation.hpp"
#include "run/start_parameters.hpp"

namespace orvask {

// Reads and writes back the parameter texts, then builds the start state from them.
void ReadParametersAndStartState(Simulation& sim, ParameterTexts& texts,
                                 std::string_view separator);
// Takes parameters already read and builds the start state from them.
void SetParametersAndStartState(Simulation& sim, const StartParameters& parameters);

// Clears the track and the step-control log, zeroes the counters and puts the bodies at t = 0.
void ResetRun(Simulation& sim);

// One run, the same for the window, the CLI and the benchmarks: parameters read and written
// back, start state (observer.StartStateReady), run reset (observer.RunStarting), the loop
// with the observer, replay index back to 0 (observer.RunEnded). The drawing is one observer
// among others. An exception leaves everything as far as it got. Track::NotRecorded runs the
// loop without track (RunLoopWithoutTrack), for the sweeps and the commands that print none.
enum class Track { Recorded, NotRecorded };
void RunFlight(Simulation& sim, ParameterTexts& texts, std::string_view separator,
               RunObserver& observer, Track track = Track::Recorded);
// The same run from parameters already read (the sweeps' and the targeter's numbers).
void RunFlight(Simulation& sim, const StartParameters& parameters, RunObserver& observer,
               Track track = Track::Recorded);

}  // namespace orvask
