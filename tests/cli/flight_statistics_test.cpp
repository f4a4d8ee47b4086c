#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <sstream>

#include "cli/flight_summary.hpp"
#include "converged/converged_flight.hpp"
#include "run/burns.hpp"
#include "run/observer_list.hpp"
#include "run/simulation.hpp"

namespace orvask::cli {
namespace {

// Steps whose start lies at (x, y) km from the Moon's centre, at t = 0, 16, 32, ...
class MoonMinimumTest : public ::testing::Test {
 protected:
  void SetUp() override { stats_.RunStarting(sim_); }
  void Step(long double x, long double y) {
    sim_.bodies.xM = 1000;
    sim_.bodies.yM = -2000;
    sim_.probe.X = sim_.bodies.xM + x;
    sim_.probe.Y = sim_.bodies.yM + y;
    stats_.BeforeStep(sim_);
    sim_.counters.t += 16;
  }

  Simulation sim_;
  FlightStatistics stats_;
};

TEST_F(MoonMinimumTest, InfiniteBeforeAStep) {
  EXPECT_TRUE(std::isinf(stats_.MoonMin()));
  EXPECT_EQ(stats_.moonMinTime, -1);
}

TEST_F(MoonMinimumTest, TheEarlierOfEqualDistancesIsKept) {
  Step(30000, 40000);
  Step(40000, 30000);  // the same distance: the first step stays
  Step(50000, 1);
  EXPECT_EQ(stats_.moonMinTime, 0);
  EXPECT_EQ(stats_.MoonMin(), std::hypot(30000.0L, 40000.0L));
}

TEST_F(MoonMinimumTest, ANearTieIsRankedByTheRoot) {
  Step(40000, 30000);
  const long double d = std::nextafter(50000.0L, 0.0L);
  Step(d, 0);  // one unit in the last place nearer: a new minimum
  Step(0, d);  // the same root again: not taken
  EXPECT_EQ(stats_.moonMinTime, 16);
  EXPECT_EQ(stats_.MoonMin(), std::hypot(d, 0.0L));
}

TEST_F(MoonMinimumTest, AClearlyNearerStepIsTaken) {
  Step(30000, 40000);
  Step(3000, 4000);
  Step(300, 400);
  Step(3000, 4000);
  EXPECT_EQ(stats_.moonMinTime, 32);
  EXPECT_EQ(stats_.MoonMin(), std::hypot(300.0L, 400.0L));
}

// The converged loop hands an observer that takes spans a span of steps at a time
// (RunObserver::Steps), their states left in the integrator's dense output; every figure, and
// the track when it is recorded, must be those the steps one by one give (the same observer
// behind one that does not take spans). The flights: a close lunar pass, impacts on both bodies,
// the Moon still approached at the end (the nearest step start is the last), braking, burns, 15
// days, none and a few steps, and steps of another size.
TEST(ConvergedSpans, GiveTheFiguresOfTheStepsOneByOne) {
  const struct {
    const char* name;
    const char* speed;
    const char* angle;
    const char* days;
    const char* brake = "1.0";
    const char* burns = "";
    const char* step = "16";
  } flights[] = {
      {"free return", "3.194", "225.0", "10"},
      {"Moon impact", "3.170", "227.4", "10"},
      {"Earth impact", "3.088", "226.0", "5.57"},
      {"Moon still approached", "3.194", "225.0", "2.3"},
      {"braked", "3.194", "225.0", "10", "0.8"},
      {"burnt", "3.173", "227.4", "10", "0.9",
       "20.0:-0.0015:-0.0002,66.0:0.03:0.01,100.0:-0.05:0.2"},
      {"15 days", "3.300", "360.0", "15"},
      {"no step", "3.088", "226.0", "0"},
      {"a few steps", "3.088", "226.0", "0.001"},
      // Ticks that meet a day only every week and miss the braking time.
      {"steps of 7 s", "3.194", "225.0", "8", "0.5", "", "7"},
  };
  // Counts the spans and their steps of the statistics it stands before.
  struct SpanCount : FlightStatistics {
    void Steps(const Simulation& sim, const StepSpan& span) override {
      FlightStatistics::Steps(sim, span);
      steps += span.count;
    }
    std::int32_t steps = 0;
  };
  for (const auto& f : flights) {
    ParameterTexts texts = DefaultParameterTexts(".");
    texts[Index(Field::StartGeschw)] = f.speed;
    texts[Index(Field::StartWinkel)] = f.angle;
    texts[Index(Field::Flugdauer)] = f.days;
    texts[Index(Field::Brems)] = f.brake;
    texts[Index(Field::Step)] = f.step;
    const auto figures = [&](bool spans, Track track) {
      Simulation sim;
      sim.parameters.burns = *f.burns == 0 ? Burns{} : ParseBurnsText(f.burns);
      SpanCount stats;
      NullObserver none;
      ObserverPair oneByOne(none, stats);
      ParameterTexts t = texts;
      RunConvergedFlight(sim, t, ".", spans ? static_cast<RunObserver&>(stats) : oneByOne, track);
      EXPECT_EQ(stats.steps > 0, spans && sim.counters.steps > 0) << f.name;
      // The printed figures, and to the last bit what they are printed from.
      std::ostringstream exact;
      exact << std::hexfloat << stats.jacobi.results().drift << ' ' << sim.counters.days << ' '
            << sim.counters.t;
      if (const auto& moon = stats.encounters.results().moonClosest)
        exact << ' ' << moon->t << ' ' << moon->distance;
      if (const auto& earth = stats.encounters.results().earthReturn)
        exact << ' ' << earth->t << ' ' << earth->distance;
      for (std::int32_t i = 0; i < sim.track.count(); ++i) {
        const TrackEntry e = sim.track.Entry(i);
        exact << ' ' << e.probeTransfer.x << ',' << e.probeTransfer.y << ',' << e.moonTransfer.x
              << ',' << e.moonTransfer.y << ',' << e.probeMoon.x << ',' << e.probeMoon.y << ','
              << e.speed;
      }
      return FiguresText(sim, stats, texts, Model::Converged, Corridor{}, false) + exact.str();
    };
    EXPECT_EQ(figures(true, Track::NotRecorded), figures(false, Track::NotRecorded)) << f.name;
    EXPECT_EQ(figures(true, Track::Recorded), figures(false, Track::Recorded)) << f.name;
  }
}

}  // namespace
}  // namespace orvask::cli
