#include "sweep/sweep_runner.hpp"

#include <gtest/gtest.h>

#include <ostream>

#include <atomic>
#include <set>

#include "flight/constants.hpp"
#include "flight/fp_fault.hpp"
#include "run/start_parameters.hpp"

namespace orvask {
namespace {

SweepJob ShortJob(int jobs) {
  SweepJob job;
  job.settings.texts = DefaultParameterTexts(".");
  job.settings.texts[Index(Field::Flugdauer)] = "0.5";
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
    faulting.texts[Index(Field::Flugdauer)] = "15";
    faulting.texts[Index(Field::Brems)] = "0";
    faulting.texts[Index(Field::BremsLOI)] = "5";
    GridPoint at = p;
    at.speed = "3.088";
    at.angle = "226";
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

struct ClassCase {
  std::optional<Body> impact;
  std::optional<double> returnKm;
  OutcomeClass expected;
  friend void PrintTo(const ClassCase& c, std::ostream* os) { *os << OutcomeName(c.expected); }
};

class ClassifyTest : public testing::TestWithParam<ClassCase> {};

TEST_P(ClassifyTest, FirstImpactThenReturnDistance) {
  const ClassCase& c = GetParam();
  EncounterResults r;
  r.moonClosest = Encounter{3600, 2500, 0, 0};
  if (c.returnKm)
    r.earthReturn = Encounter{7200, *c.returnKm, 0, 0};
  if (c.impact)
    r.impact = Impact{*c.impact, Encounter{}};
  EXPECT_EQ(Classify(r, 2), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ClassifyTest,
    testing::Values(ClassCase{std::nullopt, 2 * 6371.0, OutcomeClass::FreeReturn},
                    ClassCase{std::nullopt, 2 * 6371.0 + 0.1, OutcomeClass::NoReturn},
                    ClassCase{std::nullopt, std::nullopt, OutcomeClass::NoReturn},
                    ClassCase{Body::Moon, 9000.0, OutcomeClass::MoonImpact},
                    ClassCase{Body::Earth, 100.0, OutcomeClass::EarthImpact}));

TEST(AvailableCores, AtLeastOne) {
  EXPECT_GE(AvailableCores(), 1);
}

}  // namespace
}  // namespace orvask
