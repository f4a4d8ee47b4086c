#include "analysis/relative_motion.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace orvask {
namespace {

// Uniform straight motion, which the cubic reproduces exactly: position at time t of a pass
// with miss distance b (km) at time tMin, speed v (km/s) along x.
RelativeState StraightPass(long double t, long double b, long double tMin, long double v) {
  return {t, v * (t - tMin), b, v, 0};
}

struct PassCase {
  long double b, tMin, v, t0, t1;
};

TEST(RelativeMotion, MinimumOfAStraightPassInsideTheStep) {
  const PassCase cases[] = {
      {1737.0L, 1003.3L, 2.4L, 1000, 1016},  // inside a 16 s step
      {5.0L, 7.99L, 11.0L, 0, 8},            // close to the end of a short step
      {250000.0L, 60.01L, 0.9L, 0, 120},     // slow and far, long step
  };
  for (const PassCase& c : cases) {
    const auto m =
        MinimumInside(StraightPass(c.t0, c.b, c.tMin, c.v), StraightPass(c.t1, c.b, c.tMin, c.v));
    ASSERT_TRUE(m.has_value()) << c.tMin;
    EXPECT_NEAR(m->t, c.tMin, 1e-6) << c.tMin;
    EXPECT_NEAR(std::hypot(m->x, m->y), c.b, 1e-9 * c.b) << c.tMin;
  }
}

TEST(RelativeMotion, NoMinimumWhenTheStepDoesNotBracketOne) {
  // Minimum before the step (receding throughout), after it (approaching throughout).
  EXPECT_FALSE(MinimumInside(StraightPass(100, 2000, 90, 2), StraightPass(116, 2000, 90, 2)));
  EXPECT_FALSE(MinimumInside(StraightPass(100, 2000, 130, 2), StraightPass(116, 2000, 130, 2)));
}

TEST(RelativeMotion, CubicMotionIsReproduced) {
  // x = t³ − 2t, y = 3 − t²: the segment through the end states gives the curve itself.
  const auto state = [](long double t) {
    return RelativeState{t, t * t * t - 2 * t, 3 - t * t, 3 * t * t - 2, -2 * t};
  };
  const HermiteSegment s(state(-1), state(3));
  for (const long double u : {0.0L, 0.1L, 0.5L, 0.77L, 1.0L}) {
    const long double t = -1 + 4 * u;
    const RelativePoint p = s.At(u);
    EXPECT_NEAR(p.t, t, 1e-15);
    EXPECT_NEAR(p.x, t * t * t - 2 * t, 1e-14);
    EXPECT_NEAR(p.y, 3 - t * t, 1e-14);
  }
}

TEST(RelativeMotion, SurfaceCrossingOfAStraightPass) {
  // Enters the circle of radius R where v·(tMin − t) = √(R² − b²), here at 1856.6 s.
  const long double R = 1737.4L, b = 1700, tMin = 2000, v = 2.5L;
  const RelativeState start = StraightPass(1850, b, tMin, v);
  const RelativeState end = StraightPass(1866, b, tMin, v);
  ASSERT_GT(SquaredDistance(start), R * R);
  ASSERT_LT(SquaredDistance(end), R * R);
  const RelativePoint p = SurfaceCrossing(start, end, R, end.t);
  EXPECT_NEAR(p.t, tMin - std::sqrt(R * R - b * b) / v, 1e-6);
  EXPECT_NEAR(std::hypot(p.x, p.y), R, 1e-6);
}

TEST(RelativeMotion, RelativeVelocitySubtractsTheBodysTurn) {
  // A probe moving with the body's velocity ω × (xB, yB) has no relative velocity.
  const long double omega = 2.66e-6L, xB = 379729, yB = 1000, X = 380000, Y = 1500;
  const RelativeState s = RelativeTo(5, X, Y, -omega * yB, omega * xB, xB, yB, omega);
  EXPECT_EQ(s.t, 5);
  EXPECT_EQ(s.x, X - xB);
  EXPECT_EQ(s.y, Y - yB);
  // The body's velocity is formed inside as here, but a compiler may fold the test's copy at
  // another precision: zero to far below a mm/s.
  EXPECT_NEAR(s.vx, 0, 1e-15L);
  EXPECT_NEAR(s.vy, 0, 1e-15L);
  EXPECT_EQ(SquaredDistance(s), s.x * s.x + s.y * s.y);
  EXPECT_LT(RadialRate(StraightPass(0, 10, 5, 1)), 0);  // approaching
}

}  // namespace
}  // namespace orvask
