// The targeters from many guesses, in each model: how often they reach their targets (checked by
// running the answer again on its own) and in how many iterations.
//
// find-free-return: seeds drawn at random within 0.01 km/s and 1° of a free return of the
// model's map (the explorer's default map refined to the fields' resolution), each aimed at that
// free return's own perilune and perigee altitude ("map"); and seeds within the same distance of
// the model's answer to the default targets (150 km, 40 km), aimed at those ("default").
// find-correction: flights of the model's map that come back above or below the corridor
// (high- and steep-return rows), each corrected into the corridor's middle by a burn at a
// quarter of the way to its perilune, with at most 1 km/s, in a flight of 15 days (many of
// these returns come near the ten days' end, and the corrected one after it).
//
// Counters: success (share reaching the targets within 1 m; of the corrections also the share
// that is a free return, free_return), iterations_median, runs_median,
// ms_median (per search, the searches side by side on every core), seeds. ORVASK_SEEDS sets the
// seeds of each free-return kind (default 1000), ORVASK_FLIGHTS the corrections (default 200).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "median.hpp"
#include "sweep/correction_targeter.hpp"
#include "sweep/free_return_targeter.hpp"
#include "sweep/sweep_refine.hpp"
#include "sweep/sweep_runner.hpp"
#include "sweep/sweep_table.hpp"

namespace orvask {
namespace {

int FromEnvironment(const char* name, int fallback) {
  const char* text = std::getenv(name);
  return text != nullptr && std::atoi(text) > 0 ? std::atoi(text) : fallback;
}

SweepSettings Days(Model model, const char* days) {
  SweepSettings settings;
  settings.fixed = FixedOptionsWith({{Field::Flugdauer, days}});
  settings.model = model;
  return settings;
}
SweepSettings TenDays(Model model) {
  return Days(model, "10.00");
}

const std::shared_ptr<EarthMoonMemo>& Memo() {
  static const std::shared_ptr<EarthMoonMemo> memo = FilledMemo();
  return memo;
}

// The explorer's default map of the model, refined down to the fields' resolution.
std::vector<SweepRow> RefinedMap(Model model) {
  const char* speed = model == Model::Converged ? "3.105:3.300:0.005" : "3.000:3.195:0.005";
  const SweepGrid grid{ParseGridAxis("--speed", speed, Field::StartGeschw),
                       ParseGridAxis("--angle", "216.0:235.5:0.5", Field::StartWinkel)};
  SweepJob job;
  job.settings = TenDays(model);
  job.jobs = AvailableCores();
  for (std::int64_t k = 0; k < grid.size(); ++k)
    job.points.push_back(grid.Point(k));
  std::vector<SweepRow> rows = RunSweep(job, {}, nullptr, Memo());
  RunRefinement(grid, job, kMaxRefineLevels, FixedOptionsText(job.settings), rows, Memo());
  return rows;
}

// Runs task(i) for i < n on every core.
void OnEveryCore(int n, const std::function<void(int)>& task) {
  std::atomic<int> next{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < AvailableCores(); ++t) {
    threads.emplace_back([&] {
      for (int i; (i = next++) < n;)
        task(i);
    });
  }
  for (std::thread& t : threads)
    t.join();
}

struct Outcome {
  bool reached = false;
  double iterations = 0;
  double runs = 0;
  double ms = 0;
};

void Report(benchmark::State& state, const std::vector<Outcome>& outcomes) {
  std::vector<double> iterations, runs, ms;
  int reached = 0;
  for (const Outcome& o : outcomes) {
    reached += o.reached ? 1 : 0;
    iterations.push_back(o.iterations);
    runs.push_back(o.runs);
    ms.push_back(o.ms);
  }
  state.counters["success"] = outcomes.empty() ? 0 : reached / static_cast<double>(outcomes.size());
  state.counters["iterations_median"] = Median(iterations);
  state.counters["runs_median"] = Median(runs);
  state.counters["ms_median"] = Median(ms);
  state.counters["seeds"] = static_cast<double>(outcomes.size());
}

// Whether the flight of `start` (with the settings' burns), run on its own, reaches the targets;
// its outcome in `outcome` when given.
bool Reaches(const SweepSettings& settings, const StartPoint& start,
             std::optional<long double> perilune, std::optional<long double> perigee,
             OutcomeClass* outcome = nullptr) {
  Simulation sim;
  sim.memo = Memo();
  const SweepRow row = RunStartPoint(sim, settings, start);
  if (outcome != nullptr)
    *outcome = row.outcome;
  const PassFigures f = FiguresOf(row.encounters);
  return (!perilune || (f.perilune && std::fabs(f.perilune->km - *perilune) <= 0.001L)) &&
         (!perigee || (f.perigee && std::fabs(f.perigee->km - *perigee) <= 0.001L));
}

double Since(std::chrono::steady_clock::time_point from) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - from).count();
}

