#include <gtest/gtest.h>

#include <ostream>

#include <cfenv>
#include <cmath>
#include <optional>
#include <string>
#include <utility>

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
  friend void PrintTo(const StartCase& c, std::ostream* os) {
    *os << "angle " << static_cast<double>(c.degrees);
  }
};

class StartStateTest : public testing::TestWithParam<StartCase> {};

TEST_P(StartStateTest, PositionAndVelocity) {
  const StartCase& k = GetParam();
  const PhysicalConstants c = InitConstants();
  ProbeState p;
  EXPECT_EQ(StartState(c, k.vs, DegToRad(k.degrees), p), c.circularSpeed + k.vs);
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
                    StartCase{3.088L, 180, -6551 - 4670.68L, 0, 0, -kVt0, 0.01L}),
    [](const auto& caseInfo) {
      return "Angle" + std::to_string(static_cast<int>(caseInfo.param.degrees));
    });

TEST(StartState, DefaultTotalSpeed) {
  ProbeState p;
  EXPECT_NEAR(StartState(InitConstants(), 3.088L, DegToRad(226), p), 10.8884L, 1e-4L);
}

// The step line by line as the model states it, every line for x, y and z alike.
void ReferenceStep(const EarthMoonState& b, std::int32_t dt, long double h, ProbeState& probe,
                   StageValues& s) {
  const ProbeState start = probe;
  const auto pull = [&](long double x, long double y) {
    const long double rE = std::sqrt((x - b.xE) * (x - b.xE) + (y - b.yE) * (y - b.yE));
    const long double rM = std::sqrt((x - b.xM) * (x - b.xM) + (y - b.yM) * (y - b.yM));
    return Vec3{((b.xE - start.X) * kEarthGm) / (rE * rE * rE) +
                    ((b.xM - start.X) * kMoonGm) / (rM * rM * rM),
                ((b.yE - start.Y) * kEarthGm) / (rE * rE * rE) +
                    ((b.yM - start.Y) * kMoonGm) / (rM * rM * rM),
                0};
  };
  const auto plus = [](const Vec3& v, long double f, const Vec3& w) {
    return Vec3{v.x + f * w.x, v.y + f * w.y, v.z + f * w.z};
  };
  const auto combine = [dt](long double k1, long double k2, long double k3, long double k4,
                            long double base) {
    return ((2 * k2 + k1 + 2 * k3 + k4) * static_cast<long double>(dt)) / 6 + base;
  };
  const Vec3 p{start.X, start.Y, start.Z};
  const Vec3 v{start.VX, start.VY, start.VZ};
  const auto t = static_cast<long double>(dt);
  s.u1 = v;
  s.a1 = pull(p.x, p.y);
  s.u2 = plus(v, h, s.a1);
  s.stage = plus(p, h, s.u1);
  s.a2 = pull(s.stage.x, s.stage.y);
  s.u3 = plus(v, h, s.a2);
  s.stage = plus(p, h, s.u2);
  s.a3 = pull(s.stage.x, s.stage.y);
  s.u4 = plus(v, t, s.a3);
  s.stage = plus(p, t, s.u3);
  s.a4 = pull(s.stage.x, s.stage.y);
  probe.X = combine(s.u1.x, s.u2.x, s.u3.x, s.u4.x, p.x);
  probe.Y = combine(s.u1.y, s.u2.y, s.u3.y, s.u4.y, p.y);
  probe.Z = combine(s.u1.z, s.u2.z, s.u3.z, s.u4.z, p.z);
  probe.VX = combine(s.a1.x, s.a2.x, s.a3.x, s.a4.x, v.x);
  probe.VY = combine(s.a1.y, s.a2.y, s.a3.y, s.a4.y, v.y);
  probe.VZ = combine(s.a1.z, s.a2.z, s.a3.z, s.a4.z, v.z);
}

// Bit for bit, signs of zeros included.
void ExpectSame(const Vec3& a, const Vec3& b, const char* what) {
  for (const auto& [x, y] : {std::pair{a.x, b.x}, std::pair{a.y, b.y}, std::pair{a.z, b.z}}) {
    EXPECT_TRUE(x == y && std::signbit(x) == std::signbit(y)) << what << ": " << x << " " << y;
  }
}

struct ReferenceCase {
  const char* name;
  long double z, vz;  // added to the default start state
  friend void PrintTo(const ReferenceCase& c, std::ostream* os) { *os << c.name; }
};

