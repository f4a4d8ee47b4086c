#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>

#include "cli_process.hpp"

namespace {

// Which commands load Qt Gui, as the dynamic loader reports every library it opens
// (LD_DEBUG=libs, on standard error): only those that draw, in the drawing program.
struct LoadCase {
  const char* name;
  std::string args;
  bool drawing;
  friend void PrintTo(const LoadCase& c, std::ostream* os) { *os << c.name; }
};

// Each test process (CTest runs them in parallel) has a folder of its own.
const std::string kFolder =
    std::filesystem::temp_directory_path() / ("orvask-gui-libraries-" + std::to_string(getpid()));
const std::string kPart = kFolder + "/part.csv";
const std::string kGrid = "--speed 3.05:3.06:0.01 --angle 224:225:1 --days 0.5 --quiet";

class GuiLibrariesTest : public testing::TestWithParam<LoadCase> {
 protected:
  static void SetUpTestSuite() {
    std::filesystem::create_directories(kFolder);
    ASSERT_EQ(RunCli("sweep " + kGrid + " --csv " + kPart).status, 0);
  }
  static void TearDownTestSuite() { std::filesystem::remove_all(kFolder); }
};

TEST_P(GuiLibrariesTest, OnlyTheDrawingCommandsLoadQtGui) {
  const LoadCase& c = GetParam();
  const Result r = RunCli(c.args, "LD_DEBUG=libs");
  EXPECT_EQ(r.status, 0) << r.err.substr(r.err.size() > 2000 ? r.err.size() - 2000 : 0);
  const bool gui = r.err.find("libQt6Gui.so") != std::string::npos;
  EXPECT_EQ(gui, c.drawing);
  // The loader names the programs' libraries; the headless one links no Qt at all.
  if (!c.drawing) {
    EXPECT_EQ(r.err.find("libQt6"), std::string::npos);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Commands, GuiLibrariesTest,
    testing::Values(
        LoadCase{"Summary", "summary --days 0.5", false}, LoadCase{"Log", "log --days 0.5", false},
        LoadCase{"Track", "track --days 0.5", false},
        LoadCase{"Export", "export --days 0.5 --csv -", false},
        LoadCase{"Sweep", "sweep " + kGrid + " --csv -", false},
        LoadCase{"SweepMerge", "sweep-merge " + kPart + " --csv -", false},
        LoadCase{"FindFreeReturn", "find-free-return", false},
        LoadCase{"Version", "--version", false},
        LoadCase{"SummaryDrawn", "summary --days 0.5 --draw", true},
        LoadCase{"Render", "render --days 0.5 --out " + kFolder + "/render", true},
        LoadCase{"SweepMap", "sweep " + kGrid + " --png " + kFolder + "/map.png --csv -", true},
        LoadCase{"SweepMergeMap",
                 "sweep-merge " + kPart + " --png " + kFolder + "/merged.png --csv -", true}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

}  // namespace
