#include "sweep/free_return_targeter.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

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
  // From the guess itself: no coarse sweep was needed.
  EXPECT_FALSE(r.coarse.has_value());
  EXPECT_EQ(r.runs, 3 * r.iterations);
}

// A guess without a lunar pass: the coarse sweep round it gives the start.
TEST(Targeter, FromTheCoarseSweepWhereTheGuessHasNoFigures) {
  ModelFlights flights;
  flights.altitudes = [](StartPoint p) -> std::optional<std::pair<long double, long double>> {
    const long double s = p.speed - 3.1L;
    const long double a = p.angle - 224.3L;
    if (p.speed > 3.105L)
      return std::nullopt;
    return std::pair{150 + 4000 * s + 60 * a, 40 + 2e4L * s - 900 * a};
  };
  const TargeterResult r = TargetFreeReturn(TenDays(), {3.107L, 226}, {}, ModelSetup(flights));
  ASSERT_TRUE(r.converged) << r.reason;
  ASSERT_TRUE(r.coarse.has_value());
  EXPECT_EQ(r.coarse->speed.Spec(), "3.097:3.117:0.002");
  EXPECT_EQ(r.coarse->angle.Spec(), "222.0:230.0:0.5");
  EXPECT_EQ(r.runs, flights.calls.load());
  EXPECT_EQ(r.runs, r.coarse->size() + 3 * r.iterations);
  const auto reached = flights.altitudes(r.start);
  EXPECT_NEAR(reached->first, 150, kTargetTolerance);
  EXPECT_NEAR(reached->second, 40, kTargetTolerance);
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
  EXPECT_NEAR(reached->first, 150, kTargetTolerance);
  EXPECT_NEAR(reached->second, 40, kTargetTolerance);
}

