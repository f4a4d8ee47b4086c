// Starts the real explorer on the X display the test runs on (ctest wraps it in xvfb-run), waits
// for its whole map and keeps a screenshot of the window.
#include <gtest/gtest.h>

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <chrono>
#include <thread>

namespace {

using namespace std::chrono_literals;

// The colours of the outcome map's cells: Moon impact and no lunar pass.
constexpr QRgb kMoonImpact = 0x8C8C8C;
constexpr QRgb kNoLunarPass = 0xB8CCE4;

int CountColour(const QImage& image, QRgb colour) {
  int count = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if ((image.pixel(x, y) & RGB_MASK) == colour)
        ++count;
    }
  }
  return count;
}

TEST(ExplorerSmoke, ShowsTheWholeMap) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
  env.insert(QStringLiteral("LC_ALL"), QStringLiteral("de_DE.UTF-8"));  // as the README shows it
  // A first start: nothing remembered of an earlier session.
  QTemporaryDir config;
  ASSERT_TRUE(config.isValid());
  env.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
  QProcess program;
  program.setProcessEnvironment(env);
  program.setProcessChannelMode(QProcess::SeparateChannels);
  program.start(QStringLiteral(ORVASK_EXPLORER), {QStringLiteral("--timing")});
  ASSERT_TRUE(program.waitForStarted(10000)) << qPrintable(program.errorString());

  // The program says when the whole map is on screen (a bound against hangs only: a sanitizer
  // build on a loaded machine takes minutes).
  QByteArray timing;
  const auto end = std::chrono::steady_clock::now() + 240s;
  while (!timing.contains("whole map") && std::chrono::steady_clock::now() < end) {
    program.waitForReadyRead(200);
    timing += program.readAllStandardError();
  }
  ASSERT_TRUE(timing.contains("first map"));
  ASSERT_TRUE(timing.contains("whole map"));
  // For the README's pictures, the map with its refined edges.
  const QString dir = qEnvironmentVariable("ORVASK_SCREENSHOT_DIR");
  const auto refinedBy = std::chrono::steady_clock::now() + 100s;
  while (!dir.isEmpty() && !timing.contains("refined map") &&
         std::chrono::steady_clock::now() < refinedBy) {
    program.waitForReadyRead(200);
    timing += program.readAllStandardError();
  }
  std::fputs(timing.constData(), stderr);
  std::this_thread::sleep_for(300ms);  // the frame after the last paint

  // Without a window manager the window sits at the screen's top left and fills it.
  const QImage window = QGuiApplication::primaryScreen()->grabWindow(0).toImage().convertToFormat(
      QImage::Format_RGB32);
  EXPECT_GT(CountColour(window, kMoonImpact), 1000);
  EXPECT_GT(CountColour(window, kNoLunarPass), 10000);
  window.save(
      QDir(dir.isEmpty() ? QStringLiteral(ORVASK_SMOKE_OUTPUT_DIR) : dir)
          .filePath(QStringLiteral("explorer-%1x%2.png").arg(window.width()).arg(window.height())));
  program.kill();
  program.waitForFinished(5000);
}

}  // namespace

int main(int argc, char* argv[]) {
  QGuiApplication app(argc, argv);  // for grabbing the screen
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
