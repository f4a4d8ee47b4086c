// Times of the default flight: the bare run loop, cold (empty Earth–Moon memo) and warm.

#include <benchmark/benchmark.h>

#include <memory>

#include "run/run_flight.hpp"
#include "run/start_parameters.hpp"

namespace orvask {
namespace {

void Report(benchmark::State& state, const Simulation& sim) {
  state.counters["steps"] = sim.counters.steps;
  // Inverting the rate gives seconds per step, not steps per second: 30,000 steps in 3 ms per
  // iteration come out as 100n. The count is that of a single iteration, since the library
  // multiplies it by the iterations.
  state.counters["ns_per_step"] = benchmark::Counter(
      static_cast<double>(sim.counters.steps),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_RunLoopCold(benchmark::State& state) {
  // Declared outside the loop so that the last iteration's simulation is still there for the
  // report; replacing it, which destroys the previous one, happens while timing is paused.
  std::unique_ptr<Simulation> sim;
  for (auto _ : state) {
    state.PauseTiming();
    sim = std::make_unique<Simulation>();
    ParameterTexts texts = DefaultParameterTexts(".");
    NullObserver none;
    state.ResumeTiming();
    RunFlight(*sim, texts, ".", none);
  }
  Report(state, *sim);
}

void BM_RunLoopWarm(benchmark::State& state) {
  Simulation sim;
  NullObserver none;
  ParameterTexts texts = DefaultParameterTexts(".");
  RunFlight(sim, texts, ".", none);  // fills the memo
  for (auto _ : state) {
    // Made inside the timing here, unlike in the cold benchmark, so its cost counts towards the
    // warm time.
    texts = DefaultParameterTexts(".");
    RunFlight(sim, texts, ".", none);
  }
  Report(state, sim);
}

BENCHMARK(BM_RunLoopCold)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RunLoopWarm)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace orvask