TEST(Targeter, SaysWhyWhenItDoesNotConverge) {
  const struct {
    const char* what;
    ModelFlights::Altitudes altitudes;
    const char* reason;
  } cases[] = {
      {"no lunar pass", [](StartPoint) { return std::nullopt; },
       "no flight with a perilune and a perigee after it in the coarse sweep of speed 3.078 to "
       "3.098 km/s"},
      {"a perigee never below 100 km",
       [](StartPoint p) {
         const long double s = p.speed - 3.1L;
         const long double a = p.angle - 224.3L;
         return std::optional(std::pair{150 + 4000 * s + 60 * a, 100 + 1e6L * s * s + a * a});
       },
       "from the perilune and perigee wanted"},
      {"altitudes of the speed alone, met at different speeds",
       [](StartPoint p) {
         const long double s = p.speed - 3.1L;
         return std::optional(std::pair{150 + 4000 * s, 40 + 2e5L * (s - 0.001L)});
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

// The flights of the settings' model, on every core.
TargeterSetup RealFlights() {
  TargeterSetup setup;
  setup.jobs = AvailableCores();
  setup.memo = Memo();
  return setup;
}

// Two numbers of a case, for its messages.
std::string CaseName(long double a, long double b) {
  return std::to_string(static_cast<double>(a)) + " " + std::to_string(static_cast<double>(b));
}

// From a guess near the answer the first steps stay within the reach of the linearised
// figures (the trust region's units: 0.005 km/s, 1°), so the answer comes from the guess itself,
// without the coarse sweep's two hundred flights; steps ten times longer leave that reach.
TEST(Targeter, NearGuessesNeedNoCoarseSweep) {
  const StartPoint answer{3.1037876579L, 224.362606028L};  // the window's model's, as below
  const StartPoint offsets[] = {{-0.0071L, 0.8L}, {0, 1}, {-0.005L, 1}};
  for (const StartPoint& o : offsets) {
    const std::string what = CaseName(o.speed, o.angle);
    const TargeterResult r = TargetFreeReturn(
        TenDays(), {answer.speed + o.speed, answer.angle + o.angle}, {}, RealFlights());
    ASSERT_TRUE(r.converged) << what << ": " << r.reason;
    EXPECT_FALSE(r.coarse.has_value()) << what;
    EXPECT_LE(r.iterations, 10) << what;
    EXPECT_NEAR(static_cast<double>(r.start.speed), static_cast<double>(answer.speed), 1e-8)
        << what;
  }
}

// An altitude wanted at a body's surface (or within the tolerance of it) is met above it: a
// flight through the surface is an impact, never the answer, though the iteration may pass
// through the body on its way.
TEST(Targeter, AnAltitudeAtASurfaceIsMetAboveIt) {
  const TargetAltitudes cases[] = {{0, 40}, {0.0004L, 40}, {150, 0}};
  for (const TargetAltitudes& wanted : cases) {
    const std::string what = CaseName(wanted.perilune, wanted.perigee);
    const TargeterResult r =
        TargetFreeReturn(TenDays(), DefaultGuess(Model::Designed), wanted, RealFlights());
    ASSERT_TRUE(r.converged) << what << ": " << r.reason;
    Simulation sim;
    sim.memo = Memo();
    const SweepRow again = RunStartPoint(sim, TenDays(), r.start);
    EXPECT_FALSE(again.encounters.impact) << what;
    const PassFigures f = FiguresOf(again.encounters);
    ASSERT_TRUE(f.perilune && f.perigee) << what;
    EXPECT_NEAR(f.perilune->km, wanted.perilune, 0.001) << what;
    EXPECT_NEAR(f.perigee->km, wanted.perigee, 0.001) << what;
  }
}

// Each model from its default guess and from guesses round its answer, within 0.01 km/s and 1°
// of it, some without a lunar pass or a return: behind the Moon at 150 km, back at 40 km within
// 1 m, the answer's flight run again on its own from its numbers the same.
TEST(Targeter, FromGuessesRoundEachModelsFreeReturn) {
  const struct {
    Model model;
    StartPoint answer;  // to 1e-9 of the default guess's
  } models[] = {
      {Model::Designed, {3.1037876579L, 224.362606028L}},
      {Model::Converged, {3.1727838372L, 227.377199836L}},
  };
  const StartPoint offsets[] = {
      {0, 0},           {0.01L, 1},     {-0.01L, -1},    {0.0063L, -0.42L},
      {-0.0071L, 0.8L}, {0.002L, 0.2L}, {-0.004L, -0.9L}};
  for (const auto& m : models) {
    SweepSettings settings = TenDays();
    settings.model = m.model;
    TargeterSetup setup;
    setup.jobs = AvailableCores();
    setup.memo = Memo();
    std::vector<StartPoint> guesses{DefaultGuess(m.model)};
    for (const StartPoint& o : offsets)
      guesses.push_back({m.answer.speed + o.speed, m.answer.angle + o.angle});
    for (const StartPoint& guess : guesses) {
      const std::string what = std::string(ModelName(m.model)) + " from " +
                               std::to_string(static_cast<double>(guess.speed)) + " " +
                               std::to_string(static_cast<double>(guess.angle));
      const TargeterResult r = TargetFreeReturn(settings, guess, {}, setup);
      ASSERT_TRUE(r.converged) << what << ": " << r.reason;
      Simulation sim;
      sim.memo = Memo();
      const SweepRow again = RunStartPoint(sim, settings, r.start);
      const PassFigures f = FiguresOf(again.encounters);
      ASSERT_TRUE(f.perilune && f.perigee) << what;
      EXPECT_NEAR(f.perilune->km, 150, 0.001) << what;
      EXPECT_NEAR(f.perigee->km, 40, 0.001) << what;
      EXPECT_EQ(f.side, MoonSide::Far) << what;
      EXPECT_EQ(again.outcome, OutcomeClass::FreeReturn) << what;
      EXPECT_EQ(f.perigee->km, FiguresOf(r.row.encounters).perigee->km) << what;
    }
    // The default guess leads to the answer the table is round.
    const TargeterResult d = TargetFreeReturn(settings, DefaultGuess(m.model), {}, setup);
    EXPECT_NEAR(static_cast<double>(d.start.speed), static_cast<double>(m.answer.speed), 1e-9);
    EXPECT_NEAR(static_cast<double>(d.start.angle), static_cast<double>(m.answer.angle), 1e-7);
    EXPECT_LE(d.iterations, 8);
  }
}

}  // namespace
}  // namespace orvask
