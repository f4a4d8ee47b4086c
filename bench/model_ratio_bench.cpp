// The converged model's flight against the designed one, timed alternately within each
// iteration in one process, so that changes in the machine's speed hit both alike. Every
// counter "<variant>" is the median over the iterations of converged / designed:
//   summary: the CLI summary's run, its observers without track (warm memo);
//   summary_track: the same observers with the track recorded (as `track` and a window run);
//   sweep_point: a sweep's run of the grid point (encounters and Jacobi integral, no track).
// The first argument is the flight's duration in hundredths of a day, the second the flight:
// 2260 the default one (3.088 km/s, 226.0°), 2250 the converged model's free return (3.194 km/s,
// 225.0°).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "cli/flight_summary.hpp"
#include "converged/converged_flight.hpp"
#include "median.hpp"
#include "run/number_text.hpp"
#include "sweep/sweep_outcome.hpp"
#include "sweep/sweep_runner.hpp"

namespace orvask {
namespace {

using Clock = std::chrono::steady_clock;

std::string Hundredths(std::int64_t v) {
  return std::to_string(v / 100) + "." + std::to_string(v % 100 / 10) + std::to_string(v % 10);
}

void BM_ConvergedAgainstDesigned(benchmark::State& state) {
  ParameterTexts texts = DefaultParameterTexts(".");
  texts[Index(Field::Flugdauer)] = Hundredths(state.range(0));
  const bool freeReturn = state.range(1) == 2250;
  texts[Index(Field::StartGeschw)] = freeReturn ? "3.194" : "3.088";
  texts[Index(Field::StartWinkel)] = freeReturn ? "225.0" : "226.0";
  const std::string& speed = texts[Index(Field::StartGeschw)];
  const std::string& angle = texts[Index(Field::StartWinkel)];
  const GridPoint point{0, {ParseReal(speed, "."), ParseReal(angle, ".")}, speed, angle};

  Simulation sim;
  sim.memo = FilledMemo();
  const auto time = [](const std::function<void()>& run) {
    const auto start = Clock::now();
    run();
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  };
  const auto summary = [&](Model m, Track track) {
    return time([&] {
      cli::FlightStatistics stats;
      ParameterTexts t = texts;
      RunModelFlight(m, sim, t, ".", stats, track);
      benchmark::DoNotOptimize(stats.encounters.results());
    });
  };
  const auto sweepPoint = [&](Model m) {
    SweepSettings settings;
    settings.fixed = FixedOptions(texts);
    settings.model = m;
    return time([&] { benchmark::DoNotOptimize(RunSweepPoint(sim, settings, point)); });
  };

  std::map<std::string, std::vector<double>> ratios;
  std::vector<double> designedMs;
  for (auto _ : state) {
    const double designed = summary(Model::Designed, Track::NotRecorded);
    designedMs.push_back(designed);
    ratios["summary"].push_back(summary(Model::Converged, Track::NotRecorded) / designed);
    const double designedTrack = summary(Model::Designed, Track::Recorded);
    ratios["summary_track"].push_back(summary(Model::Converged, Track::Recorded) / designedTrack);
    const double designedPoint = sweepPoint(Model::Designed);
    ratios["sweep_point"].push_back(sweepPoint(Model::Converged) / designedPoint);
  }
  state.counters["designed_summary_ms"] = Median(designedMs);
  for (const auto& [name, values] : ratios)
    state.counters[name] = Median(values);
}

BENCHMARK(BM_ConvergedAgainstDesigned)
    ->Args({557, 2260})
    ->Args({1000, 2250})
    ->Args({1500, 2260})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

}  // namespace
}  // namespace orvask
