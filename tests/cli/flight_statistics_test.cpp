#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "cli/flight_summary.hpp"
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

}  // namespace
}  // namespace orvask::cli
