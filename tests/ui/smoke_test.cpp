// Starts the real program on the X display the test runs on (ctest wraps it in xvfb-run),
// drives it with xdotool as a user would and checks what the screen shows.
#include <gtest/gtest.h>

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QRect>
#include <QScreen>
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <optional>
#include <thread>
#include <vector>

#include "geometry/palette.hpp"
#include "geometry/view_geometry.hpp"

namespace {

using namespace std::chrono_literals;
using std::chrono::milliseconds;

// Without a window manager the window has no frame and sits exactly at its designed place,
// so every control's place on the screen follows from the layout.
constexpr QRect kWindow(32, 154, 1861, 865);
constexpr QPoint kMessageTopLeft(1000, 500);

constexpr QRect OnScreen(QRect inWindow) {
  return inWindow.translated(kWindow.topLeft());
}
constexpr QRect kTransferView = OnScreen({328, 8, 800, 800});
constexpr QRect kDiagram = OnScreen({336, 275, 500, 411});
constexpr QRect kGoLabel = OnScreen({53 + 15, 579 + 10, 114, 58});        // in Pan_NeuBahn
constexpr QRect kExitLabel = OnScreen({53 + 143, 579 + 25, 62, 25});      // in Pan_NeuBahn
constexpr QRect kAnimationTitle = OnScreen({54 + 35, 661 + 8, 143, 24});  // in Pan_Animation

// A pixel of the title's background, clear of its text.
constexpr QPoint kAnimationTitleBackground = kAnimationTitle.topLeft() + QPoint(3, 3);
constexpr QRgb kAnimationYellow = 0xFFFF00;

// The colours the views paint with; the views draw without antialiasing.
constexpr std::array kViewPalette = {
    orvask::palette::kNavy,         orvask::palette::kLavender,   orvask::palette::kOffWhite,
    orvask::palette::kOlive,        orvask::palette::kGrey,       orvask::palette::kGreen,
    orvask::palette::kLime,         orvask::palette::kPaleBlue,   orvask::palette::kLightBlue,
    orvask::palette::kYellow,       orvask::palette::kTrackGreen, orvask::palette::kBlueOutline,
    orvask::palette::kBlue,         orvask::palette::kLightGrey,  orvask::palette::kMidGrey,
    orvask::palette::kBrightYellow, orvask::palette::kWhite,      orvask::palette::kRed,
    orvask::palette::kBlack,
};

constexpr milliseconds kToolTimeout = 5s;

template <typename Done>
bool WaitUntil(Done done, milliseconds timeout, milliseconds interval = 100ms) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    if (done())
      return true;
    if (std::chrono::steady_clock::now() >= end)
      return false;
    std::this_thread::sleep_for(interval);
  }
}

// Runs xdotool; nullopt when it fails or does not end in time.
std::optional<QString> Xdotool(const QStringList& args) {
  QProcess tool;
  tool.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  tool.start(QStringLiteral("xdotool"), args);
  const int timeout = static_cast<int>(kToolTimeout.count());
  if (!tool.waitForStarted(timeout))
    return std::nullopt;
  if (!tool.waitForFinished(timeout)) {
    tool.kill();
    tool.waitForFinished(timeout);
    return std::nullopt;
  }
  if (tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0)
    return std::nullopt;
  return QString::fromLocal8Bit(tool.readAllStandardOutput());
}

bool ClickAt(QPoint p) {
  return Xdotool({QStringLiteral("mousemove"), QString::number(p.x()), QString::number(p.y()),
                  QStringLiteral("click"), QStringLiteral("1")})
      .has_value();
}

struct ScreenWindow {
  QString id;
  QRect geometry;
};

