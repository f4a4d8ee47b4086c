#include "sweep/sweep_runner.hpp"

#include <gtest/gtest.h>

#include <ostream>

#include <atomic>
#include <chrono>
#include <set>
#include <stdexcept>
#include <thread>

#include "analysis/encounter_observer.hpp"
#include "converged/converged_flight.hpp"
#include "flight/constants.hpp"
#include "flight/fp_fault.hpp"
#include "run/number_text.hpp"
#include "run/start_parameters.hpp"

namespace orvask {
namespace {

SweepJob ShortJob(int jobs) {
  SweepJob job;
  job.settings.fixed = FixedOptionsWith({{Field::Flugdauer, "0.5"}});
  const SweepGrid grid{ParseGridAxis("--speed", "3.0:3.1:0.05", Field::StartGeschw),
                       ParseGridAxis("--angle", "220:230:2", Field::StartWinkel)};
  for (std::int64_t i = 0; i < grid.size(); ++i)
    job.points.push_back(grid.Point(i));
  job.jobs = jobs;
  return job;
}

// A run that faults is its row, of class Fault with the message and the steps before it; the
// runs after it (on the same worker) are as without it.
TEST(RunSweep, AFaultIsARowAndTheSweepGoesOn) {
  SweepJob job = ShortJob(2);
  const PointRunner real = job.runPoint;
  job.runPoint = [&](Simulation& sim, const SweepSettings& s, const GridPoint& p) {
    if (p.index != 4)
      return real(sim, s, p);
    // The point's flight with the braking that stops the probe and lets it fall into the Earth.
    SweepSettings faulting = s;
    faulting.fixed =
        FixedOptionsWith({{Field::Flugdauer, "15"}, {Field::Brems, "0"}, {Field::BremsLOI, "5"}});
    GridPoint at = p;
    at.start = {3.088L, 226};
    SweepRow row = real(sim, faulting, at);
    row.point = p;
    return row;
  };
  const std::vector<SweepRow> rows = RunSweep(job);
  const std::vector<SweepRow> plain = RunSweep(ShortJob(1));
  ASSERT_EQ(rows.size(), job.points.size());
  EXPECT_EQ(rows[4].outcome, OutcomeClass::Fault);
  EXPECT_EQ(rows[4].fault, "Invalid floating point operation at step 45020");
  EXPECT_EQ(rows[4].steps, 45020);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i].point.index, static_cast<std::int64_t>(i));
    if (i == 4)
      continue;
    EXPECT_EQ(rows[i].outcome, plain[i].outcome) << i;
    EXPECT_EQ(rows[i].steps, plain[i].steps) << i;
    EXPECT_EQ(rows[i].earthEndRadii, plain[i].earthEndRadii) << i;
  }
}

// A sweep's run is the flight its fixed options' texts give with the point's start values, for
// options that the reading cleans (rounded, clamped, an odd step), and the texts are kept cleaned.
TEST(RunSweepPoint, TakesTheFlightOfTheFixedOptionsTexts) {
  struct Case {
    ParameterTexts texts;
    const char* cleanedDays;
  };
  const Case cases[] = {
      {{"3.088", "226.0", "1.5", "1.0", "66.0", "16"}, "1.50"},
      {{"3.088", "226.0", "2.004", "0.5", "20.3", "23"}, "2.00"},  // rounded, a step not 16
      {{"3.088", "226.0", "99", "7", "3.3", "5"}, "10.00"},        // clamped
  };
  const GridPoint point = SweepGrid{ParseGridAxis("--speed", "3.091", Field::StartGeschw),
                                    ParseGridAxis("--angle", "225.5", Field::StartWinkel)}
                              .Point(0);
  for (const Case& c : cases) {
    SweepSettings settings;
    settings.fixed = FixedOptions(c.texts);
    EXPECT_EQ(settings.fixed.texts()[Index(Field::Flugdauer)], c.cleanedDays);
    Simulation sim;
    const SweepRow row = RunSweepPoint(sim, settings, point);

    ParameterTexts texts = c.texts;
    texts[Index(Field::StartGeschw)] = "3.091";
    texts[Index(Field::StartWinkel)] = "225.5";
    Simulation plain;
    EncounterObserver encounters;
    RunModelFlight(Model::Designed, plain, texts, ".", encounters, Track::NotRecorded);
    EXPECT_EQ(row.steps, plain.counters.steps) << c.texts[Index(Field::Flugdauer)];
    ASSERT_TRUE(row.encounters.moonClosest && encounters.results().moonClosest);
    EXPECT_EQ(row.encounters.moonClosest->distance, encounters.results().moonClosest->distance);
    EXPECT_EQ(sim.probe.X, plain.probe.X);
    EXPECT_EQ(sim.probe.Y, plain.probe.Y);
  }
  EXPECT_THROW(FixedOptions({"3.088", "226.0", "zwölf", "1.0", "66.0", "16"}), ConversionError);
}

