#include <gtest/gtest.h>

#include <cfenv>

#include "flight/constants.hpp"
#include "flight/earth_moon.hpp"
#include "flight/fp_fault.hpp"
#include "flight/probe_state.hpp"
#include "flight/rk4_step.hpp"

namespace orvask {
namespace {

struct StartCase {
  long double vs, degrees;
  long double x, y, vx, vy, tol;
};

class StartStateTest : public testing::TestWithParam<StartCase> {};

TEST_P(StartStateTest, PositionAndVelocity) {
  const StartCase& k = GetParam();
  const PhysicalConstants c = InitConstants();
  StartValues start{k.vs, DegToRad(k.degrees), 0};
  ProbeState p;
  StartState(c, start, p);
  EXPECT_EQ(start.vt, c.circularSpeed + k.vs);
  EXPECT_NEAR(p.X, k.x, k.tol);
  EXPECT_NEAR(p.Y, k.y, k.tol);
  EXPECT_NEAR(p.VX, k.vx, 1e-5L);
  EXPECT_NEAR(p.VY, k.vy, 1e-5L);
  EXPECT_EQ(p.Z, 0);
  EXPECT_EQ(p.VZ, 0);
}

const long double kVt0 = InitConstants().circularSpeed + 3.088L;

INSTANTIATE_TEST_SUITE_P(
    Table, StartStateTest,
    testing::Values(StartCase{3.088L, 226, -9221.39L, -4712.40L, 7.83244L, -7.56370L, 0.01L},
                    StartCase{3.088L, 0, 1880.32L, 0, 0, kVt0, 0.01L},
                    // Opposite the Moon: the far side of the Earth.
                    StartCase{3.088L, 180, -6551 - 4670.68L, 0, 0, -kVt0, 0.01L}));

TEST(StartState, DefaultTotalSpeed) {
  StartValues start{3.088L, DegToRad(226), 0};
  ProbeState p;
  StartState(InitConstants(), start, p);
  EXPECT_NEAR(start.vt, 10.8884L, 1e-4L);
}

TEST(RungeKuttaStep, StagePositionOnTheEarthsCentreDividesByZero) {
  // The second stage position P + h·u1 lands exactly on the Earth's centre.
  EarthMoonState bodies;
  bodies.xE = -4000;
  bodies.xM = 380000;
  ProbeState p;
  p.X = -4008;
  p.VX = 1;
  StageValues s;
  try {
    RungeKuttaStep(bodies, 16, 8, p, s);
    FAIL() << "no fault";
  } catch (const FloatingPointError& e) {
    EXPECT_EQ(e.kind(), FloatingPointError::Kind::DivisionByZero);
    EXPECT_STREQ(e.what(), "Floating point division by zero");
  }
}

TEST(StepWithRatio, TellsAFaultOfTheRatioFromOneOfTheStep) {
  // Both bodies straight below the probe: every x acceleration is exactly 0, so the step is
  // fine and q = 0 / 0.
  EarthMoonState bodies;
  bodies.xE = bodies.xM = -4000;
  bodies.yM = -5000;
  ProbeState p;
  p.X = -4000;
  p.Y = 1000;
  StageValues s;
  const StepRatioResult r = StepWithRatio(bodies, 16, 8, p, s);
  ASSERT_TRUE(r.fault.has_value());
  EXPECT_EQ(*r.fault, FloatingPointError::Kind::Invalid);
  EXPECT_EQ(p.X, -4000);
  EXPECT_LT(p.Y, 1000);  // the step was taken
  EXPECT_NO_THROW(ThrowOnFloatingPointFault());

  // A fault of the step itself is thrown, as by RungeKuttaStep.
  bodies.yM = 0;
  bodies.xM = 380000;
  ProbeState q;
  q.X = -4008;
  q.VX = 1;
  EXPECT_THROW(StepWithRatio(bodies, 16, 8, q, s), FloatingPointError);

  // A flag left up by other code is not the step's fault.
  ProbeState clean;
  clean.X = -4000;
  clean.Y = 1000;
  clean.VX = 1;
  bodies.xM = 380000;
  std::feraiseexcept(FE_INVALID);
  const StepRatioResult stray = StepWithRatio(bodies, 16, 8, clean, s);
  EXPECT_FALSE(stray.fault.has_value());
  EXPECT_NO_THROW(ThrowOnFloatingPointFault());

  // Without faults it is RungeKuttaStep and StepRatio.
  const PhysicalConstants c = InitConstants();
  StartValues start{3.088L, DegToRad(226), 0};
  ProbeState a, b;
  StartState(c, start, a);
  b = a;
  StageValues sa, sb;
  const EarthMoonState now = EarthMoonPosition(c, 0);
  const StepRatioResult ra = StepWithRatio(now, 16, 8, a, sa);
  RungeKuttaStep(now, 16, 8, b, sb);
  EXPECT_FALSE(ra.fault);
  EXPECT_EQ(ra.q, StepRatio(sb));
  EXPECT_TRUE(a.X == b.X && a.Y == b.Y && a.VX == b.VX && a.VY == b.VY);
}

TEST(StepRatio, ZeroDenominatorFaults) {
  StageValues s;  // a1 = 0, so u2 − u1 = 0
  EXPECT_THROW(StepRatio(s), FloatingPointError);
}

TEST(RungeKuttaStep, ZStaysZeroAndFlagsDoNotLeak) {
  const PhysicalConstants c = InitConstants();
  StartValues start{3.088L, DegToRad(226), 0};
  ProbeState p;
  StartState(c, start, p);
  StageValues s;
  const EarthMoonState b = EarthMoonPosition(c, 0);
  for (int i = 0; i < 100; ++i)
    RungeKuttaStep(b, 16, 8, p, s);
  EXPECT_EQ(p.Z, 0);
  EXPECT_EQ(p.VZ, 0);
  EXPECT_NO_THROW(ThrowOnFloatingPointFault());
}

}  // namespace
}  // namespace orvask
