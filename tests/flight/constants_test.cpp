#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "flight/constants.hpp"
#include "flight/earth_moon.hpp"

namespace orvask {
namespace {

TEST(Constants, PiIsTheTruncatedExtendedValue) {
  // Mantissa C90FDAA22168C234, binary exponent 1; the nearest extended value is one ulp above.
  EXPECT_EQ(std::ldexp(kPi, 62), 0xC90FDAA22168C234p0L);
  EXPECT_LT(kPi, 3.14159265358979323846264338327950288L);
  EXPECT_EQ(std::nextafter(kPi, 4.0L), 0xC90FDAA22168C235p-62L);
}

TEST(Constants, DerivedQuantities) {
  const PhysicalConstants c = InitConstants();
  EXPECT_NEAR(c.omega, 2.6617e-6L, 1e-10L);
  EXPECT_NEAR(RadToDeg(c.omega) * 86400, 13.1764L, 1e-4L);
  EXPECT_NEAR(c.circularSpeed, 7.8004L, 1e-4L);
  EXPECT_NEAR(c.moonDistance, 379729.3L, 0.1L);
  EXPECT_EQ(c.earthDistance, kEarthMoonDistance - c.moonDistance);
  EXPECT_NEAR(c.earthDistance, 4670.68L, 0.01L);
  EXPECT_NEAR(c.equilibrium, 54.31L, 0.01L);
  // Between Earth and Moon, about 90 % of the way.
  EXPECT_NEAR(c.equilibrium / (kEarthMoonDistance / kEarthRadius), 0.90L, 0.01L);
}

TEST(EarthMoonPosition, AtStartMoonOnPositiveAxis) {
  const PhysicalConstants c = InitConstants();
  const EarthMoonState s = EarthMoonPosition(c, 0);
  EXPECT_EQ(s.xM, c.moonDistance);
  EXPECT_EQ(s.yM, 0);
  EXPECT_EQ(s.xE, -c.earthDistance);
  // sin of the stored π is not 0: the Earth is a hair off the axis.
  EXPECT_NE(s.yE, 0);
  EXPECT_LT(std::fabs(s.yE), 1e-14L);
}

TEST(EarthMoonPosition, TurnsCounterClockwise) {
  const PhysicalConstants c = InitConstants();
  const EarthMoonState day = EarthMoonPosition(c, 86400);
  EXPECT_NEAR(RadToDeg(std::atan2(day.yM, day.xM)), 13.1764L, 1e-4L);
  EXPECT_NEAR(RadToDeg(std::atan2(-day.yE, -day.xE)), 13.1764L, 1e-4L);
  const EarthMoonState month = EarthMoonPosition(c, kSiderealMonth * 86400);
  EXPECT_NEAR(month.xM, c.moonDistance, 1e-6L);
  EXPECT_NEAR(month.yM, 0, 1e-6L);
}

bool SameBits(long double a, long double b) {
  return std::memcmp(&a, &b, 10) == 0;
}

TEST(EarthMoonMemo, BitIdenticalToDirectEvaluationOverFifteenDays) {
  const PhysicalConstants c = InitConstants();
  EarthMoonMemo memo;
  for (int pass = 0; pass < 2; ++pass) {  // filling, then reusing
    for (std::int32_t t = 0; t <= EarthMoonMemo::kMaxTime; t += 16) {
      const EarthMoonState d = EarthMoonPosition(c, static_cast<long double>(t));
      const EarthMoonState m = memo.At(c, t);
      ASSERT_TRUE(SameBits(d.theta, m.theta) && SameBits(d.xM, m.xM) && SameBits(d.yM, m.yM) &&
                  SameBits(d.xE, m.xE) && SameBits(d.yE, m.yE))
          << "t = " << t << ", pass " << pass;
    }
  }
  EXPECT_EQ(memo.size(), static_cast<std::size_t>(EarthMoonMemo::kMaxTime / 16 + 1));
}

TEST(EarthMoonMemo, OffGridTimesAreEvaluatedDirectly) {
  const PhysicalConstants c = InitConstants();
  EarthMoonMemo memo;
  for (const std::int32_t t : {-16, 5, 1000001, EarthMoonMemo::kMaxTime + 16}) {
    const EarthMoonState d = EarthMoonPosition(c, static_cast<long double>(t));
    EXPECT_TRUE(SameBits(memo.At(c, t).xM, d.xM) && SameBits(memo.At(c, t).yE, d.yE)) << t;
  }
  EXPECT_EQ(memo.size(), 0u);
}

}  // namespace
}  // namespace orvask
