// Runs per second of a 40 × 40 sweep of the default flight length (5.57 days) round the default
// start values, on one worker and on every core, sharing one filled memo. One worker takes
// every fourth speed and angle of the grid (10 × 10 runs, about a second); all cores take the
// whole grid. Counters: runs_per_s, runs_per_s_per_job.
// The explorer's default map refined against its uniform 40 × 40 grid.
// The free-return targeter on its defaults (150 km perilune, 40 km perigee, guess 3.088 km/s
// and 226°, 10 days) on every core, the memo filled inside the timing as find-free-return
// does. Counters: iterations, runs.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "median.hpp"
#include "sweep/free_return_targeter.hpp"
#include "sweep/sweep_refine.hpp"
#include "sweep/sweep_runner.hpp"
#include "sweep/sweep_table.hpp"

namespace orvask {
namespace {

void BM_Sweep40x40(benchmark::State& state) {
  const int jobs = state.range(0) == 0 ? AvailableCores() : static_cast<int>(state.range(0));
  const std::int64_t stride = jobs == 1 ? 4 : 1;
  const SweepGrid grid{ParseGridAxis("--speed", "3.060:3.099:0.001", Field::StartGeschw),
                       ParseGridAxis("--angle", "220.0:223.9:0.1", Field::StartWinkel)};
  SweepJob job;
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

// Every point of `grid`, flights of 10 days as the explorer's, on every core.
SweepJob TenDayJobOnEveryCore(const SweepGrid& grid) {
  SweepJob job;
  job.settings.fixed = FixedOptionsWith({{Field::Flugdauer, "10.00"}});
  job.jobs = AvailableCores();
  for (std::int64_t k = 0; k < grid.size(); ++k)
    job.points.push_back(grid.Point(k));
  return job;
}

// The explorer's default map (40 × 40 flights of 10 days) refined down to the fields'
// resolution, against the uniform sweep of its grid alone, on every core, alternating within
// each iteration. Counters: uniform_s and refined_s (medians), ratio (their quotient, the
// refined map's cost in uniform maps), runs (of the refined map).
void BM_RefinedMapAgainstUniform(benchmark::State& state) {
  const SweepGrid grid{ParseGridAxis("--speed", "3.000:3.195:0.005", Field::StartGeschw),
                       ParseGridAxis("--angle", "216.0:235.5:0.5", Field::StartWinkel)};
  const SweepJob job = TenDayJobOnEveryCore(grid);
  const std::shared_ptr<EarthMoonMemo> memo = FilledMemo();
  const auto seconds = [](auto from) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
  };
  std::vector<double> uniform;
  std::vector<double> refined;
  std::size_t runs = 0;
  for (auto _ : state) {
    auto from = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(RunSweep(job, {}, nullptr, memo));
    uniform.push_back(seconds(from));
    from = std::chrono::steady_clock::now();
    std::vector<SweepRow> rows = RunSweep(job, {}, nullptr, memo);
    benchmark::DoNotOptimize(
        RunRefinement(grid, job, kMaxRefineLevels, FixedOptionsText(job.settings), rows, memo)
            .fine);
    refined.push_back(seconds(from));
    runs = rows.size();
  }
  state.counters["uniform_s"] = Median(uniform);
  state.counters["refined_s"] = Median(refined);
  state.counters["ratio"] = Median(refined) / Median(uniform);
  state.counters["runs"] = static_cast<double>(runs);
}

BENCHMARK(BM_RefinedMapAgainstUniform)->UseRealTime()->Unit(benchmark::kSecond)->Iterations(3);

void BM_TargetFreeReturn(benchmark::State& state) {
  SweepSettings settings;
  settings.fixed = FixedOptionsWith({{Field::Flugdauer, "10.00"}});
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