class StepMatchesTheModelTest : public testing::TestWithParam<ReferenceCase> {
 protected:
  // The default start state with the case's out-of-plane values.
  static ProbeState Start(const PhysicalConstants& c) {
    ProbeState p;
    StartState(c, 3.088L, DegToRad(226), p);
    p.Z = GetParam().z;
    p.VZ = GetParam().vz;
    return p;
  }
};

// The step's arithmetic is arranged for speed; every value must still be the model's own.
TEST_P(StepMatchesTheModelTest, ValueForValueOverAFlightStretch) {
  const PhysicalConstants c = InitConstants();
  ProbeState fast = Start(c);
  ProbeState model = fast;
  StageValues sf, sm;
  for (std::int32_t t = 0; t < 300 * 16; t += 16) {
    const EarthMoonState bodies = EarthMoonPosition(c, t);
    RungeKuttaStep(bodies, 16, 8, fast, sf);
    ReferenceStep(bodies, 16, 8, model, sm);
    ExpectSame({fast.X, fast.Y, fast.Z}, {model.X, model.Y, model.Z}, "position");
    ExpectSame({fast.VX, fast.VY, fast.VZ}, {model.VX, model.VY, model.VZ}, "velocity");
    ExpectSame(sf.u1, sm.u1, "u1");
    ExpectSame(sf.u2, sm.u2, "u2");
    ExpectSame(sf.u3, sm.u3, "u3");
    ExpectSame(sf.u4, sm.u4, "u4");
    ExpectSame(sf.a1, sm.a1, "a1");
    ExpectSame(sf.a2, sm.a2, "a2");
    ExpectSame(sf.a3, sm.a3, "a3");
    ExpectSame(sf.a4, sm.a4, "a4");
    ExpectSame(sf.stage, sm.stage, "stage");
    if (testing::Test::HasFailure())
      FAIL() << "at t = " << t;
  }
}

INSTANTIATE_TEST_SUITE_P(Table, StepMatchesTheModelTest,
                         testing::Values(ReferenceCase{"InThePlane", 0, 0},
                                         ReferenceCase{"NegativeZeros", -0.0L, -0.0L},
                                         ReferenceCase{"OutOfThePlane", 500, -0.25L}),
                         [](const auto& param) { return std::string(param.param.name); });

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

struct StepFaultCase {
  const char* name;
  EarthMoonState bodies;
  ProbeState start;
  bool strayFlag;  // invalid operation raised in the x87 unit by other code before the step
  bool stepThrows;
  std::optional<FloatingPointError::Kind> ratioFault;
  friend void PrintTo(const StepFaultCase& c, std::ostream* os) { *os << c.name; }
};

class StepWithRatioTest : public testing::TestWithParam<StepFaultCase> {};

// StepWithRatio tells a fault of the ratio from one of the step and from a stray flag.
TEST_P(StepWithRatioTest, FaultComesFromWhereItWasRaised) {
  const StepFaultCase& c = GetParam();
  ProbeState p = c.start;
  if (c.strayFlag) {
    volatile long double zero = 0;
    volatile long double notANumber = zero / zero;  // extended arithmetic: the x87 flag
    (void)notANumber;
  }
  if (c.stepThrows) {
    EXPECT_THROW(StepWithRatio(c.bodies, 16, 8, p), FloatingPointError);
  } else {
    const StepRatioResult r = StepWithRatio(c.bodies, 16, 8, p);
    EXPECT_EQ(r.fault, c.ratioFault);
    EXPECT_NE(p.Y, c.start.Y);  // the step was taken
  }
  EXPECT_NO_THROW(ThrowOnFloatingPointFault());  // no flag left behind
}

EarthMoonState Bodies(long double xE, long double xM, long double yM) {
  EarthMoonState b;
  b.xE = xE;
  b.xM = xM;
  b.yM = yM;
  return b;
}

ProbeState Probe(long double x, long double y, long double vx) {
  ProbeState p;
  p.X = x;
  p.Y = y;
  p.VX = vx;
  return p;
}

