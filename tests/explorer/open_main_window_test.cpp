// On an X display (ctest wraps it in xvfb-run): the explorer's "Im Hauptfenster öffnen" starts
// the real main window, whose five fields then hold the selected cell's start values and the
// map's options, and whose runs are those of the map's model. The fields are read through the
// clipboard, the window driven by xdotool, its views grabbed from the screen.
#include <gtest/gtest.h>

#include <signal.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <array>
#include <chrono>
#include <optional>
#include <thread>

#include "explorer/explorer_window.hpp"
#include "explorer/map_view.hpp"
#include "ui/dialogs.hpp"

namespace orvask {
namespace {

using namespace std::chrono_literals;

// Without a window manager the main window sits at its designed place.
constexpr QPoint kWindowTopLeft(32, 154);
constexpr QPoint kGroupTopLeft(12, 8);  // GrBox_SysPar in the window
// The centres of the five fields in the group.
constexpr std::array<QPoint, 5> kFieldCentres{{{236 + 32, 70 + 15},
                                               {236 + 32, 130 + 15},
                                               {236 + 32, 170 + 15},
                                               {235 + 32, 208 + 16},
                                               {235 + 32, 290 + 16}}};
// The run label's centre in the window (Lb_GO in Pan_NeuBahn), and the two views shown after a
// run.
constexpr QPoint kGoCentre(53 + 15 + 57, 579 + 10 + 29);
constexpr QRect kTransferView(328, 8, 800, 800);
constexpr QRect kMoonView(1136, 8, 700, 700);

struct NoDialogs final : Dialogs {
  void ShowInformation(const QString&, const QString&, QPoint) override {}
  void ShowError(const QString&, const QString& text) override { errors.push_back(text); }
  std::vector<QString> errors;
};

std::optional<QString> Xdotool(const QStringList& args) {
  QProcess tool;
  tool.start(QStringLiteral("xdotool"), args);
  if (!tool.waitForFinished(5000) || tool.exitCode() != 0)
    return std::nullopt;
  return QString::fromLocal8Bit(tool.readAllStandardOutput());
}

// The process's visible windows.
QStringList Windows(qint64 pid) {
  const std::optional<QString> ids =
      Xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
               QString::number(pid)});
  return ids ? ids->split(QLatin1Char('\n'), Qt::SkipEmptyParts) : QStringList();
}

template <typename Done>
bool WaitUntil(Done done, std::chrono::milliseconds timeout) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  while (!done()) {
    if (std::chrono::steady_clock::now() > end)
      return false;
    QCoreApplication::processEvents();
    std::this_thread::sleep_for(100ms);
  }
  return true;
}

// The text of the field under `centre`: clicked, all selected and copied.
QString FieldText(QPoint centre) {
  QGuiApplication::clipboard()->clear();
  const QPoint p = kWindowTopLeft + kGroupTopLeft + centre;
  Xdotool({QStringLiteral("mousemove"), QString::number(p.x()), QString::number(p.y()),
           QStringLiteral("click"), QStringLiteral("1")});
  Xdotool({QStringLiteral("key"), QStringLiteral("ctrl+a"), QStringLiteral("ctrl+c")});
  QString text;
  WaitUntil(
      [&] {
        text = QGuiApplication::clipboard()->text();
        return !text.isEmpty();
      },
      3s);
  return text;
}

// The screen's pixels of a view of the main window.
QImage ScreenView(QRect inWindow) {
  return QGuiApplication::primaryScreen()
      ->grabWindow(0, kWindowTopLeft.x() + inWindow.x(), kWindowTopLeft.y() + inWindow.y(),
                   inWindow.width(), inWindow.height())
      .toImage()
      .convertToFormat(QImage::Format_RGB32);
}

// orvask-cli render of `args` into `dir`.
bool Render(const QStringList& args, const QString& dir) {
  QProcess cli;
  cli.start(QStringLiteral(ORVASK_CLI_PATH),
            QStringList{QStringLiteral("render"), QStringLiteral("--out"), dir} + args);
  return cli.waitForFinished(60000) && cli.exitCode() == 0;
}

struct ModelCase {
  int modelIndex;     // in the explorer's model box
  const char* cell;   // the selected cell's speed and angle
  const char* title;  // of the main window
  const char* model;  // as the command line names it
};

class OpenMainWindow : public testing::TestWithParam<ModelCase> {};

