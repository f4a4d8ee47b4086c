// The two models through the real program: --model on every flight command, the Jacobi
// integral's keys, the step check, the model in a sweep's identity.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "cli_process.hpp"
#include "key_values.hpp"

namespace {

TEST(Models, AnUnknownModelIsRefused) {
  for (const char* command :
       {"summary", "log", "track", "export --csv -", "render --out /tmp/orvask-no-such-render",
        "sweep --speed 3:3.01:0.01 --angle 226 --csv -", "find-free-return"}) {
    const Result r = RunCli(std::string(command) + " --model exact");
    EXPECT_EQ(r.status, 2) << command;
    EXPECT_NE(r.err.find("--model: unknown model 'exact' (designed or converged)"),
              std::string::npos)
        << command << ": " << r.err;
    EXPECT_TRUE(r.out.empty()) << command;
  }
}

TEST(Models, DefaultFlightInBothModels) {
  const Result designed = RunCli("summary");
  const Result named = RunCli("summary --model designed");
  const Result converged = RunCli("summary --model converged");
  ASSERT_EQ(designed.status, 0) << designed.err;
  ASSERT_EQ(converged.status, 0) << converged.err;
  const auto d = KeyValues(designed.out);
  const auto n = KeyValues(named.out);
  const auto c = KeyValues(converged.out);
  EXPECT_EQ(d.at("model"), "designed");
  EXPECT_EQ(c.at("model"), "converged");
  // The designed flight as ever, its integral's gain shown; the same with the name given.
  EXPECT_EQ(d.at("moon_closest_km"), "1686.0");
  EXPECT_EQ(d.at("x"), n.at("x"));
  EXPECT_GE(Number(d, "jacobi_drift_km2_s2"), 1.0);
  EXPECT_LE(Number(d, "jacobi_drift_km2_s2"), 1.1);
  // The converged flight turns back far short of the Moon and falls onto the Earth.
  EXPECT_NEAR(Number(c, "moon_closest_km"), 165028.4, 1);
  EXPECT_EQ(c.at("impact"), "earth");
  EXPECT_NEAR(Number(c, "impact_h"), 115.68, 0.05);
  EXPECT_LT(Number(c, "jacobi_drift_km2_s2"), 1e-6);
  EXPECT_EQ(c.at("q_max"), "none");
  EXPECT_EQ(c.at("log_lines"), "0");
  // One start state, one integral: the way past L1 is shut in both.
  EXPECT_EQ(d.at("jacobi_km2_s2"), c.at("jacobi_km2_s2"));
  EXPECT_EQ(d.at("l1_open"), "no");
  EXPECT_EQ(c.at("l1_open"), "no");
  EXPECT_EQ(d.count("jacobi_after_braking_km2_s2"), 0u);
}

TEST(Models, WayPastL1OpensBetween3105And3106) {
  const struct {
    const char* speed;
    const char* open;
  } cases[] = {{"3.105", "no"}, {"3.106", "yes"}, {"3.2", "yes"}};
  for (const auto& k : cases) {
    for (const char* model : {"designed", "converged"}) {
      const Result r =
          RunCli(std::string("summary --days 0.1 --speed ") + k.speed + " --model " + model);
      ASSERT_EQ(r.status, 0) << r.err;
      EXPECT_EQ(KeyValues(r.out).at("l1_open"), k.open) << k.speed << ' ' << model;
    }
  }
}

TEST(Models, BrakingPrintsTheIntegralAfterIt) {
  const Result r = RunCli("summary --model converged --brake 0.5 --brake-hours 30");
  ASSERT_EQ(r.status, 0) << r.err;
  const auto k = KeyValues(r.out);
  EXPECT_LT(Number(k, "jacobi_after_braking_km2_s2"), Number(k, "jacobi_km2_s2") - 0.1);
  EXPECT_LT(Number(k, "jacobi_drift_km2_s2"), 1e-6);
}

TEST(Models, StepCheckShowsWhichFiguresAreConverged) {
  const Result converged = RunCli("summary --model converged --check-step");
  ASSERT_EQ(converged.status, 0) << converged.err;
  const auto c = KeyValues(converged.out);
  EXPECT_LT(Number(c, "step_check_moon_km"), 0.05);
  // Its return's minimum lies inside the Earth, after the impact, in both runs: that it moves
  // little says nothing.
  EXPECT_EQ(c.at("impact"), "earth");
  EXPECT_EQ(c.at("step_check_earth_km"), "none");
  // The designed flight at 8 s misses the Moon by far more than a step's worth, where the one
  // at 16 s goes into it; so does one round the Moon.
  for (const char* flight : {"", " --days 10 --speed 3.082 --angle 227.1"}) {
    const Result designed = RunCli(std::string("summary --check-step") + flight);
    ASSERT_EQ(designed.status, 0) << designed.err;
    EXPECT_GT(Number(KeyValues(designed.out), "step_check_moon_km"), 10000) << flight;
  }
  EXPECT_EQ(RunCli("track --check-step").status, 2);
}

TEST(Models, LogIsEmptyWithoutStepControl) {
  const Result r = RunCli("log --model converged");
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(r.out.empty());
  EXPECT_NE(r.err.find("no step control"), std::string::npos) << r.err;
  const Result track = RunCli("track --model converged");
  ASSERT_EQ(track.status, 0);
  EXPECT_EQ(std::count(track.out.begin(), track.out.end(), '\n'), 30078);
}

TEST(Models, ModelIsPartOfTheSweepIdentity) {
  const std::string grid = "sweep --speed 3.08:3.09:0.005 --angle 226 --days 1 --quiet ";
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("orvask-models-" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  const std::string part1 = (folder / "designed-1.csv").string();
  const std::string part2 = (folder / "converged-2.csv").string();
  const std::string whole = (folder / "converged-1.csv").string();
  ASSERT_EQ(RunCli(grid + "--shard 1/2 --csv " + part1).status, 0);
  ASSERT_EQ(RunCli(grid + "--shard 2/2 --model converged --csv " + part2).status, 0);
  ASSERT_EQ(RunCli(grid + "--shard 1/2 --model converged --csv " + whole).status, 0);
  EXPECT_NE(ReadFile(part1 + ".json").find("\"urn:orvask:model\": \"designed\""),
            std::string::npos);
  EXPECT_NE(ReadFile(part2 + ".json").find("\"urn:orvask:model\": \"converged-double\""),
            std::string::npos);
  const Result mixed = RunCli("sweep-merge " + part1 + " " + part2 + " --csv -");
  EXPECT_EQ(mixed.status, 2);
  EXPECT_NE(mixed.err.find("not a part of the same sweep"), std::string::npos) << mixed.err;
  EXPECT_EQ(RunCli("sweep-merge " + whole + " " + part2 + " --csv -").status, 0);
  const Result wrong = RunCli("sweep-merge " + whole + " " + part2 + " --model designed --csv -");
  EXPECT_EQ(wrong.status, 2);
  EXPECT_NE(wrong.err.find("is not a sweep of model=designed"), std::string::npos) << wrong.err;
  std::filesystem::remove_all(folder);
}

}  // namespace
