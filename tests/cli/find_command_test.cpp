// find-free-return's answer is one only when its printed values, run again as summary runs
// them, reach both altitudes to 1 m.

#include "cli/find_command.hpp"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "flight/constants.hpp"
#include "key_values.hpp"

namespace orvask::cli {
namespace {

TEST(FindFreeReturnCommand, AnAnswerIsOneOnlyIfItsPrintedFlightReachesTheTargets) {
  const Options o = ParseOptions({"find-free-return", "--jobs", "4"});
  // The window's model: the answer's flight, run again, is the one the search found.
  const FindResult real = FindFreeReturnCommand(o);
  ASSERT_TRUE(real.found) << real.message;
  EXPECT_EQ(real.message, "");
  const auto keys = KeyValues(real.out);
  EXPECT_EQ(keys.at("perilune_alt_km"), "150.000");
  EXPECT_EQ(keys.at("perigee_alt_km"), "40.000");

  // Flights that are not the model's (altitudes made up from the start values): the search
  // meets them, but the printed values' own flight does not.
  const FlightRunner madeUp = [](Simulation&, const SweepSettings& s, const StartPoint& p) {
    const long double speed = p.speed - 3.1L;
    const long double angle = p.angle - 224.3L;
    SweepRow row;
    row.steps = 1;
    row.encounters.moonClosest = Encounter{3600, kMoonRadius + 150 + 4000 * speed + 60 * angle};
    row.encounters.earthReturn = Encounter{7200, kEarthRadius + 40 + 2e5L * speed - 900 * angle};
    row.outcome = Classify(row.encounters, s.corridor);
    return row;
  };
  const FindResult missed = FindFreeReturnCommand(o, madeUp);
  EXPECT_FALSE(missed.found);
  EXPECT_EQ(missed.out, "");
  EXPECT_TRUE(missed.message.starts_with(
      "the answer's flight run again from the printed speed and angle reaches perilune "))
      << missed.message;
  EXPECT_TRUE(missed.message.ends_with(", not 150.000 and 40.000 km within 0.001 km"))
      << missed.message;
}

}  // namespace
}  // namespace orvask::cli
