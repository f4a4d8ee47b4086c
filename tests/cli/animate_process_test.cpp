// Runs the real orvask-cli animate and reads what it wrote with FFmpeg's libraries.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QImage>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>

#include "cli_process.hpp"
#include "temp_folder.hpp"
#include "video_reading.hpp"

namespace {

namespace fs = std::filesystem;

// The entries of a test's folder.
std::size_t Entries(const TempFolder& dir) {
  return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir.path()), {}));
}

// The GIF and the PNG frames of one run are the same pictures; the last frame's views are those
// render --replay writes, the strip below them apart.
TEST(Animate, GifFramesAndRenderAgree) {
  const TempFolder dir("orvask-animate");
  const std::string flight = " --days 1 --angle 225";
  const Result r = RunCli("animate" + flight + " --view window --out " + (dir / "w.gif") +
                          " --frames " + (dir / "frames"));
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "");
  ASSERT_EQ(RunCli("render" + flight + " --replay --out " + (dir / "r")).status, 0);

  const ReadVideo gif = ReadVideoFile(dir / "w.gif");
  ASSERT_TRUE(gif.ok);
  EXPECT_EQ(gif.codec, "gif");
  EXPECT_EQ(QSize(gif.width, gif.height), QSize(2016, 832));
  ASSERT_EQ(gif.frames.size(), 52u);  // 338 ticks at 200 a second, 30 frames a second
  EXPECT_NEAR(gif.seconds, 52 / 30.0, 0.02);
  char name[32];
  for (std::size_t j = 0; j < gif.frames.size(); ++j) {
    std::snprintf(name, sizeof name, "frames/frame-%05zu.png", j);
    const QImage png(QString::fromStdString(dir / name));
    ASSERT_FALSE(png.isNull()) << name;
    ASSERT_TRUE(SamePixels(gif.frames[j], png)) << name;
  }
  EXPECT_FALSE(fs::exists(dir / "frames/frame-00052.png"));
  const QImage& last = gif.frames.back();
  EXPECT_TRUE(SamePixels(last, QImage(QString::fromStdString(dir / "r/transfer.png")), 0, 0));
  EXPECT_TRUE(SamePixels(last, QImage(QString::fromStdString(dir / "r/moon.png")), 808, 0));
  EXPECT_TRUE(SamePixels(last, QImage(QString::fromStdString(dir / "r/earth.png")), 1516, 0));
  // The first frame is the view before the replay: render without it.
  ASSERT_EQ(RunCli("render" + flight + " --out " + (dir / "before")).status, 0);
  EXPECT_TRUE(
      SamePixels(gif.frames.front(), QImage(QString::fromStdString(dir / "before/transfer.png"))));
  EXPECT_FALSE(SamePixels(last, QImage(QString::fromStdString(dir / "before/transfer.png"))));
}

// The video files as a player reads them: codec, 4:2:0, size, frames and duration at the pace
// asked for; the MP4's index first.
TEST(Animate, VideosReadBack) {
  const TempFolder dir("orvask-animate");
  struct Case {
    std::string args;
    std::string file;
    std::string codec;
    QSize size;
    std::size_t frames;
    double seconds;
  } cases[] = {
      {"--days 1 --fps 25", "a.mp4", "h264", {800, 832}, 44, 44 / 25.0},
      {"--days 1 --view moon --seconds 2", "b.webm", "vp9", {700, 732}, 60, 2.0},
      {"--days 2 --view rotating --hours-per-second 24 --size 1280x720",
       "c.mp4",
       "h264",
       {1280, 720},
       61,
       61 / 30.0},  // 675 ticks, 11.25 a frame
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    const Result r = RunCli("animate " + c.args + " --out " + (dir / c.file));
    ASSERT_EQ(r.status, 0) << r.err;
    const ReadVideo v = ReadVideoFile(dir / c.file);
    ASSERT_TRUE(v.ok);
    EXPECT_EQ(v.codec, c.codec);
    EXPECT_EQ(v.pixelFormat, "yuv420p");
    EXPECT_EQ(QSize(v.width, v.height), c.size);
    EXPECT_EQ(v.frames.size(), c.frames);
    EXPECT_NEAR(v.seconds, c.seconds, 0.05);
  }
  const std::string mp4 = ReadFile(dir / "a.mp4");
  EXPECT_LT(mp4.find("moov"), mp4.find("mdat"));
}