// Every finished row comes to the callback once; a cancel stops the sweep early and returns the
// finished rows only, in grid order.
TEST(RunSweep, CallbackPerRowAndCancel) {
  const SweepJob job = ShortJob(3);
  std::set<std::int64_t> seen;
  RunSweep(job, [&](const SweepRow& r) { EXPECT_TRUE(seen.insert(r.point.index).second); });
  EXPECT_EQ(seen.size(), job.points.size());

  std::atomic<bool> cancel{false};
  int calls = 0;
  const std::vector<SweepRow> rows = RunSweep(
      job,
      [&](const SweepRow&) {
        if (++calls == 5)
          cancel = true;
      },
      &cancel);
  EXPECT_GE(rows.size(), 5u);
  EXPECT_LT(rows.size(), job.points.size());
  for (std::size_t i = 1; i < rows.size(); ++i)
    EXPECT_LT(rows[i - 1].point.index, rows[i].point.index);
}

// Rows stream in the points' order whichever finishes first, and no worker runs further ahead
// of the first row not yet taken than the window allows: while point 0 is held back, no point
// of index `window` or above starts. The points come one at a time from the sequence.
TEST(RunSweepInOrder, RowsInOrderWithinTheWindow) {
  const SweepJob job = ShortJob(4);
  constexpr std::size_t kWindow = 3;
  SweepJob held = job;
  std::atomic<std::int64_t> highestStarted{-1};
  std::atomic<bool> pointZeroDone{false};
  std::atomic<std::int64_t> highestWhileHeld{-1};
  held.runPoint = [&](Simulation& sim, const SweepSettings& s, const GridPoint& p) {
    std::int64_t h = highestStarted.load();
    while (p.index > h && !highestStarted.compare_exchange_weak(h, p.index)) {
    }
    if (p.index == 0) {  // the slow first run: the others have time to run ahead
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      highestWhileHeld = highestStarted.load();
    }
    SweepRow row = job.runPoint(sim, s, p);
    if (p.index == 0)
      pointZeroDone = true;
    return row;
  };
  const PointSequence points{job.points.size(), [&](std::size_t i) { return job.points[i]; }};
  std::vector<std::int64_t> order;
  RunSweepInOrder(
      held, points, [&](const SweepRow& r) { order.push_back(r.point.index); }, kWindow);
  ASSERT_EQ(order.size(), job.points.size());
  for (std::size_t i = 0; i < order.size(); ++i)
    EXPECT_EQ(order[i], static_cast<std::int64_t>(i));
  EXPECT_LT(highestWhileHeld.load(), static_cast<std::int64_t>(kWindow));
  EXPECT_TRUE(pointZeroDone);

  // Cancelled: the rows taken are those of the points started, a beginning of the sequence.
  std::atomic<bool> cancel{false};
  order.clear();
  RunSweepInOrder(
      job, points,
      [&](const SweepRow& r) {
        order.push_back(r.point.index);
        if (order.size() == 4)
          cancel = true;
      },
      kWindow, {}, &cancel);
  EXPECT_GE(order.size(), 4u);
  EXPECT_LT(order.size(), job.points.size());
  for (std::size_t i = 0; i < order.size(); ++i)
    EXPECT_EQ(order[i], static_cast<std::int64_t>(i));
}

