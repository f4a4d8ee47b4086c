// Burns through the real program: --burn on every command that runs flights, the summary's
// figures of each burn, the refusals, a sweep's identity.

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "cli_process.hpp"
#include "key_values.hpp"
#include "temp_folder.hpp"

namespace {

// The window's nearest values of the default free return, which come back too high.
const std::string kFlight = "--speed 3.104 --angle 224.4 --days 10";

TEST(Burn, SummaryListsEachBurn) {
  const Result plain = RunCli("summary " + kFlight);
  const Result r = RunCli("summary " + kFlight + " --burn 20:-0.002:0 --burn 70,5:0.01:-0,005");
  ASSERT_EQ(r.status, 0) << r.err;
  const auto k = KeyValues(r.out);
  EXPECT_EQ(k.at("burn_1_h"), "20.0000");
  EXPECT_EQ(k.at("burn_2_h"), "70.4978");  // 253800 s, down to 253792
  EXPECT_EQ(k.at("burn_1_prograde_km_s"), "-0.002000000");
  EXPECT_EQ(k.at("burn_1_normal_km_s"), "0.000000000");
  EXPECT_EQ(k.at("burn_2_normal_km_s"), "-0.005000000");
  // Along the velocity the speed changes by the burn; across it, by the sum of squares.
  const double before1 = Number(k, "burn_1_speed_before_km_s");
  EXPECT_NEAR(Number(k, "burn_1_speed_after_km_s") - before1, -0.002, 2e-9);
  const double before2 = Number(k, "burn_2_speed_before_km_s");
  EXPECT_NEAR(Number(k, "burn_2_speed_after_km_s"), std::hypot(before2 + 0.01, 0.005), 2e-9);
  EXPECT_NEAR(Number(k, "delta_v_km_s"), 0.002 + std::hypot(0.01, 0.005), 1e-9);
  // The integral jumps at each burn and the drift is measured from there.
  EXPECT_NE(k.at("jacobi_after_burn_1_km2_s2"), k.at("jacobi_after_burn_2_km2_s2"));
  EXPECT_EQ(k.count("burn_3_h"), 0u);
  // The burn brings the return down from near 2000 km.
  const auto p = KeyValues(plain.out);
  EXPECT_GT(Number(p, "perigee_alt_km"), 1900);
  EXPECT_LT(Number(k, "perigee_alt_km"), Number(p, "perigee_alt_km") - 500);
  for (const char* key : {"burn_1_h", "delta_v_km_s", "jacobi_after_burn_1_km2_s2"})
    EXPECT_EQ(p.count(key), 0u) << key;
  // JSON: the same keys, numbers as numbers.
  const Result json = RunCli("summary " + kFlight + " --burn 20:-0.002:0 --json");
  EXPECT_NE(json.out.find("\"burn_1_speed_after_km_s\": 1."), std::string::npos) << json.out;
  EXPECT_NE(json.out.find("\"delta_v_km_s\": 0.002000000"), std::string::npos) << json.out;
}

TEST(Burn, EveryCommandThatRunsAFlightTakesIt) {
  const TempFolder dir;
  const std::string burn = " --burn 20:-0.002:0";
  for (const char* command : {"summary", "log", "track", "export --every 500 --csv -",
                              "find-free-return --perilune-alt 500 --perigee-alt 1000"}) {
    const Result plain = RunCli(std::string(command) + " " + kFlight);
    const Result burnt = RunCli(std::string(command) + " " + kFlight + burn);
    ASSERT_EQ(burnt.status, 0) << command << ": " << burnt.err;
    EXPECT_NE(burnt.out, plain.out) << command;
  }
  ASSERT_EQ(RunCli("render " + kFlight + " --out " + dir / "plain").status, 0);
  ASSERT_EQ(RunCli("render " + kFlight + burn + " --out " + dir / "burnt").status, 0);
  EXPECT_NE(ReadFile(dir / "plain/transfer.png"), ReadFile(dir / "burnt/transfer.png"));
  // A sweep's row is the summary's flight with the same burn.
  const Result row = RunCli("sweep --speed 3.104 --angle 224.4 --days 10 --csv -" + burn);
  ASSERT_EQ(row.status, 0) << row.err;
  const auto s = KeyValues(RunCli("summary " + kFlight + burn).out);
  EXPECT_NE(row.out.find("," + s.at("perigee_alt_km") + ","), std::string::npos) << row.out;
}

TEST(Burn, RefusedWithTheReason) {
  const struct {
    const char* args;
    const char* message;
  } cases[] = {
      {"summary --burn 20:0.001", "--burn: '20:0.001' is not HOURS:PROGRADE:NORMAL"},
      {"summary --burn 20:x:0", "--burn: '20:x:0': prograde 'x' is not a number"},
      {"summary --burn -1:0:0", "the hours are not from 0 to 596000"},
      {"summary --burn 1:0:11", "more than 10 km/s"},
      {"summary --burn 30:0:0 --burn 20:0:0", "--burn: 20.0:0:0 does not come after 30.0:0:0"},
      {"summary --burn 20:0:0 --burn 20.001:0:0", "does not come after"},
      {"summary --burn 1:0:0 --burn 2:0:0 --burn 3:0:0 --burn 4:0:0 --burn 5:0:0 --burn 6:0:0 "
       "--burn 7:0:0 --burn 8:0:0 --burn 9:0:0",
       "--burn: more than 8 burns"},
      {"summary --burn 133.68:0:0", "--burn: 133.68:0:0 is not before the flight's end (133.68 h)"},
      {"sweep --speed 3.1 --angle 224 --days 1 --csv - --burn 30:0:0",
       "is not before the flight's end (24 h)"},
      {"summary --brake 0 --burn 66:0.1:0", "at the braking time with a braking factor of 0"},
      {"sweep-merge x.csv --csv - --burn 20:0:0", "--burn is not an option of sweep-merge"},
  };
  for (const auto& c : cases) {
    const Result r = RunCli(c.args);
    EXPECT_EQ(r.status, 2) << c.args;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.args << ": " << r.err;
    EXPECT_EQ(r.out, "") << c.args;
  }
}

// The burns are part of a sweep's identity: recorded in one form however typed, and parts of
// sweeps with other burns do not merge.
TEST(Burn, ASweepRecordsItsBurns) {
  const TempFolder dir;
  const std::string grid = "sweep --speed 3.10:3.11:0.01 --angle 224 --days 3 --quiet --csv ";
  ASSERT_EQ(RunCli(grid + dir / "a.csv --burn 20:-0.002:0 --shard 1/2").status, 0);
  ASSERT_EQ(RunCli(grid + dir / "b.csv --burn 20,00:-2e-3:0 --shard 2/2").status, 0);
  ASSERT_EQ(RunCli(grid + dir / "c.csv --burn 20:-0.003:0 --shard 2/2").status, 0);
  ASSERT_EQ(RunCli(grid + dir / "d.csv --shard 2/2").status, 0);
  EXPECT_NE(ReadFile(dir / "a.csv.json").find("\"urn:orvask:burns\": \"20.0:-0.002:0\""),
            std::string::npos)
      << ReadFile(dir / "a.csv.json");
  EXPECT_EQ(ReadFile(dir / "d.csv.json").find("burns"), std::string::npos);
  const Result merged = RunCli("sweep-merge " + dir / "a.csv " + dir / "b.csv --csv -");
  EXPECT_EQ(merged.status, 0) << merged.err;
  EXPECT_EQ(merged.out, RunCli(grid + "- --burn 20:-0.002:0").out);
  for (const char* other : {"c.csv", "d.csv"}) {
    const Result r = RunCli("sweep-merge " + dir / "a.csv " + dir / other + " --csv -");
    EXPECT_EQ(r.status, 2) << other;
  }
}

}  // namespace
