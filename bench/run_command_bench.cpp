// Times of the default run command (backgrounds and plotting included), cold and warm.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "median.hpp"
#include "run/run_flight.hpp"
#include "run/start_parameters.hpp"
#include "test_program.hpp"
#include "views/run_command.hpp"

namespace orvask {
namespace {

void Report(benchmark::State& state, const Simulation& sim) {
  // The step count of one run, turned by the two flags into time per step over the whole command,
  // drawing included, not over the loop alone.
  state.counters["ns_per_step"] = benchmark::Counter(
      static_cast<double>(sim.counters.steps),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_RunCommandCold(benchmark::State& state) {
  std::unique_ptr<Program> p;
  RunCommandListener quiet;
  for (auto _ : state) {
    state.PauseTiming();
    // A new program each time keeps every iteration cold; the old one is destroyed here too,
    // outside the timing.
    p = std::make_unique<Program>();
    ParameterTexts texts = DefaultParameterTexts(".");
    state.ResumeTiming();
    RunCommand(p->sim, p->views, texts, ".", quiet);
  }
  Report(state, p->sim);
}

void BM_RunCommandWarm(benchmark::State& state) {
  Program p;
  RunCommandListener quiet;
  ParameterTexts texts = DefaultParameterTexts(".");
  // An untimed first command, so that the loop measures only repeats on a program that has already
  // run once.
  RunCommand(p.sim, p.views, texts, ".", quiet);
  for (auto _ : state) {
    texts = DefaultParameterTexts(".");
    RunCommand(p.sim, p.views, texts, ".", quiet);
  }
  Report(state, p.sim);
}

// The warm run command against the cold bare loop, alternating in one process so that changes
// in the machine's speed hit both alike. ratio is the median of the pairs' ratios.
void BM_WarmCommandAgainstColdLoop(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  // This program lives through all iterations and stays warm, whereas `fresh` is replaced in each
  // one.
  Program p;
  RunCommandListener quiet;
  ParameterTexts texts = DefaultParameterTexts(".");
  RunCommand(p.sim, p.views, texts, ".", quiet);
  std::vector<double> cold, warm, ratio;
  std::unique_ptr<Simulation> fresh;
  for (auto _ : state) {
    state.PauseTiming();
    fresh = std::make_unique<Simulation>();
    ParameterTexts bare = DefaultParameterTexts(".");
    texts = DefaultParameterTexts(".");
    NullObserver none;
    state.ResumeTiming();
    // The library's own time covers both runs together, so separate clock readings split it;
    // `middle` ends the cold run and starts the warm one. Both sets of texts were made before, in
    // the pause, and enter neither time.
    const auto start = Clock::now();
    RunFlight(*fresh, bare, ".", none);
    const auto middle = Clock::now();
    RunCommand(p.sim, p.views, texts, ".", quiet);
    const auto end = Clock::now();
    cold.push_back(std::chrono::duration<double, std::milli>(middle - start).count());
    warm.push_back(std::chrono::duration<double, std::milli>(end - middle).count());
    // Taken per pair, before any median: for cold 2, 4, 5 ms and warm 4, 4, 15 ms the ratios are
    // 2, 1, 3 with median 2, while the two medians, 4 and 4, would give 1.
    ratio.push_back(warm.back() / cold.back());
  }
  state.counters["cold_loop_ms"] = Median(cold);
  state.counters["warm_command_ms"] = Median(warm);
  state.counters["ratio"] = Median(ratio);
}

BENCHMARK(BM_RunCommandCold)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RunCommandWarm)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WarmCommandAgainstColdLoop)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace orvask
