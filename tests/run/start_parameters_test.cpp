/*
 * Checks the way from the typed field texts to the internal start parameters and back.
 * ReadStartParameters takes the fields in index order, converts and limits each one, and may
 * rewrite its text; a bad text throws and leaves that field and the later ones alone. SetStart
 * must reach the same speed and angle from plain numbers, and ResetFieldTexts puts the defaults
 * back. Tables are written with ',' and translated, so one set of cases can serve both separators.
 */
#include <gtest/gtest.h>

#include "flight/constants.hpp"
#include "run/number_text.hpp"
#include "run/start_parameters.hpp"

namespace orvask {
namespace {

// Texts typed with ',' and the same texts with the separator replaced.
std::string WithSeparator(std::string text, char separator) {
  for (char& ch : text) {
    if (ch == ',')
      ch = separator;
  }
  return text;
}

ParameterTexts Defaults(char separator) {
  return DefaultParameterTexts(std::string(1, separator));
}

// One typed text and its two results, which can differ: the text is rounded for display while the
// value keeps its digits, as with "3,0884", shown as 3,088 but used as 3.0884.
struct ClampCase {
  Field field;
  const char* typed;
  const char* shown;  // text after write-back
  long double value;  // internal value, in the field's unit
};

// The parameter is the decimal separator in use.
class ClampTest : public testing::TestWithParam<char> {};

TEST_P(ClampTest, ClampsAndWritesBack) {
  const char sep = GetParam();
  // Out of range doesn't always mean the nearest limit: a speed of 2,5 or 4 becomes 3, and a
  // duration of -1 becomes 1 day. The braking factor is limited only internally, so "1,5" stays in
  // the field while 1 is used. The braking time is cut toward zero to a multiple of the step:
  // 66,01 h is 237636 s, 14852.25 steps of 16 s, hence 14852 * 16 = 237632.
  const ClampCase cases[] = {
      {Field::StartGeschw, "2,5", "3,000", 3},
      {Field::StartGeschw, "4", "3,000", 3},
      {Field::StartGeschw, "3,3", "3,300", 3.3L},
      {Field::StartGeschw, "2,7", "2,700", 2.7L},
      {Field::StartGeschw, "3,0884", "3,088", 3.0884L},
      {Field::StartWinkel, "400", "220,0", DegToRad(220)},
      {Field::StartWinkel, "-5", "220,0", DegToRad(220)},
      {Field::StartWinkel, "360", "360,0", DegToRad(360)},
      {Field::StartWinkel, "226,04", "226,0", DegToRad(226.04L)},
      {Field::Flugdauer, "20", "10,00", 864000},
      {Field::Flugdauer, "-1", "1,00", 86400},
      {Field::Flugdauer, "0", "0,00", 0},
      {Field::Flugdauer, "15", "15,00", 1296000},
      {Field::Brems, "1,5", "1,5", 1},
      {Field::Brems, "-0,5", "-0,5", 0},
      {Field::Brems, "0,2", "0,2", 0.2L},
      {Field::BremsLOI, "66,0", "66,0", 237600},
      {Field::BremsLOI, "66,01", "66,01", 237632},
      {Field::BremsLOI, "66,0025", "66,0025", 237600},  // 237609 s: down to a step's start
      {Field::BremsLOI, "-0,01", "-0,01", -32},
      {Field::BremsLOI, "-0,003", "-0,003", 0},  // -11 s: toward zero
      {Field::Step, "200", "120", 120},
      {Field::Step, "3", "6", 6},
  };
  for (const auto& c : cases) {
    // Fresh defaults for each case keep the step at 16 s, on which the expected braking times
    // depend.
    ParameterTexts texts = Defaults(sep);
    texts[Index(c.field)] = WithSeparator(c.typed, sep);
    StartParameters p;
    ReadStartParameters(texts, std::string(1, sep), p);
    EXPECT_EQ(texts[Index(c.field)], WithSeparator(c.shown, sep)) << c.typed;
    // Must stay in the order of the Field indices, since Index(c.field) picks the value to
    // compare.
    const long double values[] = {
        p.vs, p.alpha, p.T, p.k, static_cast<long double>(p.tLOI), static_cast<long double>(p.dt)};
    EXPECT_EQ(values[Index(c.field)], c.value) << c.typed;
  }
}

INSTANTIATE_TEST_SUITE_P(Separators, ClampTest, testing::Values(',', '.'));

// The runs below the window and the CLI take numbers: each must give the value its text gives,
// clamping included.
TEST(SetStart, TakesTheValuesTheTextsGive) {
  const struct {
    const char* speed;
    const char* angle;
  } cases[] = {
      {"3.088", "226.0"},                                      // the default
      {"2.5", "-5"},                                           // below both limits
      {"4", "400"},                                            // above both
      {"3.3", "360"},                                          // the upper limits themselves
      {"3.19421834720187453210", "225.01234567890123456789"},  // a targeter's exact answer
  };
  for (const auto& c : cases) {
    ParameterTexts texts = Defaults('.');
    texts[Index(Field::StartGeschw)] = c.speed;
    texts[Index(Field::StartWinkel)] = c.angle;
    StartParameters read;
    ReadStartParameters(texts, ".", read);
    StartParameters set = read;
    // Cleared so that a match below can only come from SetStart, not from the copy.
    set.vs = 0;
    set.alpha = 0;
    // Takes the angle in degrees and unclamped; limiting and the change to radians happen inside.
    SetStart(set, ParseReal(c.speed, "."), ParseReal(c.angle, "."));
    EXPECT_EQ(set.vs, read.vs) << c.speed;
    EXPECT_EQ(set.alpha, read.alpha) << c.angle;
  }
}

TEST(ReadStartParameters, DefaultsGiveTheDefaultFlight) {
  ParameterTexts texts = Defaults(',');
  StartParameters p;
  ReadStartParameters(texts, ",", p);
  EXPECT_EQ(p.vs, 3.088L);
  EXPECT_EQ(p.alpha, 226 * kDegToRad);
  EXPECT_EQ(p.T, 5.57L * 86400);
  EXPECT_EQ(p.k, 1);
  EXPECT_EQ(p.tLOI, 237600);
  EXPECT_EQ(p.dt, 16);
  // Half of dt.
  EXPECT_EQ(p.h, 8);
  // Cleaning leaves the default texts as they are, so reading them again gives the same flight.
  EXPECT_EQ(texts, Defaults(','));
}

TEST(ReadStartParameters, AnErrorKeepsTheEarlierFieldsDone) {
  // Each round spoils one field. The speed and duration texts are out of range on purpose, so a
  // rewritten text shows that the field was processed.
  for (std::size_t bad = 0; bad < kFieldCount; ++bad) {
    ParameterTexts texts = Defaults(',');
    texts[Index(Field::StartGeschw)] = "4";  // cleaned to 3,000 when processed
    texts[Index(Field::Flugdauer)] = "20";   // cleaned to 10,00 when processed
    if (bad != Index(Field::StartGeschw) && bad != Index(Field::Flugdauer)) {
      texts[bad] = "x" + texts[bad];
    } else {
      texts[bad] = "1.5";  // a '.' is not the separator here
    }
    // Kept because the call rewrites texts in place, while the message must quote what was typed.
    const ParameterTexts typed = texts;
    StartParameters p;
    // A mark no duration text would give; if it survives, T was not written.
    p.T = -7;
    try {
      ReadStartParameters(texts, ",", p);
      ADD_FAILURE() << "field " << bad << " accepted";
    } catch (const ConversionError& e) {
      const std::string kind = bad == Index(Field::Step) ? "integer" : "floating point";
      std::string expected = "'";
      expected += typed[bad];
      expected += "' is not a valid " + kind + " value";
      EXPECT_EQ(e.what(), expected);
    }
    for (std::size_t f = 0; f < kFieldCount; ++f) {
      // From the bad field on, nothing may be rewritten: with the angle bad, the duration text is
      // still "20".
      if (f >= bad) {
        EXPECT_EQ(texts[f], typed[f]) << bad << "/" << f;
      }
    }
    if (bad > Index(Field::StartGeschw)) {
      EXPECT_EQ(texts[Index(Field::StartGeschw)], "3,000");
      EXPECT_EQ(p.vs, 3);
    }
    if (bad > Index(Field::Flugdauer)) {
      EXPECT_EQ(texts[Index(Field::Flugdauer)], "10,00");
      EXPECT_EQ(p.T, 864000);
    } else {
      // Also covers the duration itself being bad: its conversion fails before T is assigned.
      EXPECT_EQ(p.T, -7);
    }
  }
}

TEST(ResetFieldTexts, DefaultsUnderBothSeparatorsAndStepUntouched) {
  for (const char* sep : {",", "."}) {
    ParameterTexts texts;
    // Differs from the default of 16, so a reset that touched the step would show.
    texts[Index(Field::Step)] = "99";
    ResetFieldTexts(texts, sep);
    const ParameterTexts expected = {WithSeparator("3,088", sep[0]), WithSeparator("226,0", sep[0]),
                                     WithSeparator("5,57", sep[0]),  WithSeparator("1,0", sep[0]),
                                     WithSeparator("66,0", sep[0]),  "99"};
    EXPECT_EQ(texts, expected);
  }
}

}  // namespace
}  // namespace orvask