// The mapped top-level windows of process `pid`.
std::vector<ScreenWindow> VisibleWindows(qint64 pid) {
  std::vector<ScreenWindow> windows;
  // xdotool ends with 1 when nothing matches.
  const std::optional<QString> ids =
      Xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
               QString::number(pid)});
  if (!ids)
    return windows;
  for (const QString& id : ids->split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
    const std::optional<QString> shell =
        Xdotool({QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), id});
    if (!shell)
      continue;  // unmapped in between
    QRect geometry;
    for (const QString& line : shell->split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
      const QString key = line.section(QLatin1Char('='), 0, 0);
      const int value = line.section(QLatin1Char('='), 1).toInt();
      if (key == QLatin1String("X"))
        geometry.moveLeft(value);
      else if (key == QLatin1String("Y"))
        geometry.moveTop(value);
      else if (key == QLatin1String("WIDTH"))
        geometry.setWidth(value);
      else if (key == QLatin1String("HEIGHT"))
        geometry.setHeight(value);
    }
    windows.push_back({id, geometry});
  }
  return windows;
}

QImage GrabScreen() {
  return QGuiApplication::primaryScreen()->grabWindow(0).toImage().convertToFormat(
      QImage::Format_RGB32);
}

QRgb ColourAt(const QImage& screen, QPoint p) {
  return screen.pixel(p) & RGB_MASK;
}

int CountColour(const QImage& screen, QRect area, QRgb colour) {
  int count = 0;
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) {
      if (ColourAt(screen, {x, y}) == colour)
        ++count;
    }
  }
  return count;
}

// The pixels in `area` that have no view colour.
int ForeignPixels(const QImage& screen, QRect area) {
  int count = 0;
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) {
      const QRgb c = ColourAt(screen, {x, y});
      if (std::find(kViewPalette.begin(), kViewPalette.end(), c) == kViewPalette.end())
        ++count;
    }
  }
  return count;
}

// With ORVASK_SCREENSHOT_DIR set, keeps the window's part of the screen as `name`.
void KeepWindowShot(const QImage& screen, const char* name) {
  const QString dir = qEnvironmentVariable("ORVASK_SCREENSHOT_DIR");
  if (dir.isEmpty())
    return;
  screen.copy(kWindow).save(QDir(dir).filePath(QString::fromLatin1(name)));
}

class WindowSmokeTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Xdotool({QStringLiteral("version")})) << "xdotool is needed (scripts/setup)";
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    program_.setProcessEnvironment(env);
    program_.setProcessChannelMode(QProcess::ForwardedChannels);
    program_.start(QStringLiteral(ORVASK_PROGRAM), {});
    ASSERT_TRUE(program_.waitForStarted(10000)) << qPrintable(program_.errorString());
  }

  void TearDown() override {
    if (HasFailure()) {
      const QString file =
          QDir(QStringLiteral(ORVASK_SMOKE_OUTPUT_DIR))
              .filePath(QStringLiteral("smoke_failure_%1.png")
                            .arg(QString::fromLatin1(
                                testing::UnitTest::GetInstance()->current_test_info()->name())));
      if (GrabScreen().save(file))
        std::fprintf(stderr, "screen saved to %s\n", qPrintable(file));
    }
    Stop();
  }

  bool Running() { return program_.state() == QProcess::Running && !program_.waitForFinished(0); }

  std::vector<ScreenWindow> Windows() { return VisibleWindows(program_.processId()); }

  std::optional<ScreenWindow> MainWindow() {
    for (const ScreenWindow& w : Windows()) {
      if (w.geometry.size() == kWindow.size())
        return w;
    }
    return std::nullopt;
  }

  std::optional<ScreenWindow> Message() {
    for (const ScreenWindow& w : Windows()) {
      if (w.geometry.size() != kWindow.size())
        return w;
    }
    return std::nullopt;
  }

  // Waits for the window and the information message over it.
  void WaitForStartUp() {
    ASSERT_TRUE(WaitUntil([&] { return MainWindow().has_value(); }, 15s))
        << "the window did not appear";
    ASSERT_TRUE(WaitUntil([&] { return Message().has_value(); }, 10s))
        << "the information message did not appear";
  }

  // Enter closes the message; later tries give it the keyboard focus first.
  bool CloseMessage() {
    for (int attempt = 0; attempt < 5; ++attempt) {
      const std::optional<ScreenWindow> message = Message();
      if (!message)
        return true;
      QStringList keys = {QStringLiteral("key"), QStringLiteral("Return")};
      if (attempt > 0)
        keys = QStringList{QStringLiteral("windowfocus"), message->id} + keys;
      Xdotool(keys);
      if (WaitUntil([&] { return !Message().has_value(); }, 2s))
        return true;
    }
    return false;
  }

  // Ends a program still running: EXIT when no message blocks the window, else SIGTERM, and
  // SIGKILL as the last resort.
  void Stop() {
    if (program_.state() == QProcess::NotRunning)
      return;
    if (!Message() && ClickAt(kExitLabel.center()) && program_.waitForFinished(5000))
      return;
    program_.terminate();
    if (!program_.waitForFinished(5000)) {
      program_.kill();
      program_.waitForFinished(5000);
    }
  }

  QProcess program_;
};

