// The runs of one flight against a bare loop of the same flight written here: Earth and Moon
// evaluated and the probe stepped, nothing else (no memo, no track, no drawing). All variants
// are timed alternately within each iteration, so that changes in the machine's speed hit them
// alike; every counter "<variant>" is the median over the iterations of variant / bare loop.
// The argument is the flight's duration in hundredths of a day.
//
//   cold_*: a new Simulation (empty memo) or a new program after start-up, as a first run;
//   warm_*: the same one again; window_first: the window's first run, memo and texts prepared
//   at start-up.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "cli/flight_summary.hpp"
#include "flight/earth_moon.hpp"
#include "flight/fp_fault.hpp"
#include "flight/rk4_step.hpp"
#include "run/observer_list.hpp"
#include "run/run_flight.hpp"
#include "run/start_parameters.hpp"
#include "test_program.hpp"
#include "views/run_command.hpp"
#include "views/track_plotting.hpp"

namespace orvask {
namespace {

using Clock = std::chrono::steady_clock;

ParameterTexts Texts(std::int64_t hundredths) {
  const std::string days = std::to_string(hundredths / 100) + "." +
                           std::to_string(hundredths % 100 / 10) + std::to_string(hundredths % 10);
  return FlightTexts(".", days, "1.0");
}

// The flight as a plain loop: the same steps, braking included, the flags tested per step. Its
// step is the plain one that writes all stage values (AdvanceProbe), so that the reference does
// not move with the run loop's leaner step.
std::int32_t BareLoop(const ParameterTexts& source) {
  ParameterTexts texts = source;
  StartParameters p;
  ReadStartParameters(texts, ".", p);
  const PhysicalConstants c = InitConstants();
  ProbeState probe;
  StartState(c, p.vs, p.alpha, probe);
  StageValues s;
  std::int32_t steps = 0;
  for (std::int32_t t = 0; p.T > static_cast<long double>(t); t += p.dt, ++steps) {
    const EarthMoonState bodies = EarthMoonPosition(c, static_cast<long double>(t));
    AdvanceProbe(bodies, p.dt, p.h, probe, s);
    const long double q = StepRatioValue(s);
    benchmark::DoNotOptimize(q);
    if (TakeFloatingPointFault())
      break;
    if (t == p.tLOI) {
      probe.VX = probe.VX * p.k;
      probe.VY = probe.VY * p.k;
    }
  }
  benchmark::DoNotOptimize(probe);
  return steps;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

// The CLI's `summary --draw`: the drawing and the statistics of one run.
using DrawnSummary = ObserverPair<RunDrawing, cli::FlightStatistics>;

void BM_AgainstBareLoop(benchmark::State& state) {
  const ParameterTexts texts = Texts(state.range(0));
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

  std::map<std::string, std::vector<double>> ratios;
  std::vector<double> bareMs;
  std::int32_t steps = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    steps = BareLoop(texts);
    const double bare = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    bareMs.push_back(bare);
    const auto timed = [&](const char* name, const std::function<void()>& run) {
      const auto start = Clock::now();
      run();
      const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
      ratios[name].push_back(ms / bare);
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
      timed("cold_summary", [&] { RunFlight(*sim, t, ".", stats); });
    }
    {
      auto p = std::make_unique<Program>(".");
      ParameterTexts t = texts;
      timed("cold_command", [&] { RunCommand(p->sim, p->views, t, ".", quiet); });
    }
    {
      auto p = std::make_unique<Program>(".");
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
      timed("warm_summary", [&] { RunFlight(warmSim, t, ".", stats); });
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
  }
  state.counters["bare_ns_per_step"] = Median(bareMs) * 1e6 / steps;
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
