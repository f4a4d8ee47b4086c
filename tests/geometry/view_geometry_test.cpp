#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "flight/constants.hpp"
#include "flight/earth_moon.hpp"
#include "flight/fp_fault.hpp"
#include "geometry/view_geometry.hpp"

namespace orvask {
namespace {

TEST(RoundHalfEven, HalvesGoToTheEvenNeighbour) {
  const struct {
    long double r;
    std::int64_t expected;
  } cases[] = {{62.5L, 62},
               {63.5L, 64},
               {-0.5L, 0},
               {0.5L, 0},
               {1.5L, 2},
               {-1.5L, -2},
               {-2.5L, -2},
               {2.4999999L, 2},
               {2.5000001L, 3},
               {-7.6L, -8},
               {1e18L, 1000000000000000000}};
  for (const auto& c : cases)
    EXPECT_EQ(RoundHalfEven(c.r), c.expected) << double(c.r);
}

TEST(RoundHalfEven, NonFiniteAndOutOfRangeAreInvalid) {
  for (const long double r :
       {std::numeric_limits<long double>::quiet_NaN(), std::numeric_limits<long double>::infinity(),
        -std::numeric_limits<long double>::infinity(), 1e19L, -1e19L, 9223372036854775808.0L,
        -9223372036854775809.0L}) {
    EXPECT_THROW(RoundHalfEven(r), FloatingPointError) << static_cast<double>(r);
  }
  // The range's ends inside it: -2^63 exactly, and the largest value below 2^63.
  EXPECT_EQ(RoundHalfEven(-9223372036854775808.0L), std::numeric_limits<std::int64_t>::min());
  EXPECT_EQ(RoundHalfEven(9223372036854775807.0L), std::numeric_limits<std::int64_t>::max());
}

TEST(RoundToPixel, KeepsTheLow32Bits) {
  EXPECT_EQ(RoundToPixel(4294967296.0L + 5), 5);
  EXPECT_EQ(RoundToPixel(-1), -1);
}

TEST(ViewGeometry, FixedPoints) {
  const PhysicalConstants c = InitConstants();
  const EarthMoonState s = EarthMoonPosition(c, 0);
  EXPECT_EQ(TransferPoint(0, 0), (Pixel{100, 700}));
  EXPECT_EQ(EarthViewPoint(0, 0, kEarthViewScale), (Pixel{250, 250}));
  EXPECT_EQ(TransferPoint(s.xM, s.yM), (Pixel{696, 700}));
  EXPECT_EQ(TransferPoint(s.xE, s.yE), (Pixel{93, 700}));
  EXPECT_EQ(EarthViewPoint(s.xE, s.yE, kEarthViewScale), (Pixel{204, 250}));
  // Four Earth radii to the right is just outside the 500-pixel view.
  EXPECT_EQ(EarthViewPoint(4 * kEarthRadius, 0, kEarthViewScale).x, 500);
  EXPECT_EQ(RoundHalfEven(kEarthViewScale * 1.0L), 62);
  EXPECT_EQ(MoonViewPoint(s.xM, s.yM, s.xM, s.yM), (Pixel{350, 350}));
  EXPECT_EQ(MoonViewPoint(s.xM + 5 * kEarthRadius, s.yM + 5 * kEarthRadius, s.xM, s.yM),
            (Pixel{525, 175}));
  EXPECT_EQ(TransferPolar(0, 596), (Pixel{696, 700}));
  EXPECT_EQ(TransferPolar(kPi / 2, 100), (Pixel{100, 600}));
}

}  // namespace
}  // namespace orvask
