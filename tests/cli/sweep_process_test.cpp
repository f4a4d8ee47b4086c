// Runs orvask-cli sweep, sweep-merge and find-free-return and checks what they write.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "cli_process.hpp"
#include "key_values.hpp"
#include "sweep/sweep_table.hpp"
#include "temp_folder.hpp"

namespace {

namespace fs = std::filesystem;

std::vector<std::string> Split(const std::string& text, char c) {
  std::vector<std::string> parts;
  std::string part;
  std::istringstream in(text);
  while (std::getline(in, part, c))
    parts.push_back(part);
  if (!text.empty() && text.back() == c)
    parts.emplace_back();
  return parts;
}

void WriteFile(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// A 5 × 5 grid round the default start values, long enough for free returns and impacts.
const std::string kGrid = "--speed 3.080:3.100:0.005 --angle 224:228:1 --days 10";

// Each row is what summary prints for the same start values.
TEST(Sweep, RowsEqualSummaries) {
  const Result r = RunCli("sweep " + kGrid + " --csv -");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  const std::vector<std::string> lines = Split(r.out, '\n');
  ASSERT_EQ(lines.size(), 1u + 25u + 1u);  // header, rows, the end
  const std::vector<std::string> columns = Split(lines[0], ',');
  std::map<std::string, int> classes;
  for (std::size_t i = 1; i < lines.size() - 1; ++i) {
    const std::vector<std::string> f = Split(lines[i], ',');
    ASSERT_EQ(f.size(), columns.size()) << lines[i];
    EXPECT_EQ(f[0], std::to_string(i - 1));
    const auto s = KeyValues(RunCli("summary --days 10 --speed " + f[1] + " --angle " + f[2]).out);
    const auto field = [&](const std::string& key) {
      const std::string v = s.at(key);
      return v == "none" && key != "impact" ? std::string() : v;  // impact=none is a value
    };
    for (const char* key :
         {"moon_closest_km", "moon_closest_h", "earth_return_km", "earth_return_h", "impact",
          "impact_h", "earth_end_re", "steps", "perilune_alt_km", "perilune_h", "lunar_pass",
          "moon_side", "perigee_alt_km", "perigee_h", "entry_speed_km_s", "entry_angle_deg"}) {
      const auto column = std::find(columns.begin(), columns.end(), key) - columns.begin();
      EXPECT_EQ(f[static_cast<std::size_t>(column)], field(key)) << key << " in " << lines[i];
    }
    if (s.at("earth_return_km") != "none") {
      EXPECT_EQ(f[8], s.at("earth_return_at_end"));
    }
    EXPECT_EQ(f[3], s.at("outcome")) << lines[i];
    if (f[3] == "free-return") {  // a lunar pass: inside the Moon's sphere of influence
      EXPECT_LT(std::stod(f[4]), 66100.0) << lines[i];
    }
    ++classes[f[3]];
  }
  // The grid is chosen to show more than one class.
  EXPECT_GE(classes.size(), 3u);
}

TEST(Sweep, SameBytesForAnyJobsAndMergedParts) {
  const TempFolder dir;
  const std::string one = RunCli("sweep " + kGrid + " --jobs 1 --csv -").out;
  ASSERT_FALSE(one.empty());
  EXPECT_EQ(RunCli("sweep " + kGrid + " --jobs 8 --csv -").out, one);

  std::string parts;
  for (const char* k : {"1", "2", "3"}) {
    const std::string part = dir / ("part" + std::string(k) + ".csv");
    ASSERT_EQ(RunCli("sweep " + kGrid + " --shard " + k + "/3 --csv " + part).status, 0);
    EXPECT_NE(
        ReadFile(part + ".json").find("\n  \"urn:orvask:part\": \"" + std::string(k) + "/3\",\n"),
        std::string::npos);
    parts += " " + part;
  }
  const Result merged = RunCli("sweep-merge" + parts + " --csv -");
  ASSERT_EQ(merged.status, 0) << merged.err;
  EXPECT_EQ(merged.out, one);

  // The same map from the merged parts as from the whole sweep.
  ASSERT_EQ(RunCli("sweep " + kGrid + " --png " + dir / "whole.png --map moon --quiet").status, 0);
  ASSERT_EQ(RunCli("sweep-merge" + parts + " --png " + dir / "merged.png --map moon").status, 0);
  EXPECT_FALSE(ReadFile(dir / "whole.png").empty());
  EXPECT_EQ(ReadFile(dir / "whole.png"), ReadFile(dir / "merged.png"));

  const Result missing =
      RunCli("sweep-merge " + dir / "part1.csv " + dir / "part3.csv --csv " + dir / "m.csv");
  EXPECT_EQ(missing.status, 2);
  EXPECT_EQ(missing.err, "orvask-cli: part 2/3 missing (rows 8 to 15)\n");
  const Result doubled =
      RunCli("sweep-merge" + parts + " " + dir / "part2.csv --csv " + dir / "m.csv");
  EXPECT_EQ(doubled.status, 2);
  EXPECT_EQ(doubled.err,
            "orvask-cli: part 2/3 given twice: in " + dir / "part2.csv and " + dir / "part2.csv\n");
  EXPECT_EQ(ReadFile(dir / "m.csv"), "");  // nothing written
}

// The program run directly (no shell) on `args`, with what it wrote on stderr, its exit status
// and its peak resident memory. A run that does not end within 10 s is killed (status -1).
struct Measured {
  int status = -1;
  std::string err;
  long peakKiB = 0;
};

Measured RunMeasured(const std::vector<std::string>& args, const std::string& errPath) {
  const pid_t pid = fork();
  if (pid == 0) {
    const int fd = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(fd, 2);
    ::alarm(10);  // kept across exec: SIGALRM ends a run that hangs
    std::vector<char*> argv{const_cast<char*>(ORVASK_CLI_PATH)};
    for (const std::string& a : args)
      argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(ORVASK_CLI_PATH, argv.data());
    ::_exit(127);
  }
  Measured m;
  int status = 0;
  struct rusage usage {};
  if (wait4(pid, &status, 0, &usage) == pid) {
    m.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    m.peakKiB = usage.ru_maxrss;
  }
  m.err = ReadFile(errPath);
  return m;
}

std::string Edited(std::string text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

// Parts damaged on disk: sweep-merge refuses each, exit 2, naming the file (and line), without
// waiting on a FIFO or reading a device, and in little memory. The damages inside the rows and
// the description are the table of sweep_table_test; these are the files themselves.
TEST(SweepMerge, DamagedPartFilesAreRefused) {
  const TempFolder dir;
  const std::string good = dir / "good.csv";
  ASSERT_EQ(RunCli("sweep --speed 3.08:3.09:0.005 --angle 225:226:1 --days 3 --quiet --csv " + good)
                .status,
            0);
  const std::string csv = ReadFile(good);
  const std::string sidecar = ReadFile(good + ".json");
  const auto write = [](const std::string& path, const std::string& text) {
    FILE* f = fopen(path.c_str(), "wb");
    fwrite(text.data(), 1, text.size(), f);
    fclose(f);
  };
  const std::string moonKm = Split(Split(csv, '\n')[1], ',')[4];
  const struct {
    const char* what;
    std::function<void(const std::string& csvPath)> make;  // the part's files in dir
    std::string message;                                   // after "orvask-cli: " + the path
  } cases[] = {
      {"missing", [](const std::string&) {}, "cannot read @: No such file"},
      {"description missing", [&](const std::string& p) { write(p, csv); },
       "@: no description @.json to read beside it (cannot read @.json: No such file"},
      {"table is /dev/zero",
       [&](const std::string& p) {
         std::filesystem::create_symlink("/dev/zero", p);
         write(p + ".json", sidecar);
       },
       "cannot read @: not a regular file"},
      {"description is /dev/zero",
       [&](const std::string& p) {
         write(p, csv);
         std::filesystem::create_symlink("/dev/zero", p + ".json");
       },
       "@: no description @.json to read beside it (cannot read @.json: not a regular file)"},
      {"table is a FIFO",
       [&](const std::string& p) {
         ASSERT_EQ(mkfifo(p.c_str(), 0600), 0);
         write(p + ".json", sidecar);
       },
       "cannot read @: not a regular file"},
      {"description is a FIFO",
       [&](const std::string& p) {
         write(p, csv);
         ASSERT_EQ(mkfifo((p + ".json").c_str(), 0600), 0);
       },
       "@: no description @.json to read beside it (cannot read @.json: not a regular file)"},
      {"table is a folder",
       [&](const std::string& p) {
         std::filesystem::create_directory(p);
         write(p + ".json", sidecar);
       },
       "cannot read @: not a regular file"},
      {"huge runs=",
       [&](const std::string& p) {
         write(p, csv);
         write(p + ".json",
               Edited(sidecar, "\"urn:orvask:runs\": 6", "\"urn:orvask:runs\": 2160603601"));
       },
       "@.json: runs is not the grid's size"},
      {"figure 1e4000",
       [&](const std::string& p) {
         write(p, Edited(csv, "," + moonKm + ",", ",1e4000,"));
         write(p + ".json", sidecar);
       },
       "@ line 2: a distance that is not one of km"},
      {"checksum edited",
       [&](const std::string& p) {
         write(p, csv);
         write(p + ".json",
               Edited(sidecar, "\"urn:orvask:sha256\": \"", "\"urn:orvask:sha256\": \"0"));
       },
       "@: not the table its description @.json was written for"},
  };
  int n = 0;
  for (const auto& c : cases) {
    const std::string part = dir / ("part" + std::to_string(++n) + ".csv");
    c.make(part);
    const Measured m = RunMeasured({"sweep-merge", part, "--csv", dir / "out.csv"}, dir / "err");
    EXPECT_EQ(m.status, 2) << c.what;
    std::string message = "orvask-cli: " + c.message;
    for (std::size_t at = 0; (at = message.find('@', at)) != std::string::npos; at += part.size())
      message.replace(at, 1, part);
    EXPECT_TRUE(m.err.starts_with(message)) << c.what << ": " << m.err;
    EXPECT_LT(m.peakKiB, 100 * 1024) << c.what;
    EXPECT_FALSE(std::filesystem::exists(dir / "out.csv")) << c.what;
  }
}

// Options given with their default values name the same sweep as options left out.
TEST(Sweep, DefaultOptionsGivenOrNotAreOneSweep) {
  const TempFolder dir;
  const std::string grid = "sweep --speed 3.0:3.1:0.05 --angle 220 --days 0.1 --quiet --csv ";
  std::filesystem::create_directory(dir / "a");
  std::filesystem::create_directory(dir / "b");
  ASSERT_EQ(RunCli(grid + dir / "a/t.csv").status, 0);
  ASSERT_EQ(RunCli(grid + dir / "b/t.csv --brake 1 --brake-hours 66.00 --corridor 10.0:60").status,
            0);
  EXPECT_NE(ReadFile(dir / "a/t.csv.json"), "");
  EXPECT_EQ(ReadFile(dir / "a/t.csv.json"), ReadFile(dir / "b/t.csv.json"));
}

// The refined runs follow the grid's rows, each the run of its own start values; the bytes do
// not depend on the worker threads; the map is drawn from the finest cells.
TEST(Sweep, RefinedRowsFollowTheGridsAndAreTheirPointsRuns) {
  const TempFolder dir;
  const std::string plain = RunCli("sweep " + kGrid + " --csv -").out;
  const Result one =
      RunCli("sweep " + kGrid + " --refine 2 --jobs 1 --csv - --png " + dir / "one.png");
  ASSERT_EQ(one.status, 0) << one.err;
  const Result eight =
      RunCli("sweep " + kGrid + " --refine 2 --jobs 8 --csv - --png " + dir / "eight.png");
  EXPECT_EQ(eight.out, one.out);
  EXPECT_EQ(ReadFile(dir / "eight.png"), ReadFile(dir / "one.png"));
  ASSERT_EQ(RunCli("sweep " + kGrid + " --png " + dir / "plain.png").status, 0);
  EXPECT_NE(ReadFile(dir / "one.png"), "");
  EXPECT_NE(ReadFile(dir / "one.png"), ReadFile(dir / "plain.png"));  // finer cells

  const std::vector<std::string> lines = Split(one.out, '\n');
  const std::vector<std::string> grid = Split(plain, '\n');
  ASSERT_GT(lines.size(), grid.size());
  for (std::size_t i = 0; i + 1 < grid.size(); ++i)  // the header and the grid's rows
    EXPECT_EQ(lines[i], grid[i]);
  // Some refined rows: the index goes on from the grid's size, the rest is the point's row.
  std::set<std::string> points;
  for (std::size_t i = grid.size() - 1; i + 1 < lines.size(); i += 7) {
    const std::vector<std::string> f = Split(lines[i], ',');
    EXPECT_EQ(f[0], std::to_string(i - 1));
    EXPECT_TRUE(points.insert(f[1] + " " + f[2]).second) << lines[i];
    const std::string single = Split(
        RunCli("sweep --speed " + f[1] + " --angle " + f[2] + " --days 10 --csv -").out, '\n')[1];
    EXPECT_EQ(single.substr(single.find(',')), lines[i].substr(lines[i].find(','))) << lines[i];
  }
  EXPECT_GE(points.size(), 3u);
  EXPECT_EQ(RunCli("sweep " + kGrid + " --refine 1 --shard 1/2 --csv -").status, 2);
  EXPECT_EQ(RunCli("summary --refine 1").status, 2);

  // Written to a file, its description says how the rows go on; sweep-merge, which joins parts,
  // refuses it by name.
  ASSERT_EQ(RunCli("sweep " + kGrid + " --refine 2 --csv " + dir / "r.csv").status, 0);
  EXPECT_EQ(ReadFile(dir / "r.csv"), one.out);
  EXPECT_NE(ReadFile(dir / "r.csv.json").find("\"urn:orvask:refine\": {\"urn:orvask:levels\": 2, "),
            std::string::npos);
  const Result merged = RunCli("sweep-merge " + dir / "r.csv --csv " + dir / "m.csv");
  EXPECT_EQ(merged.status, 2);
  EXPECT_EQ(merged.err.rfind("orvask-cli: " + dir / "r.csv is a refined sweep", 0), 0u)
      << merged.err;

  // Read back, its refined rows must be the runs its levels ask for, in their order.
  const std::size_t last = lines.size() - 2;  // the last row
  const std::string row = std::to_string(last + 1);
  const auto with = [&](std::size_t at, const std::string& fields) {
    return std::to_string(at - 1) + fields.substr(fields.find(','));
  };
  const struct {
    const char* what;
    std::vector<std::string> rows;  // from the grid's last row on
    std::string message;
  } cases[] = {
      {"points of the last two exchanged",
       {lines[last - 1].substr(0, lines[last - 1].find(',')) +
            lines[last].substr(lines[last].find(',')),
        lines[last].substr(0, lines[last].find(',')) +
            lines[last - 1].substr(lines[last - 1].find(','))},
       "line " + std::to_string(last) + ": not the refined run the level 2 asks for"},
      {"the last run missing", {lines[last - 1]}, ": the refinement's level 2 ends before"},
      {"one run more",
       {lines[last - 1], lines[last], with(last + 1, lines[last])},
       "line " + std::to_string(last + 2) + ": a row beyond the refinement's runs"},
      {"an index not the row's place",
       {lines[last - 1], with(last + 2, lines[last])},
       "line " + row + ": a refined run's index is not the row's place"},
  };
  for (const auto& c : cases) {
    std::string csv;
    for (std::size_t i = 0; i + 1 < last; ++i)
      csv += lines[i] + '\n';
    for (const std::string& r : c.rows)
      csv += r + '\n';
    WriteFile(dir / "t.csv", csv);
    WriteFile(dir / "t.csv.json", ReadFile(dir / "r.csv.json"));
    const Result read = RunCli("sweep-merge " + dir / "t.csv --csv " + dir / "m.csv");
    EXPECT_EQ(read.status, 2) << c.what;
    EXPECT_NE(read.err.find(c.message), std::string::npos) << c.what << ": " << read.err;
  }
}

// Tables written before the corridor's classes, with their sweep in a comment line or with a
// description of no format, are refused saying why.
TEST(Sweep, OldTablesAreRefusedSayingSo) {
  const TempFolder dir;
  const std::string part = dir / "part.csv";
  ASSERT_EQ(RunCli("sweep --speed 3.088 --angle 226 --days 1 --csv " + part).status, 0);
  const std::string csv = ReadFile(part);
  const std::string description = ReadFile(part + ".json");
  const std::string now = std::to_string(orvask::kSweepFormat);
  const std::string format = "  \"urn:orvask:format\": " + now + ",\n";
  const std::size_t at = description.find(format);
  ASSERT_NE(at, std::string::npos);
  const struct {
    std::string name;
    std::string description;  // none: the old first line instead
    std::string says;
  } cases[] = {
      {"unnumbered.csv", std::string(description).erase(at, format.size()),
       "a sweep table of the old format (before format 2"},
      // The format before: rows with figures after an impact.
      {"before.csv",
       std::string(description)
           .replace(at, format.size(),
                    "  \"urn:orvask:format\": " + std::to_string(orvask::kSweepFormat - 1) + ",\n"),
       "a sweep table of format " + std::to_string(orvask::kSweepFormat - 1) + ", not " + now},
      {"commented.csv", "", "a sweep table of the old format"},
  };
  for (const auto& c : cases) {
    const std::string old = dir / c.name;
    if (c.description.empty()) {
      std::ofstream(old) << "# sweep speed=3.088 angle=226 days=1.00 return_re=2 runs=1\n" << csv;
    } else {
      std::ofstream(old) << csv;
      std::ofstream(old + ".json") << c.description;
    }
    const Result r = RunCli("sweep-merge " + old + " --csv -");
    EXPECT_EQ(r.status, 2) << c.name;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("run its sweep again with this version"), std::string::npos) << r.err;
  }
}

// A part is merged only with the description written with it.
TEST(Sweep, MergeRefusesAPartWithoutItsDescription) {
  const std::string grid = "--speed 3.088 --angle 224:227:1 --days 10 --quiet";
  const struct {
    const char* what;
    std::function<void(const TempFolder&)> damage;
    std::string message;  // after the part's path
  } cases[] = {
      {"missing", [](const TempFolder& d) { fs::remove(d / "p2.csv.json"); }, ": no description "},
      {"another part's",
       [](const TempFolder& d) {
         fs::copy_file(d / "p1.csv.json", d / "p2.csv.json", fs::copy_options::overwrite_existing);
       },
       ": part 1/2 does not hold its rows 0 to 1"},
      {"the same part's of another sweep",
       [](const TempFolder& d) {
         ASSERT_EQ(RunCli("sweep --speed 3.088 --angle 224:227:1 --days 9 --quiet --shard 2/2 "
                          "--csv " +
                          d / "other.csv")
                       .status,
                   0);
         fs::copy_file(d / "other.csv.json", d / "p2.csv.json",
                       fs::copy_options::overwrite_existing);
       },
       ": not the table its description "},
  };
  for (const auto& c : cases) {
    const TempFolder dir;
    for (const char* k : {"1", "2"}) {
      ASSERT_EQ(
          RunCli("sweep " + grid + " --shard " + k + "/2 --csv " + dir / "p" + k + ".csv").status,
          0);
    }
    c.damage(dir);
    const Result r =
        RunCli("sweep-merge " + dir / "p1.csv " + dir / "p2.csv --csv " + dir / "m.csv");
    EXPECT_EQ(r.status, 2) << c.what;
    EXPECT_TRUE(r.err.starts_with("orvask-cli: " + dir / "p2.csv" + c.message)) << r.err;
    EXPECT_FALSE(fs::exists(dir / "m.csv")) << c.what;
  }
}

TEST(Sweep, OutOfRangeRefused) {
  const struct {
    const char* args;
    const char* message;
  } cases[] = {
      {"--speed 2.6:3.0:0.1 --angle 226", "--speed: values from 2.7 to 3.3, got 2.6"},
      {"--speed 3.0:3.4:0.1 --angle 226", "--speed: values from 2.7 to 3.3, got 3.4"},
      {"--speed 3.088 --angle 350:370:10", "--angle: values from 0.0 to 360.0, got 370"},
      {"--speed 3.088 --angle 226 --days 15.5", "--days: '15.5' is outside 0.0 to 15.0 days"},
      {"--speed 3.088 --angle 226 --days -1", "--days: '-1' is outside 0.0 to 15.0 days"},
  };
  for (const auto& c : cases) {
    const Result r = RunCli(std::string("sweep ") + c.args + " --csv -");
    EXPECT_EQ(r.status, 2) << c.args;
    EXPECT_EQ(r.out, "") << c.args;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }
  const Result guess = RunCli("find-free-return --speed 3.4");
  EXPECT_EQ(guess.status, 2);
  EXPECT_NE(guess.err.find("--speed: '3.4' is outside 2.7 to 3.3 km/s"), std::string::npos);
  EXPECT_EQ(RunCli("find-free-return --perilune-alt -5").status, 2);
  EXPECT_EQ(RunCli("find-free-return --moon-km 2000").status, 2);  // the grid search's option
  EXPECT_EQ(RunCli("sweep --corridor 60:10 " + kGrid + " --csv -").status, 2);
}

// Braked to a standstill at 5 h, some flights fault on their fall into the Earth: their rows
// say so, and the others are there.
TEST(Sweep, FaultingRunsAreRows) {
  const Result r = RunCli(
      "sweep --speed 3.087:3.089:0.001 --angle 226 --brake 0 --brake-hours 5 --days 15 --csv -");
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<std::string> lines = Split(r.out, '\n');
  ASSERT_EQ(lines.size(), 1u + 3u + 1u);
  EXPECT_EQ(
      lines[2],
      "1,3.088,226,fault,,,,,,,,,45020,Invalid floating point operation at step 45020,,,,,,,,,,");
  EXPECT_EQ(Split(lines[1], ',')[3], "no-lunar-pass");
  EXPECT_EQ(Split(lines[3], ',')[3], "no-lunar-pass");
}

// The targeter's exact values, typed into summary, give the altitudes wanted round the back of
// the Moon to 1 m (printed to the metre: 0.0015 km off at most); an answer outside the corridor
// says so on stderr. The window's nearest values are printed with their own flight.
TEST(FindFreeReturn, PrintedValuesReachTheTargets) {
  const struct {
    const char* args;
    double perilune;
    double perigee;
    const char* outcome;
  } cases[] = {{"", 150, 40, "free-return"},
               {"--perilune-alt 110 --perigee-alt 20", 110, 20, "free-return"},
               {"--perilune-alt 250 --perigee-alt 60", 250, 60, "free-return"},
               {"--perilune-alt 250 --perigee-alt 80", 250, 80, "high-return"},
               {"--perigee-alt 5", 150, 5, "steep-return"}};
  for (const auto& c : cases) {
    const Result r = RunCli(std::string("find-free-return ") + c.args);
    ASSERT_EQ(r.status, 0) << c.args << r.err;
    const auto found = KeyValues(r.out);
    EXPECT_LE(std::stoi(found.at("iterations")), 10) << c.args;
    EXPECT_NEAR(std::stod(found.at("perilune_alt_km")), c.perilune, 0.0015) << c.args;
    EXPECT_NEAR(std::stod(found.at("perigee_alt_km")), c.perigee, 0.0015) << c.args;
    EXPECT_EQ(found.at("outcome"), c.outcome) << c.args;
    EXPECT_EQ(r.err, std::string(c.outcome) == "free-return"
                         ? ""
                         : "orvask-cli: find-free-return: the answer is a " +
                               std::string(c.outcome) +
                               ", not a free return: the perigee wanted, " +
                               found.at("target_perigee_alt_km") +
                               " km, lies on or outside the corridor 10:60 km\n")
        << c.args;
    const auto s = KeyValues(
        RunCli("summary --days 10 --speed " + found.at("speed") + " --angle " + found.at("angle"))
            .out);
    EXPECT_NEAR(std::stod(s.at("perilune_alt_km")), c.perilune, 0.0015) << c.args;
    EXPECT_NEAR(std::stod(s.at("perigee_alt_km")), c.perigee, 0.0015) << c.args;
    EXPECT_EQ(s.at("moon_side"), "far");
    EXPECT_EQ(s.at("perilune_alt_km"), found.at("perilune_alt_km"));  // the same flight
    const std::string speed = found.at("window_speed");
    const std::string angle = found.at("window_angle");
    EXPECT_EQ(speed.size(), 5u);                          // d.ddd
    EXPECT_EQ(angle.substr(angle.find('.')).size(), 2u);  // one decimal
    const auto w =
        KeyValues(RunCli("summary --days 10 --speed " + speed + " --angle " + angle).out);
    EXPECT_EQ(w.at("perigee_alt_km"), found.at("window_perigee_alt_km"));
    EXPECT_EQ(w.at("outcome"), found.at("window_outcome"));
  }
}

TEST(FindFreeReturn, NoReturnInTheFlightIsExitOne) {
  const Result r = RunCli("find-free-return --days 3");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_NE(r.err.find("find-free-return: not converged after "), std::string::npos) << r.err;
  EXPECT_NE(r.err.find(" from the perilune and perigee wanted"), std::string::npos) << r.err;
}

}  // namespace