// A row the taker cannot use (its output failed) stops the sweep with that error.
TEST(RunSweepInOrder, TheTakersErrorEndsTheSweep) {
  const SweepJob job = ShortJob(3);
  const PointSequence points{job.points.size(), [&](std::size_t i) { return job.points[i]; }};
  std::atomic<int> runs{0};
  SweepJob counted = job;
  counted.runPoint = [&](Simulation& sim, const SweepSettings& s, const GridPoint& p) {
    ++runs;
    return job.runPoint(sim, s, p);
  };
  EXPECT_THROW(RunSweepInOrder(
                   counted, points,
                   [](const SweepRow& r) {
                     if (r.point.index == 2)
                       throw std::runtime_error("disk full");
                   },
                   2),
               std::runtime_error);
  EXPECT_LT(runs.load(), static_cast<int>(job.points.size()));
}

struct ClassCase {
  const char* what;
  double moonKm;                     // closest approach at 3600 s
  std::optional<double> perigeeAlt;  // the Earth minimum at 7200 s, km above the surface
  bool atEnd;                        // that is only the end, still approaching
  std::optional<Body> impact;
  double impactT;  // s
  OutcomeClass expected;
  friend void PrintTo(const ClassCase& c, std::ostream* os) { *os << c.what; }
};

class ClassifyTest : public testing::TestWithParam<ClassCase> {};

TEST_P(ClassifyTest, LunarPassThenPerigeeAgainstTheCorridor) {
  const ClassCase& c = GetParam();
  EncounterResults r;
  r.moonClosest = Encounter{3600, c.moonKm, 0, 0};
  if (c.perigeeAlt)
    r.earthReturn = Encounter{7200, 6371 + *c.perigeeAlt, 0, 0};
  r.earthReturnAtEnd = c.atEnd;
  if (c.impact)
    r.impact = Impact{*c.impact, Encounter{c.impactT, 0, 0, 0}};
  EXPECT_EQ(Classify(r, Corridor{10, 60}), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ClassifyTest,
    testing::Values(
        ClassCase{"in the corridor", 1887, 40.0, false, {}, 0, OutcomeClass::FreeReturn},
        ClassCase{"its low edge", 1887, 10.0, false, {}, 0, OutcomeClass::FreeReturn},
        ClassCase{"its high edge", 1887, 60.0, false, {}, 0, OutcomeClass::FreeReturn},
        ClassCase{"below it", 1887, 9.9, false, {}, 0, OutcomeClass::SteepReturn},
        ClassCase{"above it", 1887, 60.1, false, {}, 0, OutcomeClass::HighReturn},
        ClassCase{"into the Earth", 1887, -3000.0, false, Body::Earth, 7000,
                  OutcomeClass::SteepReturn},
        ClassCase{"Earth first", 1887, 40.0, false, Body::Earth, 1000, OutcomeClass::NoLunarPass},
        ClassCase{"into the Moon", 1700, 40.0, false, Body::Moon, 3500, OutcomeClass::MoonImpact},
        ClassCase{"outside the sphere", 66101, 40.0, false, {}, 0, OutcomeClass::NoLunarPass},
        ClassCase{"just inside it", 66099, 40.0, false, {}, 0, OutcomeClass::FreeReturn},
        ClassCase{"approaching at the end", 1887, 40.0, true, {}, 0, OutcomeClass::NoReturn},
        ClassCase{"no minimum", 1887, std::nullopt, false, {}, 0, OutcomeClass::NoReturn}));

TEST(AvailableCores, AtLeastOne) {
  EXPECT_GE(AvailableCores(), 1);
}

}  // namespace
}  // namespace orvask
