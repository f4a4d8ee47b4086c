// Runs the real orvask-cli and checks what it prints and returns.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "cli_process.hpp"
#include "temp_folder.hpp"

namespace {

std::string FirstLine(const std::string& text) {
  return text.substr(0, text.find('\n'));
}

TEST(Cli, DefaultSummary) {
  const Result r = RunCli("summary");
  ASSERT_EQ(r.status, 0);
  for (const char* line :
       {"steps=30078\n", "recorded=30078\n", "last_t=481232\n",
        "day_ticks=0,86400,172800,259200,345600,432000\n", "log_lines=17\n", "q_max=4.474\n",
        "q_max_step=13095\n", "speed=3.088\n", "angle=226.0\n", "brake_t_s=237600\n"}) {
    EXPECT_NE(r.out.find(line), std::string::npos) << line;
  }
  EXPECT_NE(r.out.find("compute_ms="), std::string::npos);
}

// The summary's lines without the timings.
std::string Figures(const std::string& out) {
  std::string kept;
  std::size_t from = 0;
  for (std::size_t end; (end = out.find('\n', from)) != std::string::npos; from = end + 1) {
    const std::string line = out.substr(from, end + 1 - from);
    if (!line.starts_with("compute_ms"))
      kept += line;
  }
  return kept;
}

// With the drawing the runs are the window's; their figures are the same, also after a fault,
// and the timings are there.
TEST(Cli, DrawnSummaryGivesTheSameFigures) {
  for (const char* flight : {" --days 1.5", " --brake 0 --brake-hours 5 --days 15"}) {
    const Result plain = RunCli(std::string("summary") + flight);
    const Result drawn = RunCli(std::string("summary --draw --repeat 2") + flight);
    EXPECT_EQ(drawn.status, plain.status) << flight;
    EXPECT_EQ(drawn.err, plain.err) << flight;
    EXPECT_EQ(Figures(drawn.out), Figures(plain.out)) << flight;
    EXPECT_NE(drawn.out.find("\ncompute_ms="), std::string::npos) << flight;
    EXPECT_EQ(drawn.out.find("\ncompute_ms_min=") != std::string::npos, plain.status == 0)
        << flight;
  }
}

TEST(Cli, CommaInputDotOutputAndClamping) {
  const Result r = RunCli("summary --speed 2,5 --angle 400 --days 0");
  ASSERT_EQ(r.status, 0);
  for (const char* line : {"steps=0\n", "speed=3.000\n", "angle=220.0\n", "days=0.00\n"}) {
    EXPECT_NE(r.out.find(line), std::string::npos) << line;
  }
}

TEST(Cli, LogAndTrack) {
  const Result log = RunCli("log");
  ASSERT_EQ(log.status, 0);
  EXPECT_EQ(log.out.substr(0, 70),
            std::string("q : Schrittweitensteuerung\n   i         q          dt     t(h)   t(d)\n")
                .substr(0, 70));
  EXPECT_NE(log.out.find("\n13095   4.474   16   58.2   2.43\n"), std::string::npos);

  const Result track = RunCli("track --days 0,01");
  ASSERT_EQ(track.status, 0);
  EXPECT_EQ(track.out.substr(0, 2), "0 ");
  EXPECT_EQ(std::count(track.out.begin(), track.out.end(), '\n'), 54);  // 864 s / 16 s
}

// Bad input: exit 2, nothing on stdout, the first line on stderr names what was wrong.
TEST(Cli, ErrorsNameTheOptionAndExitTwo) {
  const struct {
    const char* args;
    const char* message;
  } cases[] = {
      {"", "orvask-cli: no command given"},
      {"nope", "orvask-cli: unknown command 'nope'"},
      {"summary --nope", "orvask-cli: unknown option '--nope'"},
      {"summary --speed x", "orvask-cli: --speed: 'x' is not a valid floating point value"},
      {"track --days", "orvask-cli: --days: value missing (nothing follows)"},
      {"summary --angle --days 3",
       "orvask-cli: --angle: value missing (next comes the option "
       "'--days')"},
      {"summary --brake-hours 1e30",
       "orvask-cli: --brake-hours: Invalid floating point operation (braking time out of range)"},
      {"summary --repeat 10001", "orvask-cli: --repeat: '10001' is not a count from 1 to 10000"},
      {"summary --speed \"$(printf '3\\001')\"",
       "orvask-cli: --speed: '3\\x01' is not a valid floating point value"},
      {"render --out /dev/null/x", "orvask-cli: cannot create folder /dev/null/x: Not a directory"},
  };
  for (const auto& c : cases) {
    const Result r = RunCli(c.args);
    EXPECT_EQ(r.status, 2) << c.args;
    EXPECT_EQ(r.out, "") << c.args;
    EXPECT_EQ(FirstLine(r.err), c.message) << c.args;
  }
}

// Success prints nothing on stderr, with or without a runtime folder for Qt.
TEST(Cli, SuccessIsQuiet) {
  char folder[] = "/tmp/orvask-quiet-XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  const std::string render = std::string("render --days 0,5 --out ") + folder;
  for (const std::string& args :
       {std::string("--help"), std::string("summary --days 1"), std::string("log --days 1"),
        std::string("track --days 0,1"), render, render + " --replay --format bmp"}) {
    for (const char* prefix : {"env -u XDG_RUNTIME_DIR", ""}) {
      const Result r = RunCli(args, prefix);
      EXPECT_EQ(r.status, 0) << prefix << ' ' << args;
      EXPECT_EQ(r.err, "") << prefix << ' ' << args;
    }
  }
  std::system(("rm -rf " + std::string(folder)).c_str());
}

// A flight that ends in a floating-point fault (braked to a standstill, it falls into the
// Earth): the figures of the steps before it, the fault named with its step, exit 3.
TEST(Cli, FaultKeepsTheStepsBeforeIt) {
  const std::string flight = " --brake 0 --brake-hours 5 --days 15";
  const Result r = RunCli("summary" + flight);
  EXPECT_EQ(r.status, 3);
  EXPECT_EQ(r.err, "orvask-cli: Invalid floating point operation (step 45020)\n");
  for (const char* line : {"\nsteps=45020\n", "\nlast_t=720304\n", "\nbraked_at_s=18000\n",
                           "\nfault=invalid_operation at step 45020\ncompute_ms="}) {
    EXPECT_NE(("\n" + r.out).find(line), std::string::npos) << line;
  }
  // The probe as it was before the faulting step, not the step's broken values.
  EXPECT_EQ(r.out.find("NAN"), std::string::npos);
  EXPECT_EQ(r.out.find("INF"), std::string::npos);

  const Result log = RunCli("log" + flight);
  EXPECT_EQ(log.status, 3);
  EXPECT_EQ(std::count(log.out.begin(), log.out.end(), '\n'), 2 + 75);  // header, log_lines
  const Result track = RunCli("track" + flight);
  EXPECT_EQ(track.status, 3);
  EXPECT_EQ(track.out.substr(track.out.rfind('\n', track.out.size() - 2) + 1, 6), "45019 ");
  EXPECT_EQ(RunCli("summary --repeat 3" + flight).out.find("compute_ms_min"), std::string::npos);

  // export writes nothing: its table would end before the flight does.
  const Result exported = RunCli("export --csv -" + flight);
  EXPECT_EQ(exported.status, 3);
  EXPECT_EQ(exported.out, "");
  EXPECT_EQ(exported.err, "orvask-cli: Invalid floating point operation\n");

  // render: the views as far as they were drawn.
  char folder[] = "/tmp/orvask-fault-XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  const Result render = RunCli("render --format ppm --out " + std::string(folder) + flight);
  EXPECT_EQ(render.status, 3);
  EXPECT_EQ(render.err, "orvask-cli: Invalid floating point operation\n");
  for (const char* name : {"/transfer.ppm", "/moon.ppm", "/earth.ppm"})
    EXPECT_EQ(ReadFile(folder + std::string(name)).substr(0, 3), "P6\n") << name;
  std::system(("rm -rf " + std::string(folder)).c_str());
}

// The version printed is the program a sweep's description names as the one that ran it.
TEST(Cli, VersionIsTheProjectsOnOneLine) {
  const Result r = RunCli("--version");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "orvask-cli " ORVASK_VERSION "\n");
  const TempFolder dir;
  ASSERT_EQ(RunCli("sweep --speed 3.088 --angle 226 --days 0.1 --csv " + dir / "t.csv").status, 0);
  EXPECT_NE(ReadFile(dir / "t.csv.json")
                .find("\"urn:orvask:program\": \"orvask-cli " ORVASK_VERSION "\"\n"),
            std::string::npos);
}

}  // namespace

