// Runs per second of a 40 × 40 sweep of the default flight length (5.57 days) round the default
// start values, on one worker and on every core, sharing one filled memo. One worker takes
// every fourth speed and angle of the grid (10 × 10 runs, about a second); all cores take the
// whole grid. Counters: runs_per_s, runs_per_s_per_job.
// The free-return targeter on its defaults (150 km perilune, 40 km perigee, guess 3.088 km/s
// and 226°, 10 days) on every core, the memo filled inside the timing as find-free-return
// does. Counters: iterations, runs.

#include <benchmark/benchmark.h>

#include "sweep/free_return_targeter.hpp"
#include "sweep/sweep_runner.hpp"

namespace orvask {
namespace {

void BM_Sweep40x40(benchmark::State& state) {
  const int jobs = state.range(0) == 0 ? AvailableCores() : static_cast<int>(state.range(0));
  const std::int64_t stride = jobs == 1 ? 4 : 1;
  const SweepGrid grid{ParseGridAxis("--speed", "3.060:3.099:0.001", Field::StartGeschw),
                       ParseGridAxis("--angle", "220.0:223.9:0.1", Field::StartWinkel)};
  SweepJob job;
  job.settings.texts = DefaultParameterTexts(".");
  job.jobs = jobs;
  for (std::int64_t i = 0; i < grid.speed.count; i += stride) {
    for (std::int64_t j = 0; j < grid.angle.count; j += stride)
      job.points.push_back(grid.Point(i * grid.angle.count + j));
  }
  const std::shared_ptr<EarthMoonMemo> memo = FilledMemo();
  std::int64_t runs = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(RunSweep(job, {}, nullptr, memo));
    runs += static_cast<std::int64_t>(job.points.size());
  }
  state.counters["runs_per_s"] =
      benchmark::Counter(static_cast<double>(runs), benchmark::Counter::kIsRate);
  state.counters["runs_per_s_per_job"] =
      benchmark::Counter(static_cast<double>(runs) / jobs, benchmark::Counter::kIsRate);
  state.counters["jobs"] = jobs;
  state.counters["runs"] = static_cast<double>(job.points.size());
}

// 1 job, and 0 for all the cores this process may use.
BENCHMARK(BM_Sweep40x40)
    ->Arg(1)
    ->Arg(0)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

void BM_TargetFreeReturn(benchmark::State& state) {
  SweepSettings settings;
  settings.texts = DefaultParameterTexts(".");
  settings.texts[Index(Field::Flugdauer)] = "10.00";
  TargeterSetup setup;
  setup.jobs = AvailableCores();
  TargeterResult result;
  for (auto _ : state) {
    setup.memo = FilledMemo();
    result = TargetFreeReturn(settings, {3.088L, 226}, {}, setup);
    benchmark::DoNotOptimize(result.start);
  }
  if (!result.converged)
    state.SkipWithError(result.reason.c_str());
  state.counters["iterations"] = result.iterations;
  state.counters["runs"] = static_cast<double>(result.runs);
  state.counters["jobs"] = setup.jobs;
}

BENCHMARK(BM_TargetFreeReturn)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace orvask
