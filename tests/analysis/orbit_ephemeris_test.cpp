/*
 * Checks the calendar epochs in two table-driven tests: which texts parse at all, and which text
 * results when a signed number of seconds is added to a parsed epoch. The second test builds on
 * the first, since its epochs come from the same parser.
 */
#include "analysis/orbit_ephemeris.hpp"

#include <gtest/gtest.h>

#include <stdexcept>

namespace orvask {
namespace {

TEST(CalendarEpoch, ReadsOnlyDatesThatExist) {
  const struct {
    const char* text;
    bool valid;
  } cases[] = {
      {"2000-01-01T12:00:00", true},   {"2024-02-29T00:00:00", true},  // a leap year
      {"2000-02-29T23:59:59", true},                                   // divisible by 400
      {"1900-02-29T00:00:00", false},                                  // by 100 only
      {"2023-02-29T00:00:00", false},  {"2023-04-31T00:00:00", false},
      {"2023-13-01T00:00:00", false},  {"2023-00-10T00:00:00", false},
      {"2023-01-01T24:00:00", false},  {"2023-01-01T00:60:00", false},
      {"2023-01-01T00:00:60", false},  // no leap second in a uniform time
      {"0000-01-01T00:00:00", false},  {"0001-01-01T00:00:00", true},
      {"2000-01-01T12:00:00.5", true}, {"2000-01-01T12:00:00.123456789", true},
      {"2000-01-01T12:00:00.", false}, {"2000-01-01T12:00:00Z", false},
      {"2000-01-01 12:00:00", false},  {"2000-1-01T12:00:00", false},
      {"2000-01-01T12:00", false},     {"", false},
  };
  // Only acceptance is compared here; the value read shows in the next test, where adding 0
  // seconds must give the text back.
  for (const auto& c : cases)
    EXPECT_EQ(ParseCalendarEpoch(c.text).has_value(), c.valid) << c.text;
}

// 481248 s is 5 days and 49248 s, or 13:40:48; from noon on 1 January that passes one more
// midnight and ends on the 7th at 01:40:48.
TEST(CalendarEpoch, AddsSecondsAcrossDaysMonthsAndYears) {
  const struct {
    const char* epoch;
    std::int64_t seconds;
    const char* text;
  } cases[] = {
      {"2000-01-01T12:00:00", 0, "2000-01-01T12:00:00"},
      {"2000-01-01T12:00:00", 481248, "2000-01-07T01:40:48"},
      {"2024-02-28T23:59:59.5", 1, "2024-02-29T00:00:00.5"},
      {"2023-02-28T23:59:59", 1, "2023-03-01T00:00:00"},
      {"1999-12-31T23:59:44", 16, "2000-01-01T00:00:00"},
      {"2000-03-01T00:00:00", -1, "2000-02-29T23:59:59"},
      {"2000-01-01T00:00:00", 86400 * 366, "2001-01-01T00:00:00"},
      {"9999-12-31T23:59:59", 0, "9999-12-31T23:59:59"},
  };
  for (const auto& c : cases) {
    const auto epoch = ParseCalendarEpoch(c.epoch);
    // The optional is dereferenced next, so an epoch that fails to parse must end the test here.
    ASSERT_TRUE(epoch) << c.epoch;
    EXPECT_EQ(CalendarEpochText(*epoch, c.seconds), c.text) << c.epoch << " + " << c.seconds;
  }
  // One second more would need a five-digit year, which is refused with an exception.
  EXPECT_THROW(CalendarEpochText(*ParseCalendarEpoch("9999-12-31T23:59:59"), 1), std::out_of_range);
}

}  // namespace
}  // namespace orvask
