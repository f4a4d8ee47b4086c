#include "run/run_flight.hpp"

namespace orvask {

// The memo lies ahead of every flight the duration field lets through.
static_assert(EarthMoonMemo::kMaxTime == ClampingOf(Field::Flugdauer)->high * 86400);

void ReadParametersAndStartState(Simulation& sim, ParameterTexts& texts,
                                 std::string_view separator) {
  ReadStartParameters(texts, separator, sim.parameters);
  sim.vt = StartState(sim.constants, sim.parameters.vs, sim.parameters.alpha, sim.probe);
}

void ResetRun(Simulation& sim) {
  sim.track.ClearTrack();
  sim.counters = {};
  sim.log.lines.clear();
  sim.bodies = sim.memo->At(0);
}

void RunFlight(Simulation& sim, ParameterTexts& texts, std::string_view separator,
               RunObserver& observer, Track track) {
  sim.memo->StartFilling(MemoHelperThreads());  // ahead of the loop, on other cores
  ReadParametersAndStartState(sim, texts, separator);
  observer.StartStateReady(sim);
  ResetRun(sim);
  observer.RunStarting(sim);
  if (track == Track::Recorded)
    RunLoop(sim, observer);
  else
    RunLoopWithoutTrack(sim, observer);
  sim.replayIndex = 0;
  observer.RunEnded(sim);
}

}  // namespace orvask
