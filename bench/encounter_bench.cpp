// Cost of the encounter observer on a warm run of the default flight without drawing: the run
// with no observer and with the encounter observer, alternating in one process so that both
// see the same machine state, each first in every other iteration. Counters "ratio": with /
// without, over all iterations; "ratio_median": the median of the iterations' ratios, which a
// burst of load from elsewhere on a shared machine moves less.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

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
  std::vector<double> ratios;
  for (auto _ : state) {
    const bool bareFirst = ratios.size() % 2 == 0;
    const double a0 = bareFirst ? TimedRun(sim, none) : 0;
    const double b = TimedRun(sim, encounters);
    const double a = bareFirst ? a0 : TimedRun(sim, none);
    bare += a;
    observed += b;
    ratios.push_back(b / a);
    state.SetIterationTime(a + b);
    benchmark::DoNotOptimize(encounters.results());
  }
  std::sort(ratios.begin(), ratios.end());
  state.counters["ratio"] = observed / bare;
  state.counters["ratio_median"] = ratios[ratios.size() / 2];
  state.counters["bare_ms"] = 1e3 * bare / static_cast<double>(state.iterations());
  state.counters["observed_ms"] = 1e3 * observed / static_cast<double>(state.iterations());
}

BENCHMARK(BM_EncounterObserverWarm)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace orvask
