/*
 * Checks that WriteAllOrNothing puts a whole set of files into a folder or, when one of them
 * fails, leaves the folder as it was. Each test works in its own temporary folder, fills it with
 * old files, calls the function and compares names and contents afterwards. Comparing the full
 * list of names also shows a temporary file left behind.
 */
#include "cli/atomic_output.hpp"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "temp_folder.hpp"

namespace orvask::cli {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> Entries(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder))
    names.push_back(e.path().filename().string());
  // A directory iterator gives no particular order, so the names are sorted to compare with a
  // fixed list.
  std::sort(names.begin(), names.end());
  return names;
}

class AtomicOutput : public ::testing::Test {
 protected:
  const TempFolder folder_{"orvask-atomic"};
};

TEST_F(AtomicOutput, WritesNewFilesAndReplacesOldOnes) {
  folder_.Put("a.csv", "old a");
  folder_.Put("other", "untouched");
  const fs::path sub = folder_.path() / "new" / "sub";
  // The length 2 is given because a plain literal would end at its leading NUL and test an empty
  // file.
  WriteAllOrNothing(sub.string(), {{"a.csv", "1,2\n"}, {"b.csv", std::string("\0x", 2)}});
  EXPECT_EQ(FileContents(sub / "a.csv"), "1,2\n");
  EXPECT_EQ(FileContents(sub / "b.csv"), std::string("\0x", 2));
  WriteAllOrNothing(folder_.path().string(), {{"a.csv", "new a"}, {"c.csv", ""}});
  EXPECT_EQ(Entries(folder_.path()), (std::vector<std::string>{"a.csv", "c.csv", "new", "other"}));
  EXPECT_EQ(FileContents(folder_ / "a.csv"), "new a");
  EXPECT_EQ(FileContents(folder_ / "other"), "untouched");
  EXPECT_EQ(fs::status(folder_ / "c.csv").permissions() & fs::perms::others_read,
            fs::perms::others_read & ~fs::perms(umask(022)));  // as a plain new file
}

// Each way a file of the set fails leaves every file as it was and no temporary behind.
TEST_F(AtomicOutput, AFailureChangesNothing) {
  const struct {
    const char* directory;  // made a folder before the write
    std::size_t limit;      // largest file the process may write
    const char* message;    // after the folder's path
  } cases[] = {
      {"c", RLIM_INFINITY, "/c: Is a directory"},
      {"a", RLIM_INFINITY, "/a: Is a directory"},
      {nullptr, 100, "/b: File too large"},
  };
  for (const auto& c : cases) {
    folder_.Empty();
    folder_.Put("b", "old b");
    // The folder in the way is the last of the set in one case and the first in another, so a
    // failure is met both after and before files that could be written.
    if (c.directory)
      fs::create_directories(folder_.path() / c.directory / "inside");
    else
      folder_.Put("a", "old a");
    const auto before = FolderSnapshot(folder_.path());

    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit limited = saved;
    // Only the soft limit is lowered; an unprivileged process could not raise a lowered hard limit
    // again.
    limited.rlim_cur = c.limit;
    // By default SIGXFSZ ends the process. Ignored, it lets the write of the 200 bytes of b over
    // the limit of 100 fail with an error instead.
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &limited);
    try {
      WriteAllOrNothing(folder_.path().string(),
                        {{"a", "new a"}, {"b", std::string(200, 'b')}, {"c", "c"}});
      ADD_FAILURE() << c.message;
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(e.what(), "cannot write " + folder_.path().string() + c.message);
    }
    // The limit goes back before the signal's handling, so the process never runs with the low
    // limit and the deadly default together.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);

    EXPECT_EQ(FolderSnapshot(folder_.path()), before) << c.message;
  }
}

TEST_F(AtomicOutput, AFolderThatCannotBeMade) {
  folder_.Put("file", "x");
  EXPECT_THROW(WriteAllOrNothing((folder_.path() / "file" / "sub").string(), {{"a", "a"}}),
               std::runtime_error);
  EXPECT_EQ(Entries(folder_.path()), std::vector<std::string>{"file"});
}

}  // namespace
}  // namespace orvask::cli
