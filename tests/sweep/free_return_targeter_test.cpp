#include "sweep/free_return_targeter.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <functional>
#include <optional>
#include <utility>

#include "flight/constants.hpp"
#include "run/start_parameters.hpp"
#include "sweep/sweep_runner.hpp"

namespace orvask {
namespace {

std::shared_ptr<EarthMoonMemo> Memo() {
  static const std::shared_ptr<EarthMoonMemo> memo = FilledMemo();
  return memo;
}

SweepSettings TenDays() {
  SweepSettings settings;
  settings.fixed = FixedOptionsWith({{Field::Flugdauer, "10"}});
  return settings;
}

// Flights stood in for by altitudes (perilune, perigee; km) as functions of the start values;
// none where the flight has no lunar pass. Counts its calls.
struct ModelFlights {
  using Altitudes = std::function<std::optional<std::pair<long double, long double>>(StartPoint)>;
  Altitudes altitudes;
  std::atomic<int> calls{0};

  FlightRunner Runner() {
    return [this](Simulation&, const SweepSettings& s, const StartPoint& p) {
      ++calls;
      SweepRow row;
      row.steps = 1;
      const auto a = altitudes(p);
      row.encounters.moonClosest = Encounter{3600, a ? kMoonRadius + a->first : 1e5L, 0, 0};
      if (a)
        row.encounters.earthReturn = Encounter{7200, kEarthRadius + a->second, 0, 0};
      row.outcome = Classify(row.encounters, s.corridor);
      return row;
    };
  }
};

TargeterSetup ModelSetup(ModelFlights& flights) {
  TargeterSetup setup;
  setup.jobs = 3;
  setup.runFlight = flights.Runner();
  setup.memo = Memo();
  return setup;
}

// Curved altitudes whose only root lies outside the coarse sweep, a perigee far steeper in
// speed than in angle, as round the Moon.
TEST(Targeter, ConvergesOnCurvedAltitudesThroughItsRunner) {
  ModelFlights flights;
  flights.altitudes = [](StartPoint p) {
    const long double s = p.speed - 3.1L;
    const long double a = p.angle - 224.3L;
    return std::pair{150 + 4000 * s + 60 * a + 5e4L * s * s,
                     40 + 2e5L * s - 900 * a + 3e6L * s * s};
  };
  const TargeterResult r = TargetFreeReturn(TenDays(), {3.088L, 226}, {}, ModelSetup(flights));
  ASSERT_TRUE(r.converged) << r.reason;
  const auto reached = flights.altitudes(r.start);
  EXPECT_NEAR(reached->first, 150, kTargetTolerance);
  EXPECT_NEAR(reached->second, 40, kTargetTolerance);
  EXPECT_EQ(r.row.outcome, OutcomeClass::FreeReturn);
  EXPECT_LE(r.iterations, 10);
  EXPECT_EQ(r.runs, flights.calls.load());
  EXPECT_EQ(r.runs, r.coarse.size() + 3 * r.iterations);
  EXPECT_EQ(r.coarse.speed.Spec(), "3.078:3.098:0.002");
  EXPECT_EQ(r.coarse.angle.Spec(), "222.0:230.0:0.5");
}

// A perigee that flattens out at its root (as the 1.5th power), where Newton's method comes
// nearer by a constant ratio only: the iteration goes on until both are within 1 m.
TEST(Targeter, MeetsBothAltitudesToOneMetre) {
  ModelFlights flights;
  flights.altitudes = [](StartPoint p) {
    const long double s = p.speed - 3.1L;
    const long double a = p.angle - 224.3L;
    const long double u = 2e3L * s - 9 * a;
    return std::pair{150 + 4000 * s + 60 * a, 40 + (u < 0 ? -1 : 1) * std::pow(std::fabs(u), 1.5L)};
  };
  const TargeterResult r = TargetFreeReturn(TenDays(), {3.088L, 226}, {}, ModelSetup(flights));
  ASSERT_TRUE(r.converged) << r.reason;
  const auto reached = flights.altitudes(r.start);
  EXPECT_NEAR(reached->first, 150, 0.001);
  EXPECT_NEAR(reached->second, 40, 0.001);
}

TEST(Targeter, SaysWhyWhenItDoesNotConverge) {
  const struct {
    const char* what;
    ModelFlights::Altitudes altitudes;
    const char* reason;
  } cases[] = {
      {"no lunar pass", [](StartPoint) { return std::nullopt; },
       "no lunar pass with a return in the coarse sweep of speed 3.078 to 3.098 km/s"},
      {"a perigee never below 100 km",
       [](StartPoint p) {
         const long double s = p.speed - 3.1L;
         const long double a = p.angle - 224.3L;
         return std::optional(std::pair{150 + 4000 * s + 60 * a, 100 + 1e6L * s * s + a * a});
       },
       "from the perilune and perigee wanted"},
      {"altitudes of the speed alone",
       [](StartPoint p) {
         const long double s = p.speed - 3.1L;
         return std::optional(std::pair{150 + 4000 * s, 40 + 2e5L * s});
       },
       "do not depend on speed and angle independently"},
  };
  for (const auto& c : cases) {
    ModelFlights flights;
    flights.altitudes = c.altitudes;
    const TargeterResult r = TargetFreeReturn(TenDays(), {3.088L, 226}, {}, ModelSetup(flights));
    EXPECT_FALSE(r.converged) << c.what;
    EXPECT_NE(r.reason.find(c.reason), std::string::npos) << c.what << ": " << r.reason;
    EXPECT_EQ(r.runs, flights.calls.load()) << c.what;
  }
}

// The window's model from the default guess: behind the Moon at 150 km, back at 40 km, and the
// answer's flight the same when run again from its numbers.
TEST(Targeter, DefaultGuessOnTheWindowsModel) {
  TargeterSetup setup;
  setup.jobs = AvailableCores();
  setup.memo = Memo();
  const TargeterResult r = TargetFreeReturn(TenDays(), {3.088L, 226}, {}, setup);
  ASSERT_TRUE(r.converged) << r.reason;
  EXPECT_LE(r.iterations, 10);
  const PassFigures f = FiguresOf(r.row.encounters);
  ASSERT_TRUE(f.perilune && f.perigee);
  EXPECT_NEAR(f.perilune->km, 150, kTargetTolerance);
  EXPECT_NEAR(f.perigee->km, 40, kTargetTolerance);
  EXPECT_EQ(f.side, MoonSide::Far);
  Simulation sim;
  sim.memo = Memo();
  const SweepRow again = RunStartPoint(sim, TenDays(), r.start);
  EXPECT_EQ(FiguresOf(again.encounters).perigee->km, f.perigee->km);
  EXPECT_EQ(again.outcome, OutcomeClass::FreeReturn);
}

}  // namespace
}  // namespace orvask
