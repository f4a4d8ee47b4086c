#include "run/run_flight.hpp"

#include <cmath>

namespace orvask {
namespace {

// s, the start time of the flight's last step at most; within the memo's range.
std::int32_t FlightEnd(const StartParameters& p) {
  if (!(p.T > 0))
    return 0;
  if (p.T >= EarthMoonMemo::kMaxTime)
    return EarthMoonMemo::kMaxTime;
  return static_cast<std::int32_t>(std::ceil(p.T));
}

}  // namespace

// The memo lies ahead of every flight the duration field lets through.
static_assert(EarthMoonMemo::kMaxTime == ClampingOf(Field::Flugdauer)->high * 86400);

void ReadParametersAndStartState(Simulation& sim, ParameterTexts& texts,
                                 std::string_view separator) {
  ReadStartParameters(texts, separator, sim.parameters);
  SetParametersAndStartState(sim, sim.parameters);
}

void SetParametersAndStartState(Simulation& sim, const StartParameters& parameters) {
  sim.parameters = parameters;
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
  ReadStartParameters(texts, separator, sim.parameters);
  RunFlight(sim, sim.parameters, observer, track);
}

void RunFlight(Simulation& sim, const StartParameters& parameters, RunObserver& observer,
               Track track) {
  SetParametersAndStartState(sim, parameters);
  // Ahead of the loop, on other cores, as far as the flight goes (without a table only).
  sim.memo->StartFilling(MemoHelperThreads(), FlightEnd(sim.parameters));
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
