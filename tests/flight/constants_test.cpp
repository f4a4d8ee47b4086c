#include <gtest/gtest.h>

#include <ostream>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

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

bool SameState(const EarthMoonState& a, const EarthMoonState& b) {
  return SameBits(a.theta, b.theta) && SameBits(a.xM, b.xM) && SameBits(a.yM, b.yM) &&
         SameBits(a.xE, b.xE) && SameBits(a.yE, b.yE);
}

struct FillCase {
  const char* name;
  int helpers;   // started before reading
  int readers;   // threads reading every entry at once
  bool fillAll;  // FillAll before reading
  friend void PrintTo(const FillCase& c, std::ostream* os) { *os << c.name; }
};

class EarthMoonMemoTest : public testing::TestWithParam<FillCase> {};

// However the entries get filled — by the reader, by helpers racing it, by several readers at
// once — each is the very result of EarthMoonPosition, over all fifteen days.
TEST_P(EarthMoonMemoTest, BitIdenticalToDirectEvaluation) {
  const FillCase& f = GetParam();
  const PhysicalConstants c = InitConstants();
  EarthMoonMemo memo(c);
  memo.StartFilling(f.helpers);
  if (f.fillAll) {
    memo.FillAll();
    EXPECT_TRUE(memo.IsFilled(EarthMoonMemo::kMaxTime));
  }
  std::atomic<int> wrong{0};
  const auto readAll = [&] {
    for (int pass = 0; pass < 2; ++pass) {  // filling, then reusing
      for (std::int32_t t = 0; t <= EarthMoonMemo::kMaxTime; t += 16) {
        if (!SameState(memo.At(t), EarthMoonPosition(c, static_cast<long double>(t))))
          ++wrong;
      }
    }
  };
  std::vector<std::thread> readers;
  for (int i = 1; i < f.readers; ++i)
    readers.emplace_back(readAll);
  readAll();
  for (std::thread& r : readers)
    r.join();
  EXPECT_EQ(wrong.load(), 0);
  for (std::int32_t t = 0; t <= EarthMoonMemo::kMaxTime; t += 16 * EarthMoonMemo::kBlockEntries)
    EXPECT_TRUE(memo.IsFilled(t)) << t;
}

INSTANTIATE_TEST_SUITE_P(Table, EarthMoonMemoTest,
                         testing::Values(FillCase{"ByTheReader", 0, 1, false},
                                         FillCase{"HelpersAhead", 3, 1, false},
                                         FillCase{"FilledFirst", 2, 1, true},
                                         FillCase{"FilledFirstAlone", 0, 1, true},
                                         FillCase{"ManyReaders", 2, 4, false}),
                         [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

TEST(EarthMoonMemo, OffGridTimesAreEvaluatedDirectly) {
  const PhysicalConstants c = InitConstants();
  EarthMoonMemo memo(c);
  for (const std::int32_t t : {-16, 5, 1000001, EarthMoonMemo::kMaxTime + 16}) {
    EXPECT_TRUE(SameState(memo.At(t), EarthMoonPosition(c, static_cast<long double>(t)))) << t;
  }
  EXPECT_FALSE(memo.IsFilled(0));
}

TEST(EarthMoonMemo, StoppedHelpersLeaveNoHalfFilledBlock) {
  // Destroyed while the helpers fill: every block they took is finished first (ThreadSanitizer
  // and AddressSanitizer watch this).
  for (int i = 0; i < 5; ++i) {
    EarthMoonMemo memo(InitConstants());
    memo.StartFilling(3);
  }
}

}  // namespace
}  // namespace orvask
