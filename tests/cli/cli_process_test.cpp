// Runs the real orvask-cli and checks what it prints and returns.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>

namespace {

struct Result {
  int status = -1;
  std::string out;
};

Result RunCli(const std::string& args) {
  const std::string command = std::string(ORVASK_CLI_PATH) + " " + args + " 2>/dev/null";
  Result r;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr)
    return r;
  std::array<char, 4096> buf{};
  std::size_t n = 0;
  while ((n = fread(buf.data(), 1, buf.size(), pipe)) > 0)
    r.out.append(buf.data(), n);
  const int status = pclose(pipe);
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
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

TEST(Cli, ErrorsExitTwoAndPrintNothing) {
  for (const char* args : {"summary --speed x", "summary --nope", "nope", "", "track --days"}) {
    const Result r = RunCli(args);
    EXPECT_EQ(r.status, 2) << args;
    EXPECT_EQ(r.out, "") << args;
  }
  EXPECT_EQ(RunCli("--help").status, 0);
}

TEST(Cli, VersionIsTheProjectsOnOneLine) {
  const Result r = RunCli("--version");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "orvask-cli " ORVASK_VERSION "\n");
}

}  // namespace

namespace {

std::string ReadFile(const std::string& path) {
  std::string data;
  if (FILE* f = fopen(path.c_str(), "rb")) {
    std::array<char, 4096> buf{};
    std::size_t n = 0;
    while ((n = fread(buf.data(), 1, buf.size(), f)) > 0)
      data.append(buf.data(), n);
    fclose(f);
  }
  return data;
}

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

}  // namespace