INSTANTIATE_TEST_SUITE_P(
    Table, StepWithRatioTest,
    testing::Values(
        // Both bodies straight below the probe: every x acceleration is exactly 0, so the step
        // is fine and q = 0 / 0.
        StepFaultCase{"RatioZeroByZero", Bodies(-4000, -4000, -5000), Probe(-4000, 1000, 0), false,
                      false, FloatingPointError::Kind::Invalid},
        // The second stage position P + h·u1 lands exactly on the Earth's centre.
        StepFaultCase{"StepOnTheEarthsCentre", Bodies(-4000, 380000, 0), Probe(-4008, 0, 1), false,
                      true, std::nullopt},
        StepFaultCase{"StrayFlagIsNotTheSteps", Bodies(-4000, 380000, 0), Probe(-4000, 1000, 1),
                      true, false, std::nullopt},
        StepFaultCase{"NoFault", Bodies(-4000, 380000, 0), Probe(-4000, 1000, 1), false, false,
                      std::nullopt}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

// Without faults StepWithRatio, which keeps no stage values, is RungeKuttaStep and the ratio of
// its stage values bit for bit, also out of the plane: with the run's 16-second step, whose
// sizes it writes in as constants, and with another (the finer check's 8 seconds).
TEST_P(StepMatchesTheModelTest, StepWithRatioIsStepThenRatio) {
  const PhysicalConstants c = InitConstants();
  for (const std::int32_t dt : {16, 8}) {
    const auto h = static_cast<long double>(dt / 2);
    ProbeState a = Start(c);
    ProbeState b = a;
    StageValues sb;
    for (std::int32_t t = 0; t < 300 * dt; t += dt) {
      const EarthMoonState now = EarthMoonPosition(c, t);
      const StepRatioResult ra = StepWithRatio(now, dt, h, a);
      RungeKuttaStep(now, dt, h, b, sb);
      EXPECT_FALSE(ra.fault);
      const long double qb = StepRatioValue(sb);
      EXPECT_TRUE(ra.q == qb) << ra.q << " " << qb;
      ExpectSame({a.X, a.Y, a.Z}, {b.X, b.Y, b.Z}, "position");
      ExpectSame({a.VX, a.VY, a.VZ}, {b.VX, b.VY, b.VZ}, "velocity");
      if (testing::Test::HasFailure())
        FAIL() << "dt = " << dt << " at t = " << t;
    }
  }
}

struct FlagCase {
  const char* name;
  int raised;
  FloatingPointError::Kind kind;
  const char* message;
  friend void PrintTo(const FlagCase& c, std::ostream* os) { *os << c.name; }
};

class FaultPriorityTest : public testing::TestWithParam<FlagCase> {};

// Division by zero before invalid operation before overflow, each with the system's message.
TEST_P(FaultPriorityTest, FirstRaisedFlagNamesTheFault) {
  std::feraiseexcept(GetParam().raised);
  try {
    ThrowOnFloatingPointFault();
    FAIL() << "no fault";
  } catch (const FloatingPointError& e) {
    EXPECT_EQ(e.kind(), GetParam().kind);
    EXPECT_STREQ(e.what(), GetParam().message);
  }
  EXPECT_FALSE(TakeFloatingPointFault().has_value());  // taken and cleared
}

INSTANTIATE_TEST_SUITE_P(
    Table, FaultPriorityTest,
    testing::Values(FlagCase{"Overflow", FE_OVERFLOW, FloatingPointError::Kind::Overflow,
                             "Floating point overflow"},
                    FlagCase{"Invalid", FE_INVALID, FloatingPointError::Kind::Invalid,
                             "Invalid floating point operation"},
                    FlagCase{"InvalidAndOverflow", FE_INVALID | FE_OVERFLOW,
                             FloatingPointError::Kind::Invalid, "Invalid floating point operation"},
                    FlagCase{"All", FE_DIVBYZERO | FE_INVALID | FE_OVERFLOW,
                             FloatingPointError::Kind::DivisionByZero,
                             "Floating point division by zero"}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

// The ratio's division raises its flag where the flags are read, also when inlined.
TEST(StepRatioValue, ZeroDenominatorRaisesInvalid) {
  StageValues s;  // a1 = 0, so u2 − u1 = 0
  ClearFloatingPointFaults();
  const long double q = StepRatioValue(s);
  SettleBeforeFlagTest(q);
  EXPECT_EQ(TakeFloatingPointFault(), FloatingPointError::Kind::Invalid);
}

TEST(RungeKuttaStep, ZStaysZeroAndFlagsDoNotLeak) {
  const PhysicalConstants c = InitConstants();
  ProbeState p;
  StartState(c, 3.088L, DegToRad(226), p);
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
