// Runs the real orvask-cli for the export command and the summary's encounter keys.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli_options.hpp"
#include "cli/export_command.hpp"
#include "cli_process.hpp"

namespace {

// Binary mode keeps the bytes exactly as stored, so the result can be compared with what the
// program piped out. A file that cannot be opened gives an empty string, the same as an empty
// file, so callers compare with text they expect to find.
std::string Contents(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The newline that ends the last row adds no empty element, so back() is the last row itself; a
// blank line in the middle is kept as an empty string.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::stringstream in(text);
  std::string line;
  while (std::getline(in, line))
    lines.push_back(line);
  return lines;
}

class ExportFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp overwrites the X's in place, so this has to be a writable array and not a pointer to
    // a literal.
    char name[] = "/tmp/orvask-export-XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    folder = name;
  }
  void TearDown() override { std::filesystem::remove_all(folder); }
  // Counts direct children only, files and folders alike. A temporary left beside an output raises
  // the count, but one inside a subfolder does not.
  std::size_t Entries() const {
    std::size_t n = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(folder))
      ++n;
    return n;
  }
  std::filesystem::path folder;
};

TEST_F(ExportFolder, FileAndStandardOutputHoldTheSameTable) {
  const std::filesystem::path file = folder / "states.csv";
  ASSERT_EQ(RunCli("export --every 100 --csv " + file.string()).status, 0);
  // The options come in the other order and with the = form, so both spellings have to give the
  // same table.
  const Result piped = RunCli("export --csv - --every=100");
  ASSERT_EQ(piped.status, 0);
  const std::string table = Contents(file);
  EXPECT_EQ(piped.out, table);
  EXPECT_EQ(Entries(), 1u);  // no temporary file left

  const auto lines = Lines(table);
  // Steps 0 to 30000 by 100 make 301 rows; 30078 is no multiple of 100, so the final state adds
  // one more, and the header makes 303.
  ASSERT_EQ(lines.size(), 303u);  // header, steps 0, 100, …, 30000, final state 30078
  EXPECT_EQ(lines[0].substr(0, 12), "step,t_s,x_k");
  // Index 2 is the second state, after the header and step 0. Its 1600 s at step 100 means 16 s a
  // step, which agrees with the last row: 30078 * 16 = 481248.
  EXPECT_EQ(lines[2].substr(0, 9), "100,1600,");
  EXPECT_EQ(lines.back().substr(0, 13), "30078,481248,");

  // The command writes what the core computes.
  orvask::cli::Options o = orvask::cli::ParseOptions({"export", "--csv", "x", "--every", "100"});
  // Compares every digit of the table, where the checks above see only the row count and the start
  // of three rows.
  EXPECT_EQ(orvask::cli::StateTableText(o), table);
}

TEST_F(ExportFolder, NothingWrittenOnError) {
  const std::filesystem::path file = folder / "states.csv";
  { std::ofstream(file) << "earlier\n"; }
  // --epoch without --oem; a date that does not exist; a flight past the year 9999; the same
  // file for both.
  for (const std::string& args : std::vector<std::string>{
           "--days abc", "--every 0", "--every", "--frame flat", "--epoch 2000-01-01T00:00:00",
           "--oem - --epoch 2000-02-30T00:00:00", "--oem - --epoch 9999-12-31T00:00:00",
           "--oem " + file.string()}) {
    // The arguments under test go last, so the bare "--every" really has no value after it. Each
    // run names the file that already holds text, which lets the one check of its contents after
    // the runs cover them all.
    const Result r = RunCli("export --csv " + file.string() + " " + args);
    EXPECT_EQ(r.status, 2) << args;
    EXPECT_EQ(r.out, "") << args;
  }
  EXPECT_EQ(RunCli("export").status, 2);  // no --csv
  // A folder that does not exist, and a folder in the file's place.
  EXPECT_EQ(RunCli("export --csv " + (folder / "none" / "a.csv").string()).status, 2);
  // Created only after the loop, so it counts as the second entry below.
  std::filesystem::create_directory(folder / "taken");
  EXPECT_EQ(RunCli("export --days 0.1 --csv " + (folder / "taken").string()).status, 2);
  EXPECT_EQ(Contents(file), "earlier\n");
  EXPECT_EQ(Entries(), 2u);  // states.csv and taken/, no temporary file
  // Entries() does not look into subfolders, so a temporary left inside the folder needs this
  // check of its own.
  EXPECT_TRUE(std::filesystem::is_empty(folder / "taken"));
}

