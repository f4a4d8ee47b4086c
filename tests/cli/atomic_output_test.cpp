#include "cli/atomic_output.hpp"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace orvask::cli {
namespace {

namespace fs = std::filesystem;

std::string Contents(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> Entries(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder))
    names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Every entry with the contents of the files among them.
std::map<std::string, std::string> Snapshot(const fs::path& folder) {
  std::map<std::string, std::string> files;
  for (const std::string& name : Entries(folder))
    files[name] = fs::is_directory(folder / name) ? "(folder)" : Contents(folder / name);
  return files;
}

class AtomicOutput : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string name = (fs::temp_directory_path() / "orvask-atomic-XXXXXX").string();
    ASSERT_NE(mkdtemp(name.data()), nullptr);
    folder_ = name;
  }
  void TearDown() override { fs::remove_all(folder_); }
  void Put(const std::string& name, const std::string& bytes) {
    std::ofstream(folder_ / name, std::ios::binary) << bytes;
  }
  fs::path folder_;
};

TEST_F(AtomicOutput, WritesNewFilesAndReplacesOldOnes) {
  Put("a.csv", "old a");
  Put("other", "untouched");
  const fs::path sub = folder_ / "new" / "sub";
  WriteAllOrNothing(sub.string(), {{"a.csv", "1,2\n"}, {"b.csv", std::string("\0x", 2)}});
  EXPECT_EQ(Contents(sub / "a.csv"), "1,2\n");
  EXPECT_EQ(Contents(sub / "b.csv"), std::string("\0x", 2));
  WriteAllOrNothing(folder_.string(), {{"a.csv", "new a"}, {"c.csv", ""}});
  EXPECT_EQ(Entries(folder_), (std::vector<std::string>{"a.csv", "c.csv", "new", "other"}));
  EXPECT_EQ(Contents(folder_ / "a.csv"), "new a");
  EXPECT_EQ(Contents(folder_ / "other"), "untouched");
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
    fs::remove_all(folder_);
    fs::create_directory(folder_);
    Put("b", "old b");
    if (c.directory)
      fs::create_directories(folder_ / c.directory / "inside");
    else
      Put("a", "old a");
    const auto before = Snapshot(folder_);

    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit limited = saved;
    limited.rlim_cur = c.limit;
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &limited);
    try {
      WriteAllOrNothing(folder_.string(),
                        {{"a", "new a"}, {"b", std::string(200, 'b')}, {"c", "c"}});
      ADD_FAILURE() << c.message;
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(e.what(), "cannot write " + folder_.string() + c.message);
    }
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);

    EXPECT_EQ(Snapshot(folder_), before) << c.message;
  }
}

TEST_F(AtomicOutput, AFolderThatCannotBeMade) {
  Put("file", "x");
  EXPECT_THROW(WriteAllOrNothing((folder_ / "file" / "sub").string(), {{"a", "a"}}),
               std::runtime_error);
  EXPECT_EQ(Entries(folder_), std::vector<std::string>{"file"});
}

}  // namespace
}  // namespace orvask::cli
