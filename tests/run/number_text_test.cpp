/*
 * Pins down how numbers become text and text becomes numbers: FormatFixed is checked for rounding,
 * sign and separator, ParseReal and ParseInteger for what they accept, what they give and how they
 * refuse. Most tests walk a table and compare exactly, without a tolerance, so a result one unit
 * off in the last place fails. The range limits are those of the 80-bit extended long double.
 * Refused text must arrive as a ConversionError that quotes it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "run/number_text.hpp"

namespace orvask {
namespace {

struct FormatCase {
  long double value;
  int decimals;
  const char* separator;
  const char* expected;
};

TEST(FormatFixed, Table) {
  // Halves go away from zero, so 2.5 gives 3 where half-to-even would give 2. A carry may lengthen
  // the whole part (999.9996 becomes 1000.000), and no separator is written for 0 decimals. The
  // separator is a string of any length, as "12<>35" shows.
  const FormatCase cases[] = {
      {3.088L, 3, ",", "3,088"},
      {226, 1, ",", "226,0"},
      {5.57L, 2, ".", "5.57"},
      {180, 0, ",", "180"},
      {7.80043L, 3, ",", "7,800"},
      {0.125L, 2, ".", "0.13"},  // exact half, away from zero
      {2.675L, 2, ".", "2.68"},  // binary value just below the half
      {-1.5L, 0, ".", "-2"},
      {2.5L, 0, ".", "3"},
      {-0.0001L, 2, ".", "0.00"},  // no "-0"
      {-0.0L, 1, ".", "0.0"},
      {999.9996L, 3, ".", "1000.000"},
      {0.0004L, 3, ".", "0.000"},
      {0.0005L, 3, ".", "0.001"},
      {1e20L, 0, ".", "100000000000000000000"},
      {12.3456L, 2, "<>", "12<>35"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormatFixed(c.value, c.decimals, c.separator), c.expected)
        << static_cast<double>(c.value) << " / " << c.decimals;
  }
}

TEST(ParseReal, AcceptsTheGrammarAtFullPrecision) {
  struct Case {
    const char* text;
    const char* separator;
    long double value;
  };
  // Blanks and tabs around the number are skipped, and the digits may be missing on one side of
  // the separator, but not on both: "," alone is refused further down.
  const Case cases[] = {
      {"3,088", ",", 3.088L},     {"  -0,5 ", ",", -0.5L},
      {"+12", ",", 12},           {"1,", ",", 1},
      {",5", ",", 0.5L},          {"2.5e3", ".", 2500},
      {"1E-2", ".", 0.01L},       {"7e+1", ".", 70},
      {"\t66,01\t", ",", 66.01L}, {"3.08840000000000000001", ".", 3.0884L},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ParseReal(c.text, c.separator), c.value) << c.text;
  }
  // More precise than double.
  EXPECT_NE(ParseReal("3.0884", "."), static_cast<long double>(3.0884));
}

// Both sides of each end of the extended range: the largest finite value and the rounding
// boundary above it, the normal range's lower end, the smallest subnormal and half of it.
TEST(ParseReal, ExtendedRangeEdges) {
  using Limits = std::numeric_limits<long double>;
  // Exact, because the spacing just below the smallest normal number is denorm_min.
  const long double largestSubnormal = Limits::min() - Limits::denorm_min();
  struct Case {
    const char* text;
    long double value;
  };
  // A huge exponent is no error by itself: 1e-99999 rounds to 0, and 0e99999 is 0 because its
  // digits are.
  const Case accepted[] = {
      {"1.18973149535723176502e4932", Limits::max()},
      {"1.189731495357231765053e4932", Limits::max()},  // just below max + half an ulp
      {"-1.18973149535723176505e+4932", -Limits::max()},
      {"3.36210314311209350626e-4932", Limits::min()},
      {"3.362103143112093505898e-4932", largestSubnormal},
      {"3.6451995318824746025e-4951", Limits::denorm_min()},
      {"-7.290399063764949205e-4951", -2 * Limits::denorm_min()},
      {"1.822599765941237301265e-4951", Limits::denorm_min()},  // just above half of it
      {"1.822599765941237301263e-4951", 0},                     // just below: rounds to 0
      {"1e-99999", 0},
      {"0e99999", 0},
  };
  for (const auto& c : accepted) {
    EXPECT_EQ(ParseReal(c.text, "."), c.value) << c.text;
  }
  const long double subnormal = ParseReal("3,362e-4932", ",");
  EXPECT_EQ(std::fpclassify(subnormal), FP_SUBNORMAL);
  EXPECT_GT(subnormal, 3.3619e-4932L);
  EXPECT_LT(subnormal, 3.3621e-4932L);
  // Checked through the sign bit because -0 == 0 would hide a lost sign.
  EXPECT_TRUE(std::signbit(ParseReal("-1e-5000", ".")));

  // The first text lies just above the rounding boundary over max, so it must be refused and not
  // rounded down to max.
  for (const char* text : {"1.189731495357231765054e4932", "-1.2e4932", "1e4933", "1e99999"}) {
    EXPECT_THROW(ParseReal(text, "."), ConversionError) << text;
  }
}

TEST(ParseReal, RejectsWithTheSystemMessage) {
  // Read with ',' as separator, which makes "3.088" malformed. Overflow, as in "1e99999", gives
  // the same message as bad syntax.
  const char* const bad[] = {"",     "  ",  "3.088", "1,2,3", "1.000,5", "inf",
                             "nan",  "-",   ",",     "1e",    "1e+",     "e5",
                             "0x10", "1 2", "--1",   "+-1",   "1e99999", "1,5kg"};
  for (const char* text : bad) {
    try {
      ParseReal(text, ",");
      // Records the failure and goes on, so one wrongly accepted text doesn't hide the others.
      ADD_FAILURE() << "accepted '" << text << "'";
    } catch (const ConversionError& e) {
      EXPECT_EQ(e.what(), "'" + std::string(text) + "' is not a valid floating point value");
      EXPECT_EQ(e.kind(), ConversionError::Kind::Real);
    }
  }
}

TEST(ParseInteger, Table) {
  EXPECT_EQ(ParseInteger("16"), 16);
  EXPECT_EQ(ParseInteger(" -3 "), -3);
  EXPECT_EQ(ParseInteger("+200"), 200);
  EXPECT_EQ(ParseInteger("2147483647"), std::numeric_limits<std::int32_t>::max());
  // Whole values in real notation ("16.0", "1e2") are refused too, as is 2147483648, one above the
  // largest 32-bit value.
  for (const char* text : {"", "1,5", "16.0", "2147483648", "abc", "+-1", "1e2"}) {
    try {
      ParseInteger(text);
      ADD_FAILURE() << "accepted '" << text << "'";
    } catch (const ConversionError& e) {
      EXPECT_EQ(e.what(), "'" + std::string(text) + "' is not a valid integer value");
    }
  }
}

}  // namespace
}  // namespace orvask