// Refused outputs and limits: exit 2, the message naming why, nothing left behind.
TEST(Animate, RefusedOutputsLeaveNothing) {
  const TempFolder dir("orvask-animate");
  ASSERT_EQ(mkdir((dir / "ro").c_str(), 0555), 0);
  struct Case {
    std::string args;
    std::string message;
  } cases[] = {
      {"--out " + (dir / "a.avi"), "has no extension of a format (.mp4, .webm or .gif"},
      {"--out " + (dir / "a.gif") + " --fps 0", "--fps: '0' is not a count from 1 to 60"},
      {"--out " + (dir / "a.gif") + " --seconds 1000000", "is outside 0.001 to 3600 s"},
      {"--out " + (dir / "a.gif") + " --hours-per-second 0.01",
       "frames, at most 7200 (raise --hours-per-second or lower --fps)"},
      {"--days 1 --out " + (dir / "ro/a.gif"), "cannot write " + (dir / "ro/a.gif")},
      {"--days 1 --frames " + (dir / "ro/frames"), "cannot create folder " + (dir / "ro/frames")},
      // Where not even root may make a file.
      {"--days 1 --out /proc/a.gif", "cannot write /proc/a.gif"},
      {"--days 1 --frames /proc/frames", "cannot create folder /proc/frames"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    if (geteuid() == 0 && c.args.find("/ro/") != std::string::npos)
      continue;  // root writes into a read-only folder
    const Result r = RunCli("animate " + c.args);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_EQ(Entries(dir), 1u);  // ro alone
    EXPECT_TRUE(fs::is_empty(dir / "ro"));
  }
}

// Frames of a longer animation in the folder would mix with the new ones: refused, untouched.
TEST(Animate, FramesOfAnotherAnimationAreNotMixedIn) {
  const TempFolder dir("orvask-animate");
  fs::create_directory(dir / "frames");
  dir.Put("frames/frame-00052.png", "old");
  const Result r = RunCli("animate --days 1 --frames " + (dir / "frames"));
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "orvask-cli: --frames: " + (dir / "frames") +
                       " holds frame-00052.png of another animation; give an empty folder\n");
  EXPECT_EQ(FolderSnapshot(dir.path()).size(), 2u);
  // The frames of one as long are replaced.
  fs::rename(dir / "frames/frame-00052.png", dir / "frames/frame-00051.png");
  EXPECT_EQ(RunCli("animate --days 1 --frames " + (dir / "frames")).status, 0);
  EXPECT_EQ(Entries(dir), 1u);
  EXPECT_NE(FileContents(dir / "frames/frame-00051.png"), "old");
}

TEST(Animate, FullDeviceIsExitTwo) {
  const TempFolder dir("orvask-animate");
  // /dev/full as a target takes the bytes into the device, which fails.
  ASSERT_EQ(symlink("/dev/full", (dir / "full.gif").c_str()), 0);
  const Result r = RunCli("animate --days 1 --out " + (dir / "full.gif"));
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("No space left on device"), std::string::npos) << r.err;
  EXPECT_EQ(Entries(dir), 1u);
}

// A flight that ends in a floating-point fault has no replay: exit 3 and nothing written.
TEST(Animate, FaultWritesNothing) {
  const TempFolder dir("orvask-animate");
  const Result r = RunCli("animate --brake 0 --brake-hours 5 --days 15 --out " + (dir / "f.mp4") +
                          " --frames " + (dir / "f"));
  EXPECT_EQ(r.status, 3);
  EXPECT_EQ(r.err, "orvask-cli: Invalid floating point operation\n");
  EXPECT_EQ(Entries(dir), 0u);
}

// Ctrl-C while the frames are made: the program ends as the signal would, nothing written.
TEST(Animate, InterruptLeavesNothing) {
  const TempFolder dir("orvask-animate");
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const std::string out = dir / "long.webm";
    const std::string frames = dir / "long";
    execl(ORVASK_CLI_PATH, ORVASK_CLI_PATH, "animate", "--view", "window", "--seconds", "200",
          "--out", out.c_str(), "--frames", frames.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  kill(child, SIGINT);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status)) << status;
  EXPECT_EQ(WTERMSIG(status), SIGINT);
  EXPECT_EQ(Entries(dir), 0u);
}

}  // namespace