TEST_F(WindowSmokeTest, OpensAtItsPlaceWithTheInformationMessage) {
  ASSERT_NO_FATAL_FAILURE(WaitForStartUp());
  const std::optional<ScreenWindow> window = MainWindow();
  ASSERT_TRUE(window);
  EXPECT_EQ(window->geometry, kWindow);
  const std::optional<ScreenWindow> message = Message();
  ASSERT_TRUE(message);
  EXPECT_EQ(message->geometry.topLeft(), kMessageTopLeft);
  KeepWindowShot(GrabScreen(), "window-message.png");

  EXPECT_TRUE(CloseMessage()) << "Enter did not close the information message";
  EXPECT_TRUE(MainWindow().has_value());
  EXPECT_TRUE(Running());
}

TEST_F(WindowSmokeTest, GoDrawsTheFlightAndExitEndsTheProgram) {
  ASSERT_NO_FATAL_FAILURE(WaitForStartUp());
  ASSERT_TRUE(CloseMessage()) << "Enter did not close the information message";

  // Before the run: the diagram lies over the transfer view, no track yet.
  const QImage before = GrabScreen();
  KeepWindowShot(before, "window-start.png");
  EXPECT_GT(ForeignPixels(before, kDiagram), kDiagram.width() * kDiagram.height() / 2)
      << "the diagram is not shown";
  EXPECT_EQ(CountColour(before, kTransferView, orvask::palette::kYellow), 0);
  EXPECT_EQ(CountColour(before, kTransferView, orvask::palette::kBlue), 0);
  EXPECT_NE(ColourAt(before, kAnimationTitleBackground), kAnimationYellow);

  ASSERT_TRUE(ClickAt(kGoLabel.center()));
  // The run ends by showing the animation panel.
  QImage after;
  ASSERT_TRUE(WaitUntil(
      [&] {
        after = GrabScreen();
        return ColourAt(after, kAnimationTitleBackground) == kAnimationYellow;
      },
      30s))
      << "the run did not finish";
  ASSERT_TRUE(Running()) << "the program ended during the run";
  KeepWindowShot(after, "window-after-go.png");

  // The track and the final Earth mark; the diagram is gone, the view shows through whole.
  EXPECT_GT(CountColour(after, kTransferView, orvask::palette::kYellow), 1000);
  EXPECT_GT(CountColour(after, kTransferView, orvask::palette::kBlue), 100);
  EXPECT_EQ(ForeignPixels(after, kTransferView), 0);
  EXPECT_GT(CountColour(after, kDiagram, orvask::palette::kYellow), 0);

  ASSERT_TRUE(ClickAt(kExitLabel.center()));
  ASSERT_TRUE(program_.waitForFinished(10000)) << "EXIT did not end the program";
  EXPECT_EQ(program_.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(program_.exitCode(), 0);
}

}  // namespace

int main(int argc, char* argv[]) {
  if (qEnvironmentVariableIsEmpty("DISPLAY")) {
    std::fprintf(stderr, "smoke_test needs an X display, e.g. xvfb-run -a %s\n", argv[0]);
    return 1;
  }
  qputenv("QT_QPA_PLATFORM", "xcb");  // the screen is grabbed from the display itself
  QGuiApplication app(argc, argv);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
