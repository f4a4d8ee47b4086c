/*
 * Checks how extended-precision values become integers and how flight coordinates become pixels.
 * The rounding functions come first, since the pixel expectations further down rest on their
 * half-to-even rule. After some fixed points of the views, each fast coordinate function is
 * compared with its exact counterpart through one table of function pointers. One comparison walks
 * through neighbouring floating-point values around ties, and the other samples many magnitudes
 * and also compares faults.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <random>
#include <string>

#include "flight/constants.hpp"
#include "flight/earth_moon.hpp"
#include "flight/fp_fault.hpp"
#include "geometry/view_geometry.hpp"

namespace orvask {
namespace {

// Positive and negative halves with even and odd neighbours rule out rounding up, down or away
// from zero. The values just beside 2.5 show that the even rule applies to exact ties alone.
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
  // The last two values lie one step outside the signed 64-bit range. -9223372036854775809 needs a
  // 64-bit significand; in a plain double it would become -2^63, which is in range and must not
  // throw.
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

// 2^32 + 5 leaves 5 in the low half, and -1 has all bits set, so its low half is again -1.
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
  // Five radii at 35 pixels each are 175 pixels: 350 + 175 = 525 across, and 350 - 175 = 175 down,
  // because y grows upwards in space and downwards on the screen.
  EXPECT_EQ(MoonViewPoint(s.xM + 5 * kEarthRadius, s.yM + 5 * kEarthRadius, s.xM, s.yM),
            (Pixel{525, 175}));
  // The radius is given in pixels from (100, 700): angle 0 adds 596 to x, and a quarter turn takes
  // 100 off y.
  EXPECT_EQ(TransferPolar(0, 596), (Pixel{696, 700}));
  EXPECT_EQ(TransferPolar(kPi / 2, 100), (Pixel{100, 600}));
}

// The cheap pixel decisions against the exact expressions: every input within 256 units in the
// last place of a rounding tie of the exact expression, at ties over the whole trusted range
// (|value| < 2^31) and just beyond it.
struct MappingCase {
  const char* name;
  std::int32_t (*decided)(long double);
  std::int32_t (*exact)(long double);
  long double (*value)(long double);     // the exact expression before rounding
  // Inverse of value, but only up to rounding, which is why the tie test searches a neighbourhood.
  // For Transfer, 100.5 gives kEarthRadius / 20.
  long double (*tieInput)(long double);  // an input whose value is about the given one
  friend void PrintTo(const MappingCase& c, std::ostream* os) { *os << c.name; }
};

class DecidedPixelTest : public testing::TestWithParam<MappingCase> {};

TEST_P(DecidedPixelTest, SameAsTheExactExpressionAtTies) {
  const MappingCase& m = GetParam();
  constexpr long double kInf = std::numeric_limits<long double>::infinity();
  int ties = 0;  // inputs whose value is exactly a half
  // Even and odd n make the tie go down in some cases and up in others: 99.5 and 100.5 both round
  // to 100.
  for (const long double n :
       {-2147483649.0L, -2147483648.0L, -1073741824.0L, -5000000.0L,   -123457.0L,   -1001.0L,
        -3.0L,          -1.0L,          0.0L,           1.0L,          2.0L,         7.0L,
        99.0L,          100.0L,         349.0L,         350.0L,        799.0L,       12345.0L,
        987654.0L,      536870912.0L,   2147483646.0L,  2147483647.0L, 4294967296.0L}) {
    long double x = m.tieInput(n + 0.5L);
    // Starts 256 representable values below the estimate. The loop after it covers 513 inputs with
    // the estimate in the middle, so i - 256 in the message is the signed distance from it.
    for (int i = 0; i < 256; ++i)
      x = std::nextafter(x, -kInf);
    for (int i = 0; i <= 512; ++i, x = std::nextafter(x, kInf)) {
      ASSERT_EQ(m.decided(x), m.exact(x))
          << "value " << static_cast<double>(m.value(x)) << ", " << i - 256 << " ulp";
      if (m.value(x) == n + 0.5L)
        ++ties;
    }
  }
  // Without this the walk could miss every exact half and the comparison would still pass.
  EXPECT_GT(ties, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Mappings, DecidedPixelTest,
    testing::Values(MappingCase{"Transfer", TransferCoordinate, TransferCoordinateExact,
                                [](long double x) { return x * 10 / kEarthRadius + 100; },
                                [](long double v) { return (v - 100) * kEarthRadius / 10; }},
                    MappingCase{"MoonX", MoonViewX, MoonViewXExact,
                                [](long double d) { return d * 35 / kEarthRadius + 350; },
                                [](long double v) { return (v - 350) * kEarthRadius / 35; }},
                    MappingCase{"MoonY", MoonViewY, MoonViewYExact,
                                [](long double d) { return 350 - d * 35 / kEarthRadius; },
                                [](long double v) { return (350 - v) * kEarthRadius / 35; }}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

// Far from ties too, and where the exact expression cannot be rounded: the same pixel or the
// same fault.
TEST_P(DecidedPixelTest, SameAsTheExactExpressionEverywhere) {
  const MappingCase& m = GetParam();
  std::mt19937_64 random(25);
  // Drawing the exponent evenly gives each decade from 1e-6 to 1e24 the same weight. The largest
  // inputs map to values beyond 64 bits, so the faulting branch is exercised too.
  std::uniform_real_distribution<double> exponent(-6, 24);
  for (int i = 0; i < 200000; ++i) {
    const long double magnitude = std::pow(10.0L, static_cast<long double>(exponent(random)));
    const long double x = (i % 2 == 0 ? 1 : -1) * magnitude;
    // The exact function's outcome, pixel or fault, is the expectation. The fault's kind is not
    // compared.
    bool exactFaults = false;
    std::int32_t exact = 0;
    try {
      exact = m.exact(x);
    } catch (const FloatingPointError&) {
      exactFaults = true;
    }
    if (exactFaults) {
      EXPECT_THROW(m.decided(x), FloatingPointError) << static_cast<double>(x);
    } else {
      ASSERT_EQ(m.decided(x), exact) << static_cast<double>(x);
    }
  }
  // NaN makes ordered comparisons false, so a range check has to be written to reject it and not
  // let it through.
  for (const long double x : {std::numeric_limits<long double>::quiet_NaN(), kEarthRadius * 1e300L})
    EXPECT_THROW(m.decided(x), FloatingPointError);
}

}  // namespace
}  // namespace orvask
