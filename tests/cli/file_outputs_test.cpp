// WriteOutputs: what a path leads to, all or nothing through the file-operations seam, signals.

#include "cli/file_outputs.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "cli/interruption.hpp"
#include "temp_folder.hpp"

namespace orvask::cli {
namespace {

namespace fs = std::filesystem;

class FileOutputs : public ::testing::Test {
 protected:
  std::string At(const std::string& name) const { return dir_ / name; }
  const TempFolder dir_{"orvask-outputs"};
};

// Symlinks are followed to the file they name, which keeps its mode; the temporary lies beside
// that file, not beside the link.
TEST_F(FileOutputs, SymlinksAreFollowedAndModesKept) {
  fs::create_directory(dir_ / "real");
  fs::create_directory(dir_ / "links");
  dir_.Put("real/old.csv", "old");
  ::chmod(At("real/old.csv").c_str(), 0600);
  fs::create_symlink("../real/old.csv", dir_ / "links/old.csv");
  fs::create_symlink(dir_ / "real/new.csv", dir_ / "links/new.csv");  // to a missing file

  struct Watching : FileOperations {
    std::vector<std::string> folders;  // of the files written
    int Write(int fd, std::string_view bytes, std::size_t& written) const override {
      const_cast<Watching*>(this)->folders.push_back(
          fs::read_symlink("/proc/self/fd/" + std::to_string(fd)).parent_path().string());
      return FileOperations::Write(fd, bytes, written);
    }
  } ops;
  WriteOutputs({{At("links/old.csv"), "new old"}, {At("links/new.csv"), "new new"}}, ops);
  EXPECT_EQ(ops.folders, (std::vector<std::string>{At("real"), At("real")}));
  EXPECT_EQ(FolderSnapshot(dir_.path()),
            (std::map<std::string, std::string>{{"links", "(folder)"},
                                                {"links/new.csv", "-> " + At("real/new.csv")},
                                                {"links/old.csv", "-> ../real/old.csv"},
                                                {"real", "(folder)"},
                                                {"real/new.csv", "new new"},
                                                {"real/old.csv", "new old"}}));
  EXPECT_EQ(fs::status(dir_ / "real/old.csv").permissions(),
            fs::perms::owner_read | fs::perms::owner_write);
}

// A FIFO and a device are written into, never replaced.
TEST_F(FileOutputs, StreamsAreWrittenInto) {
  const std::string fifo = At("fifo");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::string read;
  std::thread reader([&] { read = FileContents(fifo); });
  WriteOutputs({{fifo, std::string(300000, 'x') + "end"}, {At("file.csv"), "file"}});
  reader.join();
  EXPECT_EQ(read, std::string(300000, 'x') + "end");
  EXPECT_TRUE(fs::is_fifo(fifo));
  EXPECT_EQ(FileContents(At("file.csv")), "file");

  const auto before = FolderSnapshot(dir_.path());
  try {
    WriteOutputs({{At("file.csv"), "changed"}, {"/dev/full", "x"}});
    ADD_FAILURE() << "wrote /dev/full";
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(std::string(e.what()), "cannot write /dev/full: No space left on device");
  }
  EXPECT_TRUE(fs::is_character_file("/dev/full"));
  EXPECT_EQ(FolderSnapshot(dir_.path()), before);
}

// A seam whose n-th call of one kind fails (or raises a signal), and with `on` every later one.
struct Failing : FileOperations {
  std::string kind;  // "write", "close", "link" or "rename"
  int at = 0;        // 1-based
  int error = EIO;   // 0: raise `signal` instead, and succeed
  int signal = SIGINT;
  bool on = false;
  mutable int calls = 0;
  int Hit(std::string_view k) const {
    if (k != kind || (++calls != at && !(on && calls > at)))
      return -1;
    if (error == 0)
      std::raise(signal);
    return error;
  }
  int Write(int fd, std::string_view bytes, std::size_t& written) const override {
    const int e = Hit("write");
    return e > 0 ? e : FileOperations::Write(fd, bytes, written);
  }
  int Close(int fd) const override {
    const int e = Hit("close");
    return e > 0 ? e : FileOperations::Close(fd);
  }
  int Link(const std::string& from, const std::string& to) const override {
    const int e = Hit("link");
    return e > 0 ? e : FileOperations::Link(from, to);
  }
  int Rename(const std::string& from, const std::string& to) const override {
    const int e = Hit("rename");
    return e > 0 ? e : FileOperations::Rename(from, to);
  }
};

// A spooled output, several pieces long, is written like one held whole: into a file and into a
// FIFO, and its spool (beside the file, or in the temporary folder for a stream) is no file
// anyone sees, before or after.
TEST_F(FileOutputs, SpooledOutputsAreWrittenWhole) {
  std::string text;
  for (int i = 0; text.size() < 2'500'000; ++i)
    text += std::to_string(i) + ",row\n";
  Spool file(At("big.csv"));
  const std::string fifo = At("fifo");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  Spool stream(fifo);
  for (std::size_t at = 0; at < text.size(); at += 7777) {
    file.Append(std::string_view(text).substr(at, 7777));
    stream.Append(std::string_view(text).substr(at, 7777));
  }
  file.Flush();
  stream.Flush();
  EXPECT_EQ(FolderSnapshot(dir_.path()),
            (std::map<std::string, std::string>{{"fifo", "(special)"}}));
  std::string read;
  std::thread reader([&] { read = FileContents(fifo); });
  WriteOutputs({{At("big.csv"), {}, "--csv", false, &file}, {fifo, {}, "", false, &stream}});
  reader.join();
  EXPECT_EQ(read, text);
  EXPECT_EQ(FileContents(At("big.csv")), text);
  EXPECT_EQ(FolderSnapshot(dir_.path()).size(), 2u);

  // A write that fails in the middle of the spool's copy leaves the old file.
  dir_.Put("old.csv", "old");
  Spool again(At("old.csv"));
  again.Append(text);
  again.Flush();
  Failing ops;
  ops.kind = "write";
  ops.at = 2;
  EXPECT_THROW(WriteOutputs({{At("old.csv"), {}, "--csv", false, &again}}, ops),
               std::runtime_error);
  EXPECT_EQ(FileContents(At("old.csv")), "old");
  EXPECT_EQ(FolderSnapshot(dir_.path()).size(), 3u);
}

// Whatever call fails, in whatever folder: every file as before, no temporary, no folder made.
TEST_F(FileOutputs, AFailureAnywhereChangesNothing) {
  const struct {
    const char* kind;
    int at;
    const char* message;  // after the folder's path
  } cases[] = {
      {"rename", 1, "/a/1.csv: Input/output error"},
      {"rename", 3, "/b/3.csv: Input/output error"},
      {"rename", 4, "/new/sub/4.csv: Input/output error"},
      {"link", 3, "/b/3.csv: Input/output error"},
      {"write", 2, "/a/2.csv: Input/output error"},
      {"close", 2, "/a/2.csv: Input/output error"},
  };
  for (const auto& c : cases) {
    dir_.Empty();
    fs::create_directories(dir_ / "a");
    fs::create_directories(dir_ / "b");
    dir_.Put("a/1.csv", "old 1");
    dir_.Put("a/2.csv", "old 2");
    dir_.Put("b/3.csv", "old 3");
    const auto before = FolderSnapshot(dir_.path());
    Failing ops;
    ops.kind = c.kind;
    ops.at = c.at;
    try {
      WriteOutputs({{At("a/1.csv"), "1"},
                    {At("a/2.csv"), "2"},
                    {At("b/3.csv"), "3"},
                    {At("new/sub/4.csv"), "4", "", true}},
                   ops);
      ADD_FAILURE() << c.kind << ' ' << c.at;
    } catch (const std::runtime_error& e) {
      EXPECT_TRUE(std::string(e.what()).ends_with(dir_.path().string() + c.message)) << e.what();
    }
    EXPECT_EQ(FolderSnapshot(dir_.path()), before) << c.kind << ' ' << c.at;
  }
}

// SIGINT while the files are written or closed undoes them; during the renames it lets them
// finish. A write cut short by a signal that is not caught here (a child's SIGCHLD, SIGWINCH)
// goes on.
TEST_F(FileOutputs, SignalsUndoOrFinish) {
  const struct {
    const char* kind;
    int at;
    int error;  // 0: SIGINT
    bool written;
  } cases[] = {{"write", 1, 0, false},   {"write", 2, 0, false}, {"close", 2, 0, false},
               {"rename", 1, 0, true},   {"rename", 2, 0, true}, {"write", 1, EINTR, true},
               {"write", 2, EINTR, true}};
  for (const auto& c : cases) {
    dir_.Empty();
    dir_.Put("1.csv", "old 1");
    const auto before = FolderSnapshot(dir_.path());
    Failing ops;
    ops.kind = c.kind;
    ops.at = c.at;
    ops.error = c.error;
    bool interrupted = false;
    try {
      WriteOutputs({{At("1.csv"), "1"}, {At("new/2.csv"), "2", "", true}}, ops);
    } catch (const Interrupted& e) {
      interrupted = true;
      EXPECT_EQ(e.signal(), SIGINT);
    }
    EXPECT_EQ(interrupted, !c.written) << c.kind << ' ' << c.at << ' ' << c.error;
    const std::map<std::string, std::string> after{
        {"1.csv", "1"}, {"new", "(folder)"}, {"new/2.csv", "2"}};
    EXPECT_EQ(FolderSnapshot(dir_.path()), c.written ? after : before)
        << c.kind << ' ' << c.at << ' ' << c.error;
  }
  EXPECT_EQ(CaughtSignal(), SIGINT);  // for the program to end by once the outputs are done
}

// A SIGINT or SIGHUP that was ignored when the command started (a background job, nohup) stays
// ignored while the files are written: they are written; SIGTERM is caught all the same.
TEST_F(FileOutputs, SignalsIgnoredAtTheStartStayIgnored) {
  const struct {
    int signal;
    bool written;
  } cases[] = {{SIGINT, true}, {SIGHUP, true}, {SIGTERM, false}};
  for (const auto& c : cases) {
    dir_.Empty();
    dir_.Put("1.csv", "old 1");
    const auto before = FolderSnapshot(dir_.path());
    std::signal(c.signal, SIG_IGN);
    Failing ops;
    ops.kind = "write";
    ops.at = 1;
    ops.error = 0;
    ops.signal = c.signal;
    bool interrupted = false;
    try {
      WriteOutputs({{At("1.csv"), "1"}, {At("2.csv"), "2"}}, ops);
    } catch (const Interrupted&) {
      interrupted = true;
    }
    struct sigaction after {};
    sigaction(c.signal, nullptr, &after);
    EXPECT_EQ(after.sa_handler, SIG_IGN) << c.signal;
    std::signal(c.signal, SIG_DFL);
    EXPECT_EQ(interrupted, !c.written) << c.signal;
    const std::map<std::string, std::string> written{{"1.csv", "1"}, {"2.csv", "2"}};
    EXPECT_EQ(FolderSnapshot(dir_.path()), c.written ? written : before) << c.signal;
  }
}

// A replaced file that cannot be put back after a failed rename is not lost: it stays under its
// backup's name, which the message gives.
TEST_F(FileOutputs, AnOldFileThatCannotBePutBackIsKeptAndNamed) {
  dir_.Put("1.csv", "old 1");
  dir_.Put("2.csv", "old 2");
  Failing ops;  // the second file's rename fails, and so does putting the first one back
  ops.kind = "rename";
  ops.at = 2;
  ops.on = true;
  std::string message;
  try {
    WriteOutputs({{At("1.csv"), "1"}, {At("2.csv"), "2"}}, ops);
  } catch (const std::runtime_error& e) {
    message = e.what();
  }
  const std::string start = "cannot write " + At("2.csv") + ": Input/output error; the old " +
                            At("1.csv") +
                            " could not be put back (Input/output error) and is kept as ";
  ASSERT_TRUE(message.starts_with(start)) << message;
  const fs::path kept = message.substr(start.size());
  EXPECT_EQ(kept.parent_path(), dir_.path());
  EXPECT_EQ(FolderSnapshot(dir_.path()),
            (std::map<std::string, std::string>{
                {"1.csv", "1"}, {"2.csv", "old 2"}, {kept.filename().string(), "old 1"}}));
}

// Two outputs of one command that name the same file are refused before anything is written.
TEST_F(FileOutputs, TheSameFileTwiceIsRefused) {
  dir_.Put("a.csv", "old");
  fs::create_symlink("a.csv", dir_ / "link.csv");
  const auto before = FolderSnapshot(dir_.path());
  const struct {
    std::vector<PathOutput> outputs;
    std::string message;
  } cases[] = {
      {{{At("a.csv"), "1", "--csv"}, {At("a.csv"), "2", "--png"}},
       "--csv and --png name the same file (" + At("a.csv") + "); each output needs its own"},
      {{{At("link.csv"), "1"}, {At("a.csv"), "2"}},
       At("link.csv") + " is given twice as an output"},
      {{{At("new.csv"), "1"}, {dir_.path().string() + "/./new.csv", "2"}},
       At("new.csv") + " is given twice as an output"},
      {{{"-", "1", "--csv"}, {"-", "2", "--png"}},
       "--csv and --png name the same file (standard output); each output needs its own"},
      {{{"-", "1"}, {"/dev/stdout", "2"}}, "standard output is given twice as an output"},
  };
  for (const auto& c : cases) {
    try {
      WriteOutputs(c.outputs);
      ADD_FAILURE() << c.message;
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(e.what(), c.message);
    }
    EXPECT_EQ(FolderSnapshot(dir_.path()), before) << c.message;
  }
}

}  // namespace
}  // namespace orvask::cli