namespace {

TEST(Cli, RenderWritesTheThreeViews) {
  char folder[] = "/tmp/orvask-render-XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  const std::string out = std::string(folder) + "/new/sub";  // created when missing
  ASSERT_EQ(RunCli("render --days 1 --format ppm --out " + out).status, 0);
  const struct {
    const char* name;
    const char* header;
  } views[] = {
      {"transfer", "P6\n800 800\n"}, {"moon", "P6\n700 700\n"}, {"earth", "P6\n500 500\n"}};
  for (const auto& v : views) {
    const std::string data = ReadFile(out + "/" + v.name + ".ppm");
    EXPECT_EQ(data.substr(0, std::string(v.header).size()), v.header) << v.name;
  }
  ASSERT_EQ(RunCli("render --days 1 --out " + out).status, 0);
  EXPECT_EQ(ReadFile(out + "/moon.png").substr(1, 3), "PNG");
  const std::string plain = ReadFile(out + "/transfer.png");
  ASSERT_EQ(RunCli("render --days 1 --replay --out " + out).status, 0);
  EXPECT_NE(ReadFile(out + "/transfer.png"), plain);  // the replay left its marks

  // A folder that cannot be made: error, and the earlier pictures stay.
  const Result bad = RunCli("render --days 1 --out " + out + "/transfer.png/x");
  EXPECT_EQ(bad.status, 2);
  EXPECT_EQ(bad.out, "");
  EXPECT_NE(ReadFile(out + "/transfer.png"), "");
  std::system(("rm -rf " + std::string(folder)).c_str());
}

std::vector<std::string> FolderEntries(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(folder))
    names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// One picture of the set cannot be written: none is replaced and no temporary is left.
TEST(Cli, RenderWritesAllOrNothing) {
  const struct {
    const char* setup;   // shell commands in the folder before the second render
    const char* prefix;  // before the program
    const char* reason;  // the end of the message
  } cases[] = {
      {"rm moon.png && mkdir -p moon.png/kept", "", "/moon.png: Is a directory\n"},
      {"rm earth.png && mkdir earth.png", "", "/earth.png: Is a directory\n"},
      {"true", "trap '' XFSZ; ulimit -f 1;", "/transfer.png: File too large\n"},
  };
  for (const auto& c : cases) {
    char folder[] = "/tmp/orvask-set-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string out = folder;
    ASSERT_EQ(RunCli("render --days 1 --out " + out).status, 0);
    ASSERT_EQ(std::system(("cd " + out + " && " + c.setup).c_str()), 0);
    const std::vector<std::string> entries = FolderEntries(out);
    std::vector<std::string> before;
    for (const char* name : {"transfer.png", "moon.png", "earth.png"})
      before.push_back(ReadFile(out + "/" + name));

    const Result r = RunCli("render --days 2 --out " + out, c.prefix);
    EXPECT_EQ(r.status, 2) << c.setup;
    EXPECT_TRUE(r.err.starts_with("orvask-cli: cannot write " + out)) << r.err;
    EXPECT_TRUE(r.err.ends_with(c.reason)) << r.err;
    EXPECT_EQ(FolderEntries(out), entries) << c.setup;
    std::size_t i = 0;
    for (const char* name : {"transfer.png", "moon.png", "earth.png"})
      EXPECT_EQ(ReadFile(out + "/" + name), before[i++]) << c.setup << ' ' << name;
    std::system(("rm -rf " + out).c_str());
  }
}

}  // namespace

