#include "run/run_flight.hpp"

namespace orvask {

void ReadParametersAndStartState(Simulation& sim, ParameterTexts& texts,
                                 std::string_view separator) {
  ReadStartParameters(texts, separator, sim.parameters);
  sim.start.vs = sim.parameters.vs;
  sim.start.alpha = sim.parameters.alpha;
  StartState(sim.constants, sim.start, sim.probe);
}

void ResetRun(Simulation& sim) {
  sim.track.ClearTrack();
  sim.counters = {};
  sim.log.lines.clear();
  sim.bodies = sim.memo.At(sim.constants, 0);
}

void RunFlight(Simulation& sim, ParameterTexts& texts, std::string_view separator,
               RunObserver& observer) {
  ReadParametersAndStartState(sim, texts, separator);
  ResetRun(sim);
  RunLoop(sim, observer);
  sim.track.ReplayIndex = 0;
}

}  // namespace orvask
