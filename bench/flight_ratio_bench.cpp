// The runs of one flight against two references written in bare_loop.hpp: the bare loop
// (Earth and Moon evaluated and the probe stepped, nothing else) and the step's floor (the same
// loop with the positions computed beforehand). All are timed alternately within each
// iteration, so that changes in the machine's speed hit them alike; the counter "<variant>" is
// the median over the iterations of variant / bare loop, "<variant>_floor" of variant / floor.
// "first_vs_warm_summary" and "first_vs_warm_drawn" are the medians of cold / warm run of the
// same command (summary, summary --draw). The argument is the flight's duration in hundredths
// of a day.
//
//   cold_*: a new Simulation (new memo) or a new program after start-up, as a first run;
//   warm_*: the same one again; window_first: the window's first run, memo and texts prepared
//   at start-up; warm_command: the window's GO again.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bare_loop.hpp"
#include "cli/flight_summary.hpp"
#include "flight/earth_moon.hpp"
#include "flight/fp_fault.hpp"
#include "flight/rk4_step.hpp"
#include "median.hpp"
#include "run/observer_list.hpp"
#include "run/run_flight.hpp"
#include "run/start_parameters.hpp"
#include "test_program.hpp"
#include "views/run_command.hpp"
#include "views/track_plotting.hpp"

namespace orvask {
namespace {

using Clock = std::chrono::steady_clock;

// The CLI's `summary --draw`: the drawing and the statistics of one run.
using DrawnSummary = ObserverPair<RunDrawing, cli::FlightStatistics>;

void BM_AgainstBareLoop(benchmark::State& state) {
  const ParameterTexts texts = DurationTexts(state.range(0));
  const std::vector<EarthMoonState> positions = FlightPositions(texts);
  RunCommandListener quiet;
  // The warm ones: memo filled, texts rendered by a run before.
  Simulation warmSim;
  Program warmProgram(".");
  {
    NullObserver none;
    ParameterTexts t = texts;
    RunFlight(warmSim, t, ".", none);
    warmProgram.Run(texts);
  }
  Program warmDrawn(".");
  warmDrawn.Run(texts);
  // The floor flies the program's flight to the last bit, or it is no floor of it.
  const FloorProbe floorEnd = FloorLoop(texts, positions);
  const ProbeState& end = warmSim.probe;
  const auto same = [](const long double& a, const long double& b) {
    return std::memcmp(&a, &b, 10) == 0;  // the value's bytes, not the padding
  };
  if (!same(floorEnd.x, end.X) || !same(floorEnd.y, end.Y) || !same(floorEnd.vx, end.VX) ||
      !same(floorEnd.vy, end.VY)) {
    state.SkipWithError("the floor's flight is not the program's");
    return;
  }

  std::map<std::string, std::vector<double>> ratios;
  std::vector<double> bareMs;
  std::vector<double> floorMs;
  std::int32_t steps = 0;
  const auto ms = [](const std::function<void()>& run) {
    const auto start = Clock::now();
    run();
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  };
  for (auto _ : state) {
    const double bare = ms([&] { steps = BareLoop(texts); });
    const double floor = ms([&] { FloorLoop(texts, positions); });
    bareMs.push_back(bare);
    floorMs.push_back(floor);
    ratios["floor"].push_back(floor / bare);
    std::map<std::string, double> times;
    const auto timed = [&](const char* name, const std::function<void()>& run) {
      const double variant = ms(run);
      times[name] = variant;
      ratios[name].push_back(variant / bare);
      ratios[std::string(name) + "_floor"].push_back(variant / floor);
    };
    // Each cold variant is built and destroyed outside its timing; destroying a memo stops
    // its helpers, so none is left working during the next variant.
    {
      auto sim = std::make_unique<Simulation>();
      NullObserver none;
      ParameterTexts t = texts;
      timed("cold_loop", [&] { RunFlight(*sim, t, ".", none); });
    }
    {
      auto sim = std::make_unique<Simulation>();
      cli::FlightStatistics stats;
      ParameterTexts t = texts;
      // As `orvask-cli summary` runs it: without track.
      timed("cold_summary", [&] { RunFlight(*sim, t, ".", stats, Track::NotRecorded); });
    }
    {
      auto p = std::make_unique<Program>(".");
      ParameterTexts t = texts;
      timed("cold_command", [&] { RunCommand(p->sim, p->views, t, ".", quiet); });
    }
    {
      // As `orvask-cli summary --draw` prepares it: start-up views and the run's labels.
      auto p = std::make_unique<Program>(".");
      PrepareRunTexts(p->views);
      RunDrawing drawing(p->views, quiet);
      cli::FlightStatistics stats;
      DrawnSummary both(drawing, stats);
      ParameterTexts t = texts;
      timed("cold_summary_draw", [&] { RunFlight(p->sim, t, ".", both); });
    }
    {
      // As the window prepares itself after its first paint; the user's click comes later.
      auto p = std::make_unique<Program>(".");
      p->sim.memo->StartFilling(MemoHelperThreads());
      PrepareRunTexts(p->views);
      p->sim.memo->FillAll();
      ParameterTexts t = texts;
      timed("window_first", [&] { RunCommand(p->sim, p->views, t, ".", quiet); });
    }
    {
      NullObserver none;
      ParameterTexts t = texts;
      timed("warm_loop", [&] { RunFlight(warmSim, t, ".", none); });
    }
    {
      cli::FlightStatistics stats;
      ParameterTexts t = texts;
      timed("warm_summary", [&] { RunFlight(warmSim, t, ".", stats, Track::NotRecorded); });
    }
    {
      ParameterTexts t = texts;
      timed("warm_command", [&] { RunCommand(warmProgram.sim, warmProgram.views, t, ".", quiet); });
    }
    {
      RunDrawing drawing(warmDrawn.views, quiet);
      cli::FlightStatistics stats;
      DrawnSummary both(drawing, stats);
      ParameterTexts t = texts;
      timed("warm_summary_draw", [&] { RunFlight(warmDrawn.sim, t, ".", both); });
    }
    ratios["first_vs_warm_summary"].push_back(times["cold_summary"] / times["warm_summary"]);
    ratios["first_vs_warm_drawn"].push_back(times["cold_summary_draw"] /
                                            times["warm_summary_draw"]);
  }
  state.counters["bare_ns_per_step"] = Median(bareMs) * 1e6 / steps;
  state.counters["floor_ns_per_step"] = Median(floorMs) * 1e6 / steps;
  state.counters["steps"] = steps;
  for (const auto& [name, values] : ratios)
    state.counters[name] = Median(values);
}

BENCHMARK(BM_AgainstBareLoop)
    ->Arg(100)
    ->Arg(557)
    ->Arg(1000)
    ->Arg(1500)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

}  // namespace
}  // namespace orvask