// The explorer's "Im Hauptfenster öffnen" starts the real main window with the selected cell's
// start values, the map's options and its model: the window's five fields hold the values, its
// title names the model, and GO shows the views `orvask-cli render` draws of them in that model.
TEST_P(OpenMainWindow, ItShowsTheSelectedCellsFlightInTheMapsModel) {
  const ModelCase& c = GetParam();
  ASSERT_TRUE(Xdotool({QStringLiteral("version")})) << "xdotool is needed (scripts/setup)";
  qint64 pid = 0;
  ExplorerWindowSetup setup;
  setup.separator = ",";
  setup.sweep.jobs = 2;
  setup.sweep.refine = false;
  setup.sweep.runPoint = [](Simulation&, const SweepSettings&, const GridPoint& p) {
    SweepRow row;
    row.point = p;
    row.outcome = OutcomeClass::NoReturn;
    return row;
  };
  setup.mainWindowProgram = QStringLiteral(ORVASK_PROGRAM);
  setup.startProgram = [&](const QString& program, const QStringList& arguments) {
    return QProcess::startDetached(program, arguments, QString(), &pid);
  };
  NoDialogs dialogs;
  ExplorerWindow explorer(dialogs, setup);
  explorer.show();
  const auto mapDone = [&] {
    return WaitUntil(
        [&] {
          explorer.PollNow();
          return explorer.explorer().picture() && explorer.explorer().picture()->complete;
        },
        20s);
  };
  ASSERT_TRUE(mapDone());
  explorer.modelBox()->setCurrentIndex(c.modelIndex);
  ASSERT_TRUE(mapDone());
  explorer.daysEdit()->setText(QStringLiteral("12,5"));
  explorer.ApplyOptions();
  ASSERT_TRUE(mapDone());
  MapView* map = explorer.mapView();
  QTest::mouseClick(map, Qt::LeftButton, {}, map->CellCentre(17 * 40 + 20));
  QTest::mouseClick(explorer.openButton(), Qt::LeftButton);
  ASSERT_NE(pid, 0) << explorer.taskText().toStdString();

  // The window and its information message; Enter closes the message.
  ASSERT_TRUE(WaitUntil([&] { return Windows(pid).size() >= 2; }, 20s))
      << "the main window and its message did not appear";
  for (int attempt = 0; attempt < 5 && Windows(pid).size() >= 2; ++attempt) {
    const QStringList windows = Windows(pid);
    Xdotool({QStringLiteral("windowfocus"), windows.last(), QStringLiteral("key"),
             QStringLiteral("Return")});
    WaitUntil([&] { return Windows(pid).size() < 2; }, 2s);
  }
  ASSERT_EQ(Windows(pid).size(), 1);
  const std::optional<QString> title =
      Xdotool({QStringLiteral("getwindowname"), Windows(pid).first()});
  EXPECT_EQ(title.value_or(QString()).trimmed().toStdString(), c.title);

  const QStringList cell = QString::fromLatin1(c.cell).split(QLatin1Char(' '));
  const std::array<QString, 5> expected{cell[0], cell[1], QStringLiteral("12,50"),
                                        QStringLiteral("1,0"), QStringLiteral("66,0")};
  for (std::size_t k = 0; k < expected.size(); ++k)
    EXPECT_EQ(FieldText(kFieldCentres[k]).toStdString(), expected[k].toStdString()) << k;

  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  QStringList values;
  for (const QString& v : expected)
    values << QString(v).replace(QLatin1Char(','), QLatin1Char('.'));
  ASSERT_TRUE(Render({"--speed", values[0], "--angle", values[1], "--days", values[2], "--brake",
                      values[3], "--brake-hours", values[4], "--model", c.model},
                     dir.path()));
  const QImage transfer =
      QImage(dir.filePath(QStringLiteral("transfer.png"))).convertToFormat(QImage::Format_RGB32);
  const QImage moon =
      QImage(dir.filePath(QStringLiteral("moon.png"))).convertToFormat(QImage::Format_RGB32);
  const QPoint go = kWindowTopLeft + kGoCentre;
  Xdotool({QStringLiteral("mousemove"), QString::number(go.x()), QString::number(go.y()),
           QStringLiteral("click"), QStringLiteral("1")});
  EXPECT_TRUE(WaitUntil([&] { return ScreenView(kTransferView) == transfer; }, 20s));
  EXPECT_TRUE(ScreenView(kMoonView) == moon);
  EXPECT_TRUE(dialogs.errors.empty());
  ::kill(static_cast<pid_t>(pid), SIGTERM);
}

INSTANTIATE_TEST_SUITE_P(
    Models, OpenMainWindow,
    testing::Values(ModelCase{0, "3,085 226,0", "Orvask", "designed"},
                    ModelCase{1, "3,190 226,0", "Orvask – physikalisch genau (konvergiert)",
                              "converged"}),
    [](const testing::TestParamInfo<ModelCase>& p) { return std::string(p.param.model); });

}  // namespace
}  // namespace orvask

int main(int argc, char* argv[]) {
  if (qEnvironmentVariableIsEmpty("DISPLAY")) {
    std::fprintf(stderr, "open_main_window_test needs an X display, e.g. xvfb-run -a %s\n",
                 argv[0]);
    return 1;
  }
  qputenv("QT_QPA_PLATFORM", "xcb");
  qputenv("LC_ALL", "de_DE.UTF-8");  // the main window's fields then take ','
  QApplication app(argc, argv);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
