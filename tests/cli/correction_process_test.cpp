// find-correction through the real program: every answer run again as a plain summary with the
// printed burn meets its targets; the least |dv| for one target; refusals and answers not found.

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

#include "cli_process.hpp"
#include "key_values.hpp"

namespace {

struct Correction {
  const char* flight;   // start options and earlier burns
  const char* at;       // hours
  const char* targets;  // --perilune-alt, --perigee-alt or neither
  double perilune;      // wanted, or NaN
  double perigee;
};

// The window's nearest values of each model's free return (which miss the corridor), and a
// flight with a burn of its own before the correction.
const Correction kCorrections[] = {
    {"--speed 3.104 --angle 224.4", "20", "", NAN, 35},
    {"--speed 3.104 --angle 224.4", "20", "--perilune-alt 150 --perigee-alt 40", 150, 40},
    {"--speed 3.104 --angle 224.4 --burn 8:0.0005:0", "30.5", "--perigee-alt 20", NAN, 20},
    {"--speed 3.104 --angle 224.4", "40", "--perilune-alt 500", 500, NAN},
    // At a surface: met above it, not by a flight into the body.
    {"--speed 3.104 --angle 224.4", "20", "--perilune-alt 0", 0, NAN},
    {"--speed 3.104 --angle 224.4", "20", "--perigee-alt 0", NAN, 0},
    {"--model converged --speed 3.173 --angle 227.4", "20", "", NAN, 35},
    {"--model converged --speed 3.173 --angle 227.4", "20", "--perilune-alt 150 --perigee-alt 40",
     150, 40},
    {"--model converged --speed 3.173 --angle 227.4 --burn 5:0:0.001", "40", "--perigee-alt 55",
     NAN, 55},
    // Returns through the Earth's depths, where nothing is smooth: the search starts elsewhere,
    // for one target at the least burn that gives a return (a large one led to the limit).
    {"--speed 3.075 --angle 231.0", "19.85", "", NAN, 35},
    {"--speed 3.085 --angle 227.5", "17.58", "", NAN, 35},
    {"--model converged --speed 3.165 --angle 230.0", "18.9", "", NAN, 35},
    {"--model converged --speed 3.175 --angle 227.5", "17.1", "", NAN, 35},
    // Ways from no burn that fail (drawn into passes through the Moon, or the least burn of the
    // perigee's curve lying through it): along the uncorrected perilune to the perigee wanted,
    // and from there the least burn that passes the Moon, at its surface.
    {"--speed 3.085 --angle 226.5", "17.16", "", NAN, 35},
    {"--speed 3.130 --angle 223.0", "13.53", "", NAN, 35},
    {"--speed 3.135 --angle 223.0", "13.32", "", NAN, 35},
    {"--speed 3.115 --angle 224.0", "14.52", "", NAN, 35},
};

TEST(FindCorrection, EveryAnswerRunAgainAsASummaryMeetsItsTargets) {
  for (const Correction& c : kCorrections) {
    const std::string what = std::string(c.flight) + " --at " + c.at + " " + c.targets;
    const Result r = RunCli("find-correction " + what);
    ASSERT_EQ(r.status, 0) << what << ": " << r.err;
    const auto k = KeyValues(r.out);
    // A perigee wanted inside the corridor makes a free return (the corrections' passes are
    // lunar ones).
    if (!std::isnan(c.perigee) && c.perigee >= 10 && c.perigee <= 60) {
      EXPECT_EQ(k.at("outcome"), "free-return") << what;
    }
    EXPECT_NEAR(Number(k, "delta_v_km_s"),
                std::hypot(Number(k, "prograde_km_s"), Number(k, "normal_km_s")), 1e-9);
    // The printed components (20 decimals) and the burn's own text, each run again.
    for (const std::string& burn :
         {std::string(c.at) + ":" + k.at("prograde_km_s") + ":" + k.at("normal_km_s"),
          k.at("burn")}) {
      const Result again = RunCli("summary --days 10 " + std::string(c.flight) + " --burn " + burn);
      ASSERT_EQ(again.status, 0) << what << ": " << again.err;
      const auto s = KeyValues(again.out);
      // Never through the Moon, though the least burn of a target alone may lie there.
      EXPECT_GE(Number(s, "perilune_alt_km"), 0) << what;
      if (!std::isnan(c.perilune)) {
        EXPECT_NEAR(Number(s, "perilune_alt_km"), c.perilune, 0.001) << what;
      }
      if (!std::isnan(c.perigee)) {
        EXPECT_NEAR(Number(s, "perigee_alt_km"), c.perigee, 0.001) << what;
      }
      EXPECT_EQ(s.at("outcome"), k.at("outcome")) << what;
    }
  }
}

// One target: the least |dv| that meets it, so no more than the burn that meets it together with
// another target (a perilune 30 km off the one the least burn gives).
TEST(FindCorrection, OneTargetTakesTheLeastDeltaV) {
  for (const char* flight :
       {"--speed 3.104 --angle 224.4", "--model converged --speed 3.173 --angle 227.4"}) {
    const auto one = KeyValues(RunCli(std::string("find-correction --at 20 ") + flight).out);
    for (const double off : {-30.0, 30.0}) {
      const std::string perilune = std::to_string(Number(one, "perilune_alt_km") + off);
      const auto two = KeyValues(RunCli(std::string("find-correction --at 20 --perigee-alt 35 ") +
                                        flight + " --perilune-alt " + perilune)
                                     .out);
      EXPECT_LT(Number(one, "delta_v_km_s"), Number(two, "delta_v_km_s")) << flight << off;
    }
  }
}

TEST(FindCorrection, RefusedOrNotFoundWithTheReason) {
  const std::string flight = "find-correction --speed 3.104 --angle 224.4 ";
  const struct {
    std::string args;
    int status;
    const char* message;
  } cases[] = {
      {flight, 2, "find-correction needs --at HOURS"},
      {flight + "--at 240", 2, "--at: 240.0 h is not before the flight's end (240 h)"},
      {flight + "--at -1", 2, "--at: '-1' is not from 0 on (hours)"},
      {flight + "--at 20 --burn 20:0.001:0", 2, "--at: 20.0 h does not come after the burn"},
      {flight + "--at 20 --max-dv 0", 2, "--max-dv: '0' is not above 0 and at most 10 km/s"},
      {flight + "--at 20 --max-dv 0.0005", 1, "find-correction: not converged after "},
      {flight + "--at 62 --perilune-alt 150", 1, "the perilune (at 61.0 h) comes before the burn"},
      {flight + "--at 20 --brake 0 --brake-hours 20", 2,
       "the braking time with a braking factor of 0"},
  };
  for (const auto& c : cases) {
    const Result r = RunCli(c.args);
    EXPECT_EQ(r.status, c.status) << c.args;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.args << ": " << r.err;
    EXPECT_EQ(r.out, "") << c.args;
  }
  const Result limited = RunCli(flight + "--at 20 --max-dv 0.0005");
  EXPECT_NE(limited.err.find("no burn within 0.0005 km/s meets the targets"), std::string::npos)
      << limited.err;
}

TEST(FindCorrection, JsonKeepsTheBurnsDigits) {
  const Result r = RunCli("find-correction --speed 3.104 --angle 224.4 --at 20 --json");
  ASSERT_EQ(r.status, 0) << r.err;
  const auto k = KeyValues(RunCli("find-correction --speed 3.104 --angle 224.4 --at 20").out);
  EXPECT_NE(r.out.find("\"prograde_km_s_text\": \"" + k.at("prograde_km_s") + "\""),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("\"outcome\": \"free-return\""), std::string::npos);
}

}  // namespace
