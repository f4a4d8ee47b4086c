// Outputs that would destroy what a command reads, or a file the caller may not write: refused
// with exit 2 before anything changes.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>

#include "cli_process.hpp"
#include "temp_folder.hpp"

namespace {

namespace fs = std::filesystem;

// Every entry below `folder` with its mode and a hash of its contents (symlinks: their target).
std::map<std::string, std::string> Snapshot(const fs::path& folder) {
  std::map<std::string, std::string> entries;
  for (const auto& e : fs::recursive_directory_iterator(folder)) {
    const std::string name = e.path().lexically_relative(folder).string();
    struct stat st {};
    lstat(e.path().c_str(), &st);
    std::string& entry = entries[name] = std::to_string(st.st_mode) + " ";
    if (e.is_symlink())
      entry += "-> " + fs::read_symlink(e.path()).string();
    else if (e.is_regular_file())
      entry += std::to_string(std::hash<std::string>{}(ReadFile(e.path().string())));
  }
  return entries;
}

class OutputProtection : public testing::Test {
 protected:
  std::string At(const std::string& name) const { return dir_ / name; }
  const TempFolder dir_{"orvask-protect"};
};

// A command's outputs against its inputs, the parts of a sweep and their descriptions, by
// device and inode: through a symlink, "..", a hard link or a descriptor as well.
TEST_F(OutputProtection, AnOutputThatIsAnInputIsRefused) {
  const std::string sweep = "sweep --speed 3.0 --angle 0:3:1 --days 0.1 --quiet";
  for (const char* part : {"1/2", "2/2"}) {
    const std::string csv = At(std::string("s") + part[0] + ".csv");
    ASSERT_EQ(RunCli(sweep + " --shard " + part + " --csv " + csv).status, 0);
  }
  fs::create_symlink("s1.csv", dir_ / "link.csv");
  fs::create_hard_link(dir_ / "s2.csv", dir_ / "hard.csv");
  fs::create_directory(dir_ / "sub");
  fs::copy_file(dir_ / "s1.csv", dir_ / "p.json");  // a part named like a description
  fs::copy_file(dir_ / "s1.csv.json", dir_ / "p.json.json");
  const std::string merge = "sweep-merge " + At("s1.csv") + " " + At("s2.csv");
  const std::string tail = ": an output may not be one of the command's inputs\n";
  const struct {
    std::string args;
    std::string err;
  } cases[] = {
      {merge + " --png " + At("s1.csv"), "--png " + At("s1.csv") + " is the part " + At("s1.csv")},
      {merge + " --png " + At("s2.csv.json"), "--png " + At("s2.csv.json") +
                                                  " is the description " + At("s2.csv.json") +
                                                  " of the part " + At("s2.csv")},
      {"sweep-merge " + At("s1.csv") + " --csv " + At("s1.csv"),
       "--csv " + At("s1.csv") + " is the part " + At("s1.csv")},
      {merge + " --csv " + At("link.csv"),
       "--csv " + At("link.csv") + " is the part " + At("s1.csv")},
      {merge + " --png " + At("sub/../s2.csv"),
       "--png " + At("sub/../s2.csv") + " is the part " + At("s2.csv")},
      {merge + " --png " + At("hard.csv"),
       "--png " + At("hard.csv") + " is the part " + At("s2.csv")},
      {merge + " --csv /dev/fd/3 3>>" + At("s1.csv"),
       "--csv /dev/fd/3 is the part " + At("s1.csv")},
      {"sweep-merge " + At("p.json") + " " + At("s2.csv") + " --csv " + At("p"),
       "the description " + At("p.json") + " of --csv " + At("p") + " is the part " + At("p.json")},
      {sweep + " --resume " + At("s1.csv") + " --png " + At("s1.csv"),
       "--png " + At("s1.csv") + " is the partial table " + At("s1.csv")},
      {sweep + " --resume " + At("s1.csv") + " --csv " + At("s1.csv.json"),
       "--csv " + At("s1.csv.json") + " is the description " + At("s1.csv.json") +
           " of the partial table " + At("s1.csv")},
  };
  const auto before = Snapshot(dir_.path());
  for (const auto& c : cases) {
    const Result r = RunCli(c.args);
    EXPECT_EQ(r.status, 2) << c.args;
    EXPECT_EQ(r.out, "") << c.args;
    EXPECT_EQ(r.err, "orvask-cli: " + c.err + tail) << c.args;
    EXPECT_EQ(Snapshot(dir_.path()), before) << c.args;
  }
  // The parts merge into a file of their own.
  EXPECT_EQ(RunCli(merge + " --csv " + At("sub/whole.csv")).status, 0);
}

// An existing output the caller may not write is refused as a shell's redirection refuses it,
// whatever the command; root may write it, as with the shell, and the file keeps its mode. As
// root the test runs the program as nobody.
TEST_F(OutputProtection, AWriteProtectedOutputIsRefused) {
  std::string asUser;
  if (geteuid() == 0) {
    asUser = "setpriv --reuid=65534 --regid=65534 --clear-groups";
    if (RunCli("--version", asUser).status != 0)
      GTEST_SKIP() << "root cannot start orvask-cli as nobody here (no setpriv, or the build "
                      "tree is not open to nobody), and root may write any file";
    ASSERT_EQ(chown(dir_.path().c_str(), 65534, 65534), 0);
  }
  fs::create_directory(dir_ / "views");
  const auto put = [&](const std::string& name) {
    const std::string path = At(name);
    { std::ofstream(path) << "old"; }
    if (geteuid() == 0) {
      EXPECT_EQ(chown(path.c_str(), 65534, 65534), 0);
    }
    fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  };
  put("f.csv");
  put("t.csv.json");  // the description of a table that does not exist yet
  put("views/moon.png");
  if (geteuid() == 0) {
    ASSERT_EQ(chown(At("views").c_str(), 65534, 65534), 0);
  }
  const struct {
    std::string args;
    std::string file;
  } cases[] = {
      {"export --days 0.1 --csv " + At("f.csv"), At("f.csv")},
      {"sweep --speed 3.0 --angle 0:1:1 --days 0.1 --csv " + At("t.csv"), At("t.csv.json")},
      {"render --days 0.1 --out " + At("views"), At("views") + "/moon.png"},
  };
  const auto before = Snapshot(dir_.path());
  for (const auto& c : cases) {
    const Result r = RunCli(c.args, asUser);
    EXPECT_EQ(r.status, 2) << c.args;
    EXPECT_TRUE(r.err.ends_with("orvask-cli: cannot write " + c.file + ": Permission denied\n"))
        << c.args << ": " << r.err;
    EXPECT_EQ(Snapshot(dir_.path()), before) << c.args;
  }
  if (geteuid() == 0) {
    ASSERT_EQ(RunCli("export --days 0.1 --csv " + At("f.csv")).status, 0);
    EXPECT_EQ(ReadFile(At("f.csv")).substr(0, 5), "step,");
    EXPECT_EQ(fs::status(At("f.csv")).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  }
}

}  // namespace