namespace {

// A usage error is its line and the hint to the command's help, not the whole usage; a
// command's help lists its own options only.
TEST(Cli, UsageErrorsPointToTheCommandsHelp) {
  const struct {
    const char* args;
    const char* err;
  } cases[] = {
      {"summary --csv x.csv",
       "orvask-cli: --csv is not an option of summary (it is one of export, sweep and "
       "sweep-merge)\nTry 'orvask-cli summary --help'\n"},
      {"--warp", "orvask-cli: unknown option '--warp'\nTry 'orvask-cli --help'\n"},
      {"log --days 1 --days 2",
       "orvask-cli: --days: given more than once\nTry 'orvask-cli log --help'\n"},
      {"--version=1", "orvask-cli: --version: takes no value, got '1'\nTry 'orvask-cli --help'\n"},
  };
  for (const auto& c : cases) {
    const Result r = RunCli(c.args);
    EXPECT_EQ(r.status, 2) << c.args;
    EXPECT_EQ(r.out, "") << c.args;
    EXPECT_EQ(r.err, c.err) << c.args;
  }
  // Other errors are their line alone.
  const Result missing = RunCli("sweep-merge none.csv --csv none-out.csv");
  EXPECT_EQ(missing.status, 2);
  EXPECT_EQ(missing.err, "orvask-cli: cannot read none.csv: No such file or directory\n");
  const Result help = RunCli("summary --help");
  EXPECT_EQ(help.status, 0);
  EXPECT_TRUE(help.out.starts_with("usage: orvask-cli summary [options]\n")) << help.out;
  EXPECT_NE(help.out.find("\n  --repeat N "), std::string::npos);
  EXPECT_EQ(help.out.find("--csv"), std::string::npos);
  EXPECT_TRUE(RunCli("sweep-merge --help")
                  .out.starts_with("usage: orvask-cli sweep-merge PART.csv ... [options]\n"));
}

// A value the window would clamp is said on stderr; the run goes on as the window's would.
TEST(Cli, ClampingIsSaid) {
  const Result r = RunCli("summary --speed 3.5 --days 0");
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("speed=3.000\n"), std::string::npos);
  EXPECT_EQ(r.err,
            "orvask-cli: --speed 3.5 is outside 2.7\u20133.3; the window's rule uses 3.000\n");
}