TEST(Summary, EncounterKeysFollowTheExistingOnes) {
  // Distances are from the body's centre and altitudes from its surface: 2008.2 km at the Moon
  // goes with a perilune of 270.797 km, a radius of about 1737.4 km. The first case's 1686.0 km
  // lies below that, hence an impact and no perilune. Closest approaches are still given when they
  // come after the impact, as with 67.0872 h against 67.0304 h.
  const struct {
    const char* args;
    std::vector<std::string> lines;
  } cases[] = {
      {"",
       {"moon_closest_km=1686.0", "moon_closest_h=67.0872", "earth_return_km=13482.3",
        "earth_return_h=133.6800", "earth_return_at_end=yes", "impact=moon", "impact_h=67.0304",
        "perilune_alt_km=none", "perilune_h=none", "lunar_pass=yes", "moon_side=far",
        "perigee_alt_km=none", "perigee_h=none", "entry_speed_km_s=none", "entry_angle_deg=none",
        "outcome=moon-impact"}},
      {"--brake 0 --brake-hours 0.4 --days 0.1",
       {"moon_closest_km=376189.3", "moon_closest_h=0.4044", "earth_return_km=2.4",
        "earth_return_h=1.0622", "earth_return_at_end=no", "impact=earth", "impact_h=0.9343",
        "perilune_alt_km=374451.869", "perilune_h=0.4044", "lunar_pass=no", "moon_side=none",
        "perigee_alt_km=none", "perigee_h=none", "entry_speed_km_s=7.6055",
        "entry_angle_deg=-89.879", "outcome=no-lunar-pass"}},
      {"--angle 226.015",
       {"moon_closest_km=1737.5", "moon_closest_h=67.1120", "earth_return_km=26344.9",
        "earth_return_h=133.6800", "earth_return_at_end=yes", "impact=none", "impact_h=none",
        "perilune_alt_km=0.102", "perilune_h=67.1120", "lunar_pass=yes", "moon_side=far",
        "perigee_alt_km=none", "perigee_h=none", "entry_speed_km_s=none", "entry_angle_deg=none",
        "outcome=no-return"}},
      {"--days 10 --speed 3.082 --angle 227.1",  // round the Moon, back 62 km up
       {"moon_closest_km=2008.2", "moon_closest_h=70.4440", "earth_return_km=6432.7",
        "earth_return_h=139.3361", "earth_return_at_end=no", "impact=none", "impact_h=none",
        "perilune_alt_km=270.797", "perilune_h=70.4440", "lunar_pass=yes", "moon_side=far",
        "perigee_alt_km=61.712", "perigee_h=139.3361", "entry_speed_km_s=11.0904",
        "entry_angle_deg=-5.537", "outcome=high-return"}},
      {"--days 10 --speed 3.05 --angle 218",  // in front of the Moon
       {"moon_closest_km=59477.1", "moon_closest_h=72.4548", "earth_return_km=17473.9",
        "earth_return_h=239.8218", "earth_return_at_end=no", "impact=none", "impact_h=none",
        "perilune_alt_km=57739.670", "perilune_h=72.4548", "lunar_pass=yes", "moon_side=near",
        "perigee_alt_km=11102.871", "perigee_h=239.8218", "entry_speed_km_s=none",
        "entry_angle_deg=none", "outcome=high-return"}},
      {"--days 0",
       {"moon_closest_km=none", "moon_closest_h=none", "earth_return_km=none",
        "earth_return_h=none", "earth_return_at_end=no", "impact=none", "impact_h=none",
        "perilune_alt_km=none", "perilune_h=none", "lunar_pass=no", "moon_side=none",
        "perigee_alt_km=none", "perigee_h=none", "entry_speed_km_s=none", "entry_angle_deg=none",
        "outcome=no-lunar-pass"}},
  };
  for (const auto& c : cases) {
    const Result r = RunCli(std::string("summary ") + c.args);
    // Fatal, since without a good run there are no lines to index; it also ends the test for the
    // remaining cases.
    ASSERT_EQ(r.status, 0) << c.args;
    const auto lines = Lines(r.out);
    // step= was the last line; the Jacobi integral's keys follow the new ones.
    std::size_t at = 0;
    while (at < lines.size() && !lines[at].starts_with("step="))
      ++at;
    // Leaves room for the expected lines and the one after them. If no line starts with step=, the
    // index equals the size and this fails before anything is read out of range.
    ASSERT_LT(at + c.lines.size() + 1, lines.size()) << c.args;
    // Compared by position and not looked up by key, so a key that is moved, missing or inserted
    // between the others fails too.
    for (std::size_t i = 0; i < c.lines.size(); ++i)
      EXPECT_EQ(lines[at + 1 + i], c.lines[i]) << c.args;
    EXPECT_TRUE(lines[at + 1 + c.lines.size()].starts_with("jacobi_km2_s2=")) << c.args;
  }
}

}  // namespace