// arg 0: the designed model, 1: the converged one; arg 1: 0 the map's free returns and their
// altitudes, 1 the default targets round the model's answer to them.
void BM_FindFreeReturnFromSeeds(benchmark::State& state) {
  const Model model = state.range(0) == 0 ? Model::Designed : Model::Converged;
  const bool defaults = state.range(1) == 1;
  const SweepSettings settings = TenDays(model);
  struct Centre {
    StartPoint start;
    TargetAltitudes target;
  };
  std::vector<Centre> centres;
  if (defaults) {
    TargeterSetup setup;
    setup.jobs = AvailableCores();
    setup.memo = Memo();
    const TargeterResult answer = TargetFreeReturn(settings, DefaultGuess(model), {}, setup);
    if (!answer.converged) {
      state.SkipWithError(answer.reason.c_str());
      return;
    }
    centres.push_back({answer.start, {}});
  } else {
    for (const SweepRow& row : RefinedMap(model)) {
      if (row.outcome != OutcomeClass::FreeReturn)
        continue;
      const PassFigures f = FiguresOf(row.encounters);
      centres.push_back({row.point.start, {f.perilune->km, f.perigee->km}});
    }
  }
  const int seeds = FromEnvironment("ORVASK_SEEDS", 1000);
  std::mt19937_64 random(32);
  std::uniform_real_distribution<double> speed(-0.01, 0.01), angle(-1, 1);
  std::vector<std::pair<StartPoint, TargetAltitudes>> cases;
  for (int i = 0; i < seeds; ++i) {
    const Centre& c = centres[static_cast<std::size_t>(i) % centres.size()];
    cases.push_back({{c.start.speed + speed(random), c.start.angle + angle(random)}, c.target});
  }
  std::vector<Outcome> outcomes(cases.size());
  for (auto _ : state) {
    OnEveryCore(static_cast<int>(cases.size()), [&](int i) {
      TargeterSetup setup;
      setup.memo = Memo();
      const auto from = std::chrono::steady_clock::now();
      const auto& [guess, target] = cases[static_cast<std::size_t>(i)];
      const TargeterResult r = TargetFreeReturn(settings, guess, target, setup);
      Outcome& o = outcomes[static_cast<std::size_t>(i)];
      o.ms = Since(from);
      o.reached = r.converged && Reaches(settings, r.start, target.perilune, target.perigee);
      o.iterations = r.iterations;
      o.runs = static_cast<double>(r.runs);
    });
  }
  state.counters["centres"] = static_cast<double>(centres.size());
  Report(state, outcomes);
}

BENCHMARK(BM_FindFreeReturnFromSeeds)
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->UseRealTime()
    ->Unit(benchmark::kSecond)
    ->Iterations(1);

// Flights of the map coming back above or below the corridor, into its middle.
void BM_FindCorrectionFromBands(benchmark::State& state) {
  const Model model = state.range(0) == 0 ? Model::Designed : Model::Converged;
  // The longest flight: a corrected return may come later than the map's flight ends.
  const SweepSettings settings = Days(model, "15.00");
  std::vector<SweepRow> band;
  for (const SweepRow& row : RefinedMap(model)) {
    const PassFigures f = FiguresOf(row.encounters);
    if ((row.outcome == OutcomeClass::HighReturn || row.outcome == OutcomeClass::SteepReturn) &&
        f.perilune && f.perilune->t > 8 * 3600)
      band.push_back(row);
  }
  const auto flights = static_cast<std::size_t>(FromEnvironment("ORVASK_FLIGHTS", 200));
  std::mt19937_64 random(32);
  std::shuffle(band.begin(), band.end(), random);
  band.resize(std::min(band.size(), flights));
  const Corridor corridor;
  const long double middle = (corridor.low + corridor.high) / 2;
  std::vector<Outcome> outcomes(band.size());
  std::vector<bool> freeReturns(band.size());
  for (auto _ : state) {
    OnEveryCore(static_cast<int>(band.size()), [&](int i) {
      const SweepRow& row = band[static_cast<std::size_t>(i)];
      CorrectionTask task;
      task.settings = settings;
      task.start = row.point.start;
      task.at = StepTimeOfHours(FiguresOf(row.encounters).perilune->t / 3600 / 4);
      task.perigee = middle;
      CorrectionSetup setup;
      setup.memo = Memo();
      const auto from = std::chrono::steady_clock::now();
      const CorrectionResult r = FindCorrection(task, setup);
      Outcome& o = outcomes[static_cast<std::size_t>(i)];
      o.ms = Since(from);
      SweepSettings burnt = settings;
      Burns burns = settings.fixed.burns();
      burns.push_back({task.at, r.burn.prograde, r.burn.normal});
      burnt.fixed = FixedOptions(settings.fixed.texts(), burns);
      OutcomeClass outcome = OutcomeClass::Fault;
      o.reached = r.converged && DeltaV(r.burn) <= 1 &&
                  Reaches(burnt, task.start, std::nullopt, middle, &outcome);
      freeReturns[static_cast<std::size_t>(i)] = o.reached && outcome == OutcomeClass::FreeReturn;
      o.iterations = r.iterations;
      o.runs = static_cast<double>(r.runs);
    });
  }
  Report(state, outcomes);
  // The share of the corrected flights that still pass the Moon: the others fall back before it.
  state.counters["free_return"] =
      band.empty() ? 0
                   : static_cast<double>(std::count(freeReturns.begin(), freeReturns.end(), true)) /
                         static_cast<double>(band.size());
}

BENCHMARK(BM_FindCorrectionFromBands)
    ->Arg(0)
    ->Arg(1)
    ->UseRealTime()
    ->Unit(benchmark::kSecond)
    ->Iterations(1);

}  // namespace
}  // namespace orvask
