/*
 * Checks how a FROM:TO:STEP text becomes an axis of exact decimal values, and how two axes form a
 * numbered grid. Axis cases run from tables: accepted texts are compared by count, end values and
 * normalised spec, refused ones by the error's wording. The remaining tests check that shards tile
 * the index range and that a grid index and its cell convert into each other.
 */
#include "sweep/sweep_grid.hpp"

#include <gtest/gtest.h>

#include <ostream>

#include <set>
#include <stdexcept>
#include <string>

#include <cstring>

#include "run/number_text.hpp"

namespace orvask {
namespace {

struct AxisCase {
  const char* text;
  std::int64_t count;
  const char* first;
  const char* last;
  // The normalised form: points for commas, equal decimals in all three parts, and TO replaced by
  // the last value reached.
  const char* spec;
  friend void PrintTo(const AxisCase& c, std::ostream* os) { *os << c.text; }
};

class GridAxisTest : public testing::TestWithParam<AxisCase> {};

// The values are exact decimal texts whatever binary rounding would do to FROM + i·STEP.
TEST_P(GridAxisTest, ValuesAreDecimalTexts) {
  const AxisCase& c = GetParam();
  const GridAxis a = ParseGridAxis("--speed", c.text, Field::StartGeschw);
  EXPECT_EQ(a.count, c.count);
  EXPECT_EQ(a.Text(0), c.first);
  EXPECT_EQ(a.Text(a.count - 1), c.last);
  EXPECT_EQ(a.Spec(), c.spec);
}

// The finest part sets the decimals of all values. A TO that is off the step is not reached:
// 3.0:3.1:0.03 gives 3.00, 3.03, 3.06 and 3.09, since 3.12 would pass 3.10. A lone value is an
// axis of one, its step one unit of its last decimal.
INSTANTIATE_TEST_SUITE_P(
    Cases, GridAxisTest,
    testing::Values(AxisCase{"2.7:3.3:0.1", 7, "2.7", "3.3", "2.7:3.3:0.1"},
                    AxisCase{"3,0:3,1:0,01", 11, "3.00", "3.10", "3.00:3.10:0.01"},
                    AxisCase{"3.0:3.1:0.03", 4, "3.00", "3.09", "3.00:3.09:0.03"},
                    AxisCase{"3.088", 1, "3.088", "3.088", "3.088:3.088:0.001"},
                    AxisCase{"3.05:3.15:0.0025", 41, "3.0500", "3.1500", "3.0500:3.1500:0.0025"},
                    AxisCase{"3:3.3:0.3", 2, "3.0", "3.3", "3.0:3.3:0.3"},
                    AxisCase{"3.000000001:3.000000003:0.000000001", 3, "3.000000001", "3.000000003",
                             "3.000000001:3.000000003:0.000000001"}));

// Every value is the nearest extended value of its text, bit for bit, as a field reads it.
TEST(GridAxis, ValueIsItsTextRead) {
  for (const char* text : {"2.7:3.3:0.001", "0:360:0.1", "3.000000001:3.000000100:0.000000001",
                           "359.999999000:360:0.000000001", "0.000000001"}) {
    const GridAxis a = ParseGridAxis("--angle", text, 0, 360);
    for (std::int64_t i = 0; i < a.count; ++i) {
      const long double v = a.Value(i);
      const long double read = ParseReal(a.Text(i), ".");
      // Only the 10 bytes that hold an x87 extended value are compared; the rest of a long double
      // is padding with unspecified content.
      ASSERT_EQ(std::memcmp(&v, &read, 10), 0) << a.Text(i);
    }
  }
}

struct BadAxis {
  const char* text;
  const char* message;  // part of what() after the option's name
  // The quotes keep the empty text visible in a failure's output.
  friend void PrintTo(const BadAxis& c, std::ostream* os) { *os << '\'' << c.text << '\''; }
};

class BadGridAxisTest : public testing::TestWithParam<BadAxis> {};

TEST_P(BadGridAxisTest, NamesTheOptionAndWhy) {
  try {
    ParseGridAxis("--angle", GetParam().text, Field::StartWinkel);
    // Reached only if the parse returns; an exception of another type escapes the catch and fails
    // the test too.
    FAIL() << "accepted " << GetParam().text;
  } catch (const std::invalid_argument& e) {
    const std::string what = e.what();
    // Searching backwards from position 0 can match only there, so this is a prefix test.
    EXPECT_EQ(what.rfind("--angle: ", 0), 0u) << what;
    EXPECT_NE(what.find(GetParam().message), std::string::npos) << what;
  }
}

// The digit limit is reported ahead of the range: 100000000 is also above 360, yet its message is
// about digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadGridAxisTest,
    testing::Values(BadAxis{"350:370:5", "values from 0.0 to 360.0, got 370"},
                    BadAxis{"-5:10:5", "values from 0.0 to 360.0, got -5"},
                    BadAxis{"10:5:1", "TO is below FROM"}, BadAxis{"1:5:0", "greater than 0"},
                    BadAxis{"1:5", "FROM:TO:STEP"}, BadAxis{"1e2:200:1", "plain decimal"},
                    BadAxis{"1..2:3:1", "plain decimal"}, BadAxis{"", "plain decimal"},
                    // Found as a crafted command line: the units overflowed 64 bits and the
                    // axis wrapped round to 0–360.
                    BadAxis{"0:36028797018964328:10.000000000", "plain decimal"},
                    BadAxis{"0:100000000:0.000000001", "has too many digits with 9 decimals"},
                    BadAxis{"1.0000000001", "(at most 9 decimals)"},
                    BadAxis{"12345678901234567890", "plain decimal"},
                    BadAxis{"-999999999999999:0:0.5", "has too many digits with 1 decimals"}));

// The parts of a grid hold every index exactly once, in order, sizes within one of each other.
TEST(ShardRange, PartsCoverTheGridOnce) {
  for (const std::int64_t total : {1, 7, 25, 1600}) {
    // More parts than points must work too: 1 point in 40 parts leaves 39 empty. 25 points in 7
    // parts make four of 4 and three of 3.
    for (const int n : {1, 2, 3, 7, 40}) {
      std::int64_t next = 0;
      std::set<std::int64_t> sizes;
      for (int k = 1; k <= n; ++k) {
        const IndexRange r = ShardRange(total, k, n);
        // Starting where the previous part ended rules out both gaps and overlaps.
        EXPECT_EQ(r.begin, next) << total << ' ' << k << '/' << n;
        sizes.insert(r.end - r.begin);
        next = r.end;
      }
      EXPECT_EQ(next, total);
      // The set is ordered, so its ends are the smallest and largest size.
      EXPECT_LE(*sizes.rbegin() - *sizes.begin(), 1);
    }
  }
}

TEST(SweepGrid, SpeedOuterAngleInner) {
  const SweepGrid g{ParseGridAxis("--speed", "3.0:3.1:0.05", Field::StartGeschw),
                    ParseGridAxis("--angle", "220:221:0.5", Field::StartWinkel)};
  ASSERT_EQ(g.size(), 9);
  // With 3 angles per speed, 5 = 1 · 3 + 2: the second speed and the third angle.
  const GridPoint p = g.Point(5);
  EXPECT_EQ(p.speed, "3.05");
  EXPECT_EQ(p.angle, "221.0");
  const GridCell c = g.CellOf(5);
  EXPECT_EQ(c.i, 1);
  EXPECT_EQ(c.j, 2);
  for (std::int64_t k = 0; k < g.size(); ++k)
    EXPECT_EQ(g.IndexOf(g.CellOf(k)), k);
}

}  // namespace
}  // namespace orvask