// A standard output that cannot take the result is a failure, whatever the command.
TEST(Cli, FailedStandardOutputIsExitTwo) {
  const std::string sweep = "sweep --speed 3.0 --angle 0:2:1 --days 0.1 --csv -";
  for (const std::string& args :
       {std::string("summary --days 0.1"), std::string("log --days 0.1"),
        std::string("track --days 0.1"), std::string("--help"), std::string("--version"),
        std::string("summary --help"), std::string("export --days 0.1 --csv -"), sweep}) {
    const struct {
      const char* redirect;
      const char* reason;
    } outputs[] = {{" >/dev/full", "No space left on device"}, {" >&-", "Bad file descriptor"}};
    for (const auto& o : outputs) {
      const Result r = RunCli(args + o.redirect);
      EXPECT_EQ(r.status, 2) << args << o.redirect;
      EXPECT_EQ(r.err, std::string("orvask-cli: cannot write standard output: ") + o.reason + "\n")
          << args << o.redirect;
    }
  }
}

}  // namespace

namespace {

// A note that cannot be written to standard error (closed or full) is a failure, exit 2; a
// command with nothing to say succeeds without it. The drawing program does the same.
TEST(Cli, NotesThatCannotBeWrittenAreExitTwo) {
  char folder[] = "/tmp/orvask-noerr-XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  const struct {
    std::string args;
    const char* redirect;
    int status;
  } cases[] = {
      {"summary --speed 9 --days 0.1", "2>&-", 2},
      {"summary --speed 9 --days 0.1", "2>/dev/full", 2},
      {"log --model converged --days 0.1", "2>&-", 2},
      {"render --speed 9 --days 0.1 --out " + std::string(folder), "2>&-", 2},
      {"summary --days 0.1", "2>&-", 0},
      {"summary --speed 9 --days 0.1", "", 0},
  };
  for (const auto& c : cases) {
    // The shell runs the program with its standard error redirected as the case says.
    const Result r = RunCli(c.args, std::string("sh -c '\"$0\" \"$@\" ") + c.redirect + "'");
    EXPECT_EQ(r.status, c.status) << c.args << ' ' << c.redirect;
  }
  std::system(("rm -rf " + std::string(folder)).c_str());
}

// Outputs that are not regular files are written into; outputs of one command that name the
// same file are refused; a failed render leaves no folder it made.
TEST(Cli, OutputsAsTheShellGivesThem) {
  char folder[] = "/tmp/orvask-outputs-XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  const std::string dir = folder;
  const std::string flight = " --days 0.01";
  const std::string table = RunCli("export" + flight + " --csv -").out;
  ASSERT_FALSE(table.empty());
  EXPECT_EQ(RunCli("export" + flight + " --csv /dev/stdout").out, table);
  EXPECT_EQ(RunCli("export" + flight + " --csv /dev/fd/3 3>" + dir + "/fd3.csv").status, 0);
  EXPECT_EQ(ReadFile(dir + "/fd3.csv"), table);
  EXPECT_EQ(RunCli("export" + flight + " --csv /dev/stdout | cat").out, table);

  const std::string sweep = "sweep --speed 3.0 --angle 0:1:1 --days 0.1";
  const struct {
    std::string args;
    std::string err;
  } refused[] = {
      {sweep + " --csv " + dir + "/same --png " + dir + "/same",
       "orvask-cli: --csv and --png name the same file (" + dir +
           "/same); each output needs its own\n"},
      {sweep + " --csv - --png -",
       "orvask-cli: --csv and --png name the same file (standard output); each output needs its "
       "own\n"},
  };
  for (const auto& c : refused) {
    const Result r = RunCli(c.args);
    EXPECT_EQ(r.status, 2) << c.args;
    EXPECT_EQ(r.out, "") << c.args;
    EXPECT_EQ(r.err, c.err) << c.args;
  }
  const Result full =
      RunCli("render" + flight + " --out " + dir + "/new/sub", "trap '' XFSZ; ulimit -f 1;");
  EXPECT_EQ(full.status, 2);
  EXPECT_FALSE(std::filesystem::exists(dir + "/new"));
  std::system(("rm -rf " + dir).c_str());
}

}  // namespace
