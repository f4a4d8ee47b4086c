// An interrupted sweep keeps its finished rows; --resume runs the others and gives the table of
// the uninterrupted sweep. The signal comes from the point runner, after a set number of rows.

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli_options.hpp"
#include "cli/interruption.hpp"
#include "cli/sweep_command.hpp"

namespace orvask::cli {
namespace {

namespace fs = std::filesystem;

std::string Contents(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::size_t Lines(const std::string& text) {
  return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

class SweepResume : public testing::Test {
 protected:
  void SetUp() override {
    char name[] = "/tmp/orvask-resume-XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    dir_ = name;
  }
  void TearDown() override { fs::remove_all(dir_); }

  // sweep over 21 × 15 short flights with `more` options (--days 0.3 unless they give one).
  static Options Sweep(std::vector<std::string> more) {
    std::vector<std::string> args{
        "sweep", "--speed", "3.000:3.100:0.005", "--angle", "220:234:1", "--jobs", "3", "--quiet"};
    if (std::find(more.begin(), more.end(), "--days") == more.end())
      args.insert(args.end(), {"--days", "0.3"});
    args.insert(args.end(), more.begin(), more.end());
    return ParseOptions(args);
  }
  static constexpr std::size_t kRuns = 21 * 15;

  // A runner that counts its runs and raises `signals` times `signal` when its `at`-th run is
  // done; `late` counts the runs started after that.
  struct Counting {
    int at = 0;
    int signals = 1;
    int signal = SIGINT;
    std::atomic<int> runs{0};
    std::atomic<int> late{0};
    std::atomic<bool> raised{false};
    PointRunner Runner() {
      return [this](Simulation& sim, const SweepSettings& s, const GridPoint& p) {
        if (raised.load())
          ++late;
        SweepRow row = RunSweepPoint(sim, s, p);
        if (++runs == at) {
          for (int i = 0; i < signals; ++i)
            std::raise(signal);
          raised = true;
        }
        return row;
      };
    }
  };

  std::string At(const std::string& name) const { return (dir_ / name).string(); }
  fs::path dir_;
};

TEST_F(SweepResume, InterruptedThenResumedIsTheWholeTable) {
  SweepCommand(Sweep({"--csv", At("whole.csv")}), 0, nullptr, nullptr);
  const std::string whole = Contents(At("whole.csv"));
  ASSERT_EQ(Lines(whole), 1 + kRuns);

  fs::create_directory(dir_ / "b");
  const std::string table = At("b/whole.csv");  // the same name: the same description
  Counting first;
  first.at = 100;
  SweepCommand(Sweep({"--csv", table, "--png", At("b/map.png")}), 0, nullptr, nullptr,
               first.Runner());
  EXPECT_EQ(CaughtSignal(), SIGINT);  // left for the program to end by
  const std::string partial = Contents(table);
  // Every run begun before the signal is kept, none is begun after it.
  EXPECT_EQ(first.late.load(), 0);
  EXPECT_GE(first.runs.load(), 100);
  EXPECT_LT(first.runs.load(), static_cast<int>(kRuns));
  EXPECT_EQ(static_cast<std::size_t>(first.runs.load()), Lines(partial) - 1);
  EXPECT_NE(Contents(table + ".json").find("\"urn:orvask:complete\": false,"), std::string::npos);
  EXPECT_FALSE(fs::exists(At("b/map.png")));  // no map of a part of the rows
  EXPECT_THROW(SweepMergeCommand(ParseOptions({"sweep-merge", table, "--csv", At("m.csv")}), 0,
                                 nullptr, nullptr),
               std::invalid_argument);

  Counting rest;
  SweepCommand(Sweep({"--csv", table, "--resume", table}), 0, nullptr, nullptr, rest.Runner());
  EXPECT_EQ(static_cast<std::size_t>(rest.runs.load()), kRuns - (Lines(partial) - 1));
  EXPECT_EQ(Contents(table), whole);
  EXPECT_EQ(Contents(table + ".json"), Contents(At("whole.csv.json")));
}

// --resume P --csv P finishes the partial table in place and loses nothing of it: interrupted
// again, P holds its rows as they were and those finished since, still a partial table; a
// table that cannot be written leaves P as it was; ended at once by a second signal, too.
TEST_F(SweepResume, InPlaceResumeLosesNothing) {
  SweepCommand(Sweep({"--csv", At("whole.csv")}), 0, nullptr, nullptr);
  const std::string table = At("p.csv");
  Counting first;
  first.at = 100;
  SweepCommand(Sweep({"--csv", table}), 0, nullptr, nullptr, first.Runner());
  const std::string partial = Contents(table);

  Counting again;
  again.at = 50;
  SweepCommand(Sweep({"--csv", table, "--resume", table}), 0, nullptr, nullptr, again.Runner());
  const std::string more = Contents(table);
  EXPECT_EQ(Lines(more), Lines(partial) + static_cast<std::size_t>(again.runs.load()));
  std::istringstream rows(partial);
  for (std::string row; std::getline(rows, row);)
    EXPECT_NE(more.find(row + '\n'), std::string::npos) << row;
  const std::string kept = Contents(table + ".json");
  EXPECT_NE(kept.find("\"urn:orvask:complete\": false,"), std::string::npos);

  // The whole table is larger than the file size limit: nothing of P changes.
  fs::copy_file(table, At("q.csv"));
  fs::copy_file(table + ".json", At("q.csv.json"));
  rlimit was{};
  getrlimit(RLIMIT_FSIZE, &was);
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = was;
  small.rlim_cur = more.size();
  setrlimit(RLIMIT_FSIZE, &small);
  EXPECT_THROW(
      SweepCommand(Sweep({"--csv", At("q.csv"), "--resume", At("q.csv")}), 0, nullptr, nullptr),
      std::runtime_error);
  setrlimit(RLIMIT_FSIZE, &was);
  std::signal(SIGXFSZ, SIG_DFL);
  EXPECT_EQ(Contents(At("q.csv")), more);
  EXPECT_EQ(Contents(At("q.csv.json")), kept);

  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const auto interruptTwice = [&] {
    Counting twice;
    twice.at = 20;
    twice.signals = 2;
    SweepCommand(Sweep({"--csv", table, "--resume", table}), 0, nullptr, nullptr, twice.Runner());
    std::exit(0);
  };
  EXPECT_EXIT(interruptTwice(), testing::KilledBySignal(SIGINT), "");
  EXPECT_EQ(Contents(table), more);
  EXPECT_EQ(Contents(table + ".json"), kept);

  SweepCommand(Sweep({"--csv", table, "--resume", table}), 0, nullptr, nullptr);
  EXPECT_EQ(Contents(table), Contents(At("whole.csv")));
}

// A sweep started with SIGINT or SIGHUP ignored (a background job, nohup) is not stopped by them:
// its whole table is written. SIGTERM stops it all the same.
TEST_F(SweepResume, SignalsIgnoredAtTheStartStayIgnored) {
  SweepCommand(Sweep({"--csv", At("whole.csv")}), 0, nullptr, nullptr);
  const std::string whole = Contents(At("whole.csv"));
  const struct {
    int signal;
    bool whole;
  } cases[] = {{SIGINT, true}, {SIGHUP, true}, {SIGTERM, false}};
  for (const auto& c : cases) {
    const fs::path folder = dir_ / std::to_string(c.signal);
    fs::create_directory(folder);
    const std::string table = (folder / "whole.csv").string();
    std::signal(c.signal, SIG_IGN);
    Counting signalled;
    signalled.at = 100;
    signalled.signal = c.signal;
    SweepCommand(Sweep({"--csv", table}), 0, nullptr, nullptr, signalled.Runner());
    struct sigaction after {};
    sigaction(c.signal, nullptr, &after);
    EXPECT_EQ(after.sa_handler, SIG_IGN) << c.signal;
    std::signal(c.signal, SIG_DFL);
    EXPECT_EQ(Contents(table) == whole, c.whole) << c.signal;
    EXPECT_EQ(signalled.runs.load() == static_cast<int>(kRuns), c.whole) << c.signal;
  }
}

// A partial table is resumed only by the sweep it is of.
TEST_F(SweepResume, OnlyTheSameSweepResumes) {
  Counting interrupted;
  interrupted.at = 10;
  SweepCommand(Sweep({"--csv", At("p.csv")}), 0, nullptr, nullptr, interrupted.Runner());
  SweepCommand(Sweep({"--days", "0.2", "--csv", At("q.csv"), "--shard", "1/2"}), 0, nullptr,
               nullptr);
  const struct {
    std::vector<std::string> options;
    std::string message;
  } cases[] = {
      {{"--days", "0.2", "--resume", At("p.csv")},
       At("p.csv") + " is not of this sweep (speed=3.000:3.100:0.005 angle=220:234:1 days=0.30 "},
      {{"--shard", "1/2", "--resume", At("p.csv")}, At("p.csv") + " is not of this sweep ("},
      {{"--days", "0.2", "--shard", "1/2", "--resume", At("q.csv")},
       At("q.csv") + " is a complete table: nothing to resume"},
      {{"--resume", At("none.csv")}, "cannot read " + At("none.csv") + ": No such file"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> options = c.options;
    options.insert(options.end(), {"--csv", At("out.csv")});
    try {
      SweepCommand(Sweep(options), 0, nullptr, nullptr);
      ADD_FAILURE() << c.message;
    } catch (const std::invalid_argument& e) {
      EXPECT_TRUE(std::string(e.what()).starts_with(c.message)) << e.what();
    }
    EXPECT_FALSE(fs::exists(At("out.csv"))) << c.message;
  }
}

// On standard output a partial table could not be resumed (no description): nothing is kept.
TEST_F(SweepResume, OnStandardOutputNothingIsKept) {
  Counting interrupted;
  interrupted.at = 10;
  testing::internal::CaptureStdout();
  EXPECT_THROW(SweepCommand(Sweep({"--csv", "-"}), 0, nullptr, nullptr, interrupted.Runner()),
               Interrupted);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

// A second signal ends the program at once, and nothing is written.
// A signal during a refinement keeps the levels finished before it: what is written is the table
// --refine with their count gives, and no run starts after the signal.
TEST_F(SweepResume, InterruptedRefinementKeepsTheFinishedLevels) {
  const auto refined = [](const std::string& levels, const std::string& csv) {
    return ParseOptions({"sweep", "--speed", "3.05:3.10:0.01", "--angle", "224:230:1", "--days",
                         "10", "--jobs", "3", "--quiet", "--refine", levels, "--csv", csv});
  };
  SweepCommand(refined("1", At("r.csv")), 0, nullptr, nullptr);
  SweepCommand(refined("2", At("two.csv")), 0, nullptr, nullptr);
  const std::string one = Contents(At("r.csv"));
  const int oneRuns = static_cast<int>(Lines(one)) - 1;
  Counting cut;
  cut.at = oneRuns + 5;  // five runs into the second level, which has more than a few
  ASSERT_GT(static_cast<int>(Lines(Contents(At("two.csv")))) - 1, cut.at + 3);

  fs::create_directory(dir_ / "b");
  SweepCommand(refined("3", At("b/r.csv")), 0, nullptr, nullptr, cut.Runner());
  EXPECT_EQ(CaughtSignal(), SIGINT);
  EXPECT_EQ(cut.late.load(), 0);
  EXPECT_EQ(Contents(At("b/r.csv")), one);
  EXPECT_EQ(Contents(At("b/r.csv.json")), Contents(At("r.csv.json")));
  // In the first level: the grid's plain table.
  const std::string plain = At("p.csv");
  SweepCommand(ParseOptions({"sweep", "--speed", "3.05:3.10:0.01", "--angle", "224:230:1", "--days",
                             "10", "--jobs", "3", "--quiet", "--csv", plain}),
               0, nullptr, nullptr);
  fs::create_directory(dir_ / "c");
  Counting early;
  early.at = 6 * 7 + 1;
  SweepCommand(refined("3", At("c/p.csv")), 0, nullptr, nullptr, early.Runner());
  EXPECT_EQ(Contents(At("c/p.csv")), Contents(plain));
  EXPECT_EQ(Contents(At("c/p.csv.json")), Contents(plain + ".json"));
}

TEST_F(SweepResume, SecondSignalEndsAtOnce) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const auto interruptTwice = [this] {
    Counting twice;
    twice.at = 20;
    twice.signals = 2;
    SweepCommand(Sweep({"--csv", At("p.csv")}), 0, nullptr, nullptr, twice.Runner());
    std::exit(0);
  };
  EXPECT_EXIT(interruptTwice(), testing::KilledBySignal(SIGINT), "");
  EXPECT_TRUE(fs::is_empty(dir_));
}

}  // namespace
}  // namespace orvask::cli
