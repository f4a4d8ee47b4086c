// Cost of the encounter observer on a warm run of the default flight without drawing: the run
// with no observer and with the encounter observer, alternating in one process so that both
// see the same machine state. Counter "ratio": with / without, over all iterations.

#include <benchmark/benchmark.h>

#include <chrono>

#include "analysis/encounter_observer.hpp"
#include "run/run_flight.hpp"
#include "run/start_parameters.hpp"

namespace orvask {
namespace {

double TimedRun(Simulation& sim, RunObserver& observer) {
  ParameterTexts texts = DefaultParameterTexts(".");
  const auto start = std::chrono::steady_clock::now();
  RunFlight(sim, texts, ".", observer);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_EncounterObserverWarm(benchmark::State& state) {
  Simulation sim;
  NullObserver none;
  EncounterObserver encounters;
  TimedRun(sim, none);  // fills the memo
  double bare = 0;
  double observed = 0;
  for (auto _ : state) {
    const double a = TimedRun(sim, none);
    const double b = TimedRun(sim, encounters);
    bare += a;
    observed += b;
    state.SetIterationTime(a + b);
    benchmark::DoNotOptimize(encounters.results());
  }
  state.counters["ratio"] = observed / bare;
  state.counters["bare_ms"] = 1e3 * bare / static_cast<double>(state.iterations());
  state.counters["observed_ms"] = 1e3 * observed / static_cast<double>(state.iterations());
}

BENCHMARK(BM_EncounterObserverWarm)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace orvask
