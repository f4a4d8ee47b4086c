#include <gtest/gtest.h>

#include <ostream>

#include <algorithm>
#include <atomic>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include <cmath>
#include <cstring>

#include "flight/constants.hpp"
#include "flight/earth_moon.hpp"
#include "flight/earth_moon_table.hpp"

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

// The two bodies turn about their centre of mass at the origin, their centres the fixed
// distance apart, at every moment of a month.
TEST(EarthMoonPosition, BodiesCircleTheirCentreOfMass) {
  const PhysicalConstants c = InitConstants();
  for (long double day = 0; day <= 30; day += 0.75L) {
    const EarthMoonState s = EarthMoonPosition(c, day * 86400);
    EXPECT_NEAR(std::hypot(s.xM - s.xE, s.yM - s.yE), kEarthMoonDistance, 1e-9L) << day;
    // Masses Earth : Moon = kMassRatio : 1.
    EXPECT_NEAR(kMassRatio * s.xE + s.xM, 0, 1e-9L) << day;
    EXPECT_NEAR(kMassRatio * s.yE + s.yM, 0, 1e-9L) << day;
  }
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

// A table that cannot pass the memo's check: the entries are then computed.
const std::span<const unsigned char> kNoTable;

struct FillCase {
  const char* name;
  int helpers;   // started before reading
  int readers;   // threads reading every entry at once
  bool fillAll;  // FillAll before reading
  bool table;    // the build's table, else computed entries
  friend void PrintTo(const FillCase& c, std::ostream* os) { *os << c.name; }
};

class EarthMoonMemoTest : public testing::TestWithParam<FillCase> {};

// However the entries get filled — by the reader, by helpers racing it, by several readers at
// once — each is the very result of EarthMoonPosition, over all fifteen days.
TEST_P(EarthMoonMemoTest, BitIdenticalToDirectEvaluation) {
  const FillCase& f = GetParam();
  const PhysicalConstants c = InitConstants();
  EarthMoonMemo memo(c, f.table ? EarthMoonTableBytes() : kNoTable);
  EXPECT_EQ(memo.UsesTable(), f.table);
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
                         testing::Values(FillCase{"ByTheReader", 0, 1, false, false},
                                         FillCase{"HelpersAhead", 3, 1, false, false},
                                         FillCase{"FilledFirst", 2, 1, true, false},
                                         FillCase{"FilledFirstAlone", 0, 1, true, false},
                                         FillCase{"ManyReaders", 2, 4, false, false},
                                         FillCase{"FromTheTable", 0, 1, false, true},
                                         FillCase{"FromTheTableMany", 2, 4, true, true}),
                         [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

TEST(EarthMoonMemo, OffGridTimesAreEvaluatedDirectly) {
  const PhysicalConstants c = InitConstants();
  for (const bool table : {false, true}) {
    EarthMoonMemo memo(c, table ? EarthMoonTableBytes() : kNoTable);
    for (const std::int32_t t : {-16, 5, 1000001, EarthMoonMemo::kMaxTime + 16}) {
      EXPECT_TRUE(SameState(memo.At(t), EarthMoonPosition(c, static_cast<long double>(t)))) << t;
    }
    EXPECT_EQ(memo.IsFilled(0), table);
  }
}

// A table that does not match what this process computes is refused, and the entries are
// computed instead; only the build's table with the program's constants passes.
struct TableCase {
  const char* name;
  std::size_t changedByte;  // byte flipped in a copy of the table, or npos
  std::size_t length;       // bytes of the table kept
  bool otherConstants;      // the memo's ω one unit in the last place off
  bool accepted;
  friend void PrintTo(const TableCase& c, std::ostream* os) { *os << c.name; }
};

constexpr std::size_t kNoChange = std::string::npos;
const std::size_t kTableLength = EarthMoonTableBytes().size();

class EarthMoonTableTest : public testing::TestWithParam<TableCase> {};

TEST_P(EarthMoonTableTest, UsedOnlyWhereItMatches) {
  const TableCase& tc = GetParam();
  PhysicalConstants c = InitConstants();
  if (tc.otherConstants)
    c.omega = std::nextafter(c.omega, 1.0L);
  std::vector<unsigned char> table(EarthMoonTableBytes().begin(), EarthMoonTableBytes().end());
  if (tc.changedByte != kNoChange)
    table[tc.changedByte] ^= 1;
  table.resize(tc.length);
  EarthMoonMemo memo(c, table);
  EXPECT_EQ(memo.UsesTable(), tc.accepted);
  for (const std::int32_t t : {0, 1283 * 16, 16 * 40000, EarthMoonMemo::kMaxTime}) {
    EXPECT_TRUE(SameState(memo.At(t), EarthMoonPosition(c, static_cast<long double>(t)))) << t;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, EarthMoonTableTest,
    testing::Values(
        TableCase{"TheBuilds", kNoChange, kTableLength, false, true},
        TableCase{"OtherConstants", kNoChange, kTableLength, true, false},
        TableCase{"FirstEntryChanged", 0, kTableLength, false, false},
        // A sampled entry's yE: the lowest mantissa bit of entry 1283.
        TableCase{"SampledEntryChanged", 1283 * kTableEntryBytes + 30, kTableLength, false, false},
        TableCase{"LastEntryChanged", kTableLength - 1, kTableLength, false, false},
        TableCase{"Shortened", kNoChange, kTableLength - kTableEntryBytes, false, false},
        TableCase{"Empty", kNoChange, 0, false, false}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

// Without a table the helpers fill only the flight's blocks; a longer flight has them go on.
TEST(EarthMoonMemo, HelpersFillAsFarAsTheFlightGoes) {
  const PhysicalConstants c = InitConstants();
  EarthMoonMemo memo(c, kNoTable);
  constexpr std::int32_t kBlockTime = EarthMoonMemo::kBlockEntries * EarthMoonMemo::kSpacing;
  const auto filledBlocks = [&] {
    std::int32_t n = 0;
    for (std::int32_t t = 0; t <= EarthMoonMemo::kMaxTime; t += kBlockTime)
      n += memo.IsFilled(t) ? 1 : 0;
    return n;
  };
  memo.StartFilling(3, 86400);
  memo.WaitForHelpers();
  EXPECT_EQ(filledBlocks(), 86400 / kBlockTime + 1);
  memo.StartFilling(3, 5 * 86400);
  memo.WaitForHelpers();
  EXPECT_EQ(filledBlocks(), 5 * 86400 / kBlockTime + 1);
  for (std::int32_t t = 0; t <= 5 * 86400; t += 16) {
    ASSERT_TRUE(SameState(memo.At(t), EarthMoonPosition(c, static_cast<long double>(t)))) << t;
  }
}

// Stopped while they fill, the helpers finish the blocks they took, which they take in time
// order: the filled blocks are the first ones, each with the very positions, and the rest are
// left to the readers.
TEST(EarthMoonMemo, StoppedHelpersLeaveNoHalfFilledBlock) {
  const PhysicalConstants c = InitConstants();
  constexpr std::int32_t kBlockTime = EarthMoonMemo::kBlockEntries * EarthMoonMemo::kSpacing;
  for (int i = 0; i < 5; ++i) {
    EarthMoonMemo memo(c, kNoTable);
    memo.StartFilling(3);
    while (!memo.IsFilled(0)) {
    }
    memo.StopHelpers();
    std::int32_t filled = 0;
    while (filled <= EarthMoonMemo::kMaxTime && memo.IsFilled(filled))
      filled += kBlockTime;
    for (std::int32_t t = filled; t <= EarthMoonMemo::kMaxTime; t += kBlockTime)
      EXPECT_FALSE(memo.IsFilled(t)) << "a filled block after an empty one at " << t;
    for (std::int32_t t = 0; t < std::min(filled, EarthMoonMemo::kMaxTime + 1); t += 16)
      ASSERT_TRUE(SameState(memo.At(t), EarthMoonPosition(c, static_cast<long double>(t)))) << t;
    memo.FillAll();  // a block taken and left unfilled would hold this up for good
    EXPECT_TRUE(memo.IsFilled(EarthMoonMemo::kMaxTime));
  }
}

}  // namespace
}  // namespace orvask
