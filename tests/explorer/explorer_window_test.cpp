// The explorer's window on the offscreen platform, its sweeps run by a stand-in that counts.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QScrollArea>
#include <QSettings>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>
#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <numeric>
#include <thread>

#include "../ui/recording_dialogs.hpp"
#include "analysis/moment_figures.hpp"
#include "analysis/rotating_track.hpp"
#include "explorer/cell_texts.hpp"
#include "explorer/explorer_window.hpp"
#include "explorer/flight_animation_button.hpp"
#include "explorer/flight_options.hpp"
#include "explorer/flight_time_bar.hpp"
#include "explorer/flight_views.hpp"
#include "explorer/map_view.hpp"
#include "geometry/palette.hpp"
#include "geometry/view_geometry.hpp"
#include "run/number_text.hpp"
#include "sweep/sweep_refine.hpp"
#include "test_program.hpp"
#include "views/rotating_view.hpp"

// Messages show the texts, not their bytes.
inline void PrintTo(const QString& s, std::ostream* os) {
  *os << '"' << s.toStdString() << '"';
}

namespace orvask {
namespace {

using namespace std::chrono_literals;

// The field texts of a flight of the settings from another start speed and angle, as given.
ParameterTexts TextsWithStart(const SweepSettings& settings, const std::string& speed,
                              const std::string& angle) {
  ParameterTexts texts = settings.fixed.texts();
  texts[Index(Field::StartGeschw)] = speed;
  texts[Index(Field::StartWinkel)] = angle;
  return texts;
}

// Runs a grid point without flying it: the outcome from the indices, the settings recorded.
struct CountingRuns {
  std::atomic<int> started{0};
  std::atomic<int> running{0};
  std::chrono::milliseconds pause{0};
  std::mutex mutex;
  std::vector<std::string> days;  // of every run, in the order they started
  std::vector<Model> models;

  PointRunner Runner() {
    return [this](Simulation&, const SweepSettings& s, const GridPoint& p) {
      ++started;
      ++running;
      {
        const std::lock_guard lock(mutex);
        days.push_back(s.fixed.texts()[Index(Field::Flugdauer)]);
        models.push_back(s.model);
      }
      std::this_thread::sleep_for(pause);
      SweepRow row;
      row.point = p;
      row.outcome = p.index % 3 == 0 ? OutcomeClass::FreeReturn : OutcomeClass::NoReturn;
      --running;
      return row;
    };
  }
};

class ExplorerWindowTest : public testing::Test {
 protected:
  std::unique_ptr<ExplorerWindow> Open(const std::string& separator = ",") {
    ExplorerWindowSetup setup;
    setup.separator = separator;
    setup.sweep.jobs = 4;
    setup.sweep.refine = false;  // the grid alone
    setup.sweep.runPoint = runs_.Runner();
    setup.sweep.memo = memo_;
    auto window = std::make_unique<ExplorerWindow>(dialogs_, setup);
    window->show();
    return window;
  }

  // A guard against a hang, not a time limit: the maps of real flights take many times longer in
  // the sanitizer build on a loaded machine.
  template <typename Done>
  static bool WaitFor(ExplorerWindow& w, Done done, std::chrono::milliseconds timeout = 300s) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (!done()) {
      if (std::chrono::steady_clock::now() > end)
        return false;
      QCoreApplication::processEvents();
      w.PollNow();
      std::this_thread::sleep_for(5ms);
    }
    return true;
  }

  static bool WaitForMap(ExplorerWindow& w) {
    return WaitFor(w, [&] { return w.explorer().picture() && w.explorer().picture()->complete; });
  }

  static const SweepGrid& PictureGrid(ExplorerWindow& w) {
    return w.explorer().picture()->table.header.grid;
  }

  static std::shared_ptr<EarthMoonMemo> SharedMemo() {
    static const std::shared_ptr<EarthMoonMemo> memo = FilledMemo();
    return memo;
  }

  std::shared_ptr<EarthMoonMemo> memo_ = SharedMemo();
  CountingRuns runs_;
  RecordingDialogs dialogs_;
};

TEST_F(ExplorerWindowTest, ClickShowsTheViewsTheCommandLineRenders) {
  const auto w = Open();
  ASSERT_TRUE(WaitForMap(*w));
  for (const std::int64_t cell :
       {std::int64_t{0}, std::int64_t{17 * 40 + 20}, std::int64_t{1599}}) {
    QTest::mouseClick(w->mapView(), Qt::LeftButton, {}, w->mapView()->CellCentre(cell));
    const GridPoint p = w->explorer().grid().Point(cell);
    ASSERT_TRUE(w->explorer().selected());
    EXPECT_EQ(w->explorer().selected()->speed, p.speed);
    EXPECT_EQ(w->explorer().selected()->angle, p.angle);

    Program render(".");
    render.Run(TextsWithStart(w->explorer().settings(), p.speed, p.angle));
    EXPECT_TRUE(w->shownViews().transfer.image() == render.views.transfer.image()) << p.speed;
    EXPECT_TRUE(w->shownViews().moon.image() == render.views.moon.image()) << p.speed;
    EXPECT_TRUE(w->summaryText().startsWith(QString::fromStdString(
        "Startgeschwindigkeit ( km/s ) = " + FieldSpeedText(p.start.speed, ","))));
  }
  EXPECT_TRUE(dialogs_.errors.empty());
}

TEST_F(ExplorerWindowTest, DragZoomsIntoTheRangeAndBackReturns) {
  const auto w = Open();
  ASSERT_TRUE(WaitForMap(*w));
  const SweepGrid before = w->explorer().grid();
  const std::int64_t a = 8 * 40 + 10;   // 3.040 km/s, 221.0°
  const std::int64_t b = 16 * 40 + 30;  // 3.080 km/s, 231.0°
  MapView* map = w->mapView();
  QTest::mousePress(map, Qt::LeftButton, {}, map->CellCentre(a));
  QMouseEvent move(QEvent::MouseMove, map->CellCentre(b), map->mapToGlobal(map->CellCentre(b)),
                   Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(map, &move);
  runs_.started = 0;  // before the release: the zoomed grid's runs may start at once
  QTest::mouseRelease(map, Qt::LeftButton, {}, map->CellCentre(b));

  const SweepGrid& zoomed = w->explorer().grid();
  EXPECT_EQ(zoomed.speed.Spec(), "3.040:3.080:0.002");
  EXPECT_EQ(zoomed.angle.Spec(), "221.0:230.9:0.3");
  EXPECT_TRUE(w->backButton()->isEnabled());
  ASSERT_TRUE(WaitForMap(*w));
  EXPECT_EQ(runs_.started.load(), zoomed.size());  // the zoomed grid, all of it, once
  for (std::int64_t k = 0; k < zoomed.size(); ++k)
    EXPECT_EQ(w->explorer().Row(k)->point.speed, zoomed.Point(k).speed);

  QTest::mouseClick(w->backButton(), Qt::LeftButton);
  EXPECT_EQ(w->explorer().grid().speed.Spec(), before.speed.Spec());
  EXPECT_EQ(w->explorer().grid().angle.Spec(), before.angle.Spec());
  EXPECT_TRUE(w->explorer().picture()->complete);  // its rows were kept
  EXPECT_FALSE(w->backButton()->isEnabled());
}

TEST_F(ExplorerWindowTest, CancelStopsTheWorkersAndResumeGoesOn) {
  runs_.pause = 20ms;
  const auto w = Open();
  ASSERT_TRUE(WaitFor(*w, [&] { return runs_.started >= 20; }));
  QTest::mouseClick(w->cancelButton(), Qt::LeftButton);
  EXPECT_EQ(runs_.running.load(), 0);
  const int started = runs_.started;
  EXPECT_LT(started, 1600);
  std::this_thread::sleep_for(200ms);
  QCoreApplication::processEvents();
  w->PollNow();
  EXPECT_EQ(runs_.started.load(), started);  // no run after the cancel
  EXPECT_FALSE(w->explorer().computing());
  EXPECT_EQ(w->explorer().done(), started);
  EXPECT_EQ(w->cancelButton()->text(), QStringLiteral("Fortsetzen"));

  QTest::mouseClick(w->cancelButton(), Qt::LeftButton);
  ASSERT_TRUE(WaitFor(*w, [&] { return runs_.started > started; }));
  EXPECT_TRUE(w->explorer().computing());
}

TEST_F(ExplorerWindowTest, ChangingTheDaysRecomputesTheMap) {
  const auto w = Open();
  ASSERT_TRUE(WaitForMap(*w));
  EXPECT_EQ(w->daysEdit()->text(), QStringLiteral("10,00"));
  runs_.started = 0;
  {
    const std::lock_guard lock(runs_.mutex);
    runs_.days.clear();
  }
  w->daysEdit()->setText(QStringLiteral("12"));
  QTest::keyClick(w->daysEdit(), Qt::Key_Return);
  EXPECT_EQ(w->daysEdit()->text(), QStringLiteral("12,00"));
  ASSERT_TRUE(WaitForMap(*w));
  EXPECT_EQ(runs_.started.load(), 1600);
  const std::lock_guard lock(runs_.mutex);
  for (const std::string& d : runs_.days)
    ASSERT_EQ(d, "12.00");
  EXPECT_NE(w->explorer().picture()->table.header.fixedOptions.find("days=12.00"),
            std::string::npos);
}

TEST_F(ExplorerWindowTest, ChoosingTheModelComputesItsRange) {
  const auto w = Open();
  ASSERT_TRUE(WaitForMap(*w));
  EXPECT_EQ(PictureGrid(*w).speed.Spec(), "3.000:3.195:0.005");
  ASSERT_EQ(w->modelBox()->count(), 2);
  EXPECT_EQ(w->modelBox()->currentText(), QStringLiteral("wie im Hauptfenster"));
  const auto restart = [&] {
    runs_.started = 0;
    const std::lock_guard lock(runs_.mutex);
    runs_.models.clear();
  };
  restart();
  w->modelBox()->setCurrentIndex(1);
  ASSERT_TRUE(WaitForMap(*w));
  EXPECT_EQ(runs_.started.load(), 1600);
  EXPECT_EQ(PictureGrid(*w).speed.Spec(), "3.105:3.300:0.005");
  EXPECT_EQ(PictureGrid(*w).angle.Spec(), "216.0:235.5:0.5");
  EXPECT_NE(w->explorer().picture()->table.header.fixedOptions.find("model=converged-double"),
            std::string::npos);
  {
    const std::lock_guard lock(runs_.mutex);
    for (const Model m : runs_.models)
      ASSERT_EQ(m, Model::Converged);
  }
  // Either range in either model: the designed model's range, computed in the converged model.
  EXPECT_EQ(w->rangeBox()->currentIndex(), 1);
  restart();
  w->rangeBox()->setCurrentIndex(0);
  ASSERT_TRUE(WaitForMap(*w));
  EXPECT_EQ(PictureGrid(*w).speed.Spec(), "3.000:3.195:0.005");
  EXPECT_EQ(w->explorer().settings().model, Model::Converged);
  {
    const std::lock_guard lock(runs_.mutex);
    ASSERT_EQ(runs_.models.size(), 1600U);
    for (const Model m : runs_.models)
      ASSERT_EQ(m, Model::Converged);
  }
  // The flight options keep the model.
  restart();
  w->daysEdit()->setText(QStringLiteral("12"));
  QTest::keyClick(w->daysEdit(), Qt::Key_Return);
  ASSERT_TRUE(WaitForMap(*w));
  EXPECT_EQ(w->explorer().settings().model, Model::Converged);
  const std::lock_guard lock(runs_.mutex);
  ASSERT_FALSE(runs_.models.empty());
  for (const Model m : runs_.models)
    ASSERT_EQ(m, Model::Converged);
}

struct FieldCase {
  OptionField field;
  const char* typed;
  const char* shown;   // after reading
  const char* notice;  // beside the field
  bool marked;         // the field stays marked
  const char* used;    // the '.' text the runs get
};

TEST_F(ExplorerWindowTest, OptionFieldsSayWhatTheMapUses) {
  const FieldCase cases[] = {
      {OptionField::Days, "20", "10,00", "20 liegt außerhalb 0–15; verwendet: 10,00", false,
       "10.00"},
      {OptionField::Days, "-1", "1,00", "-1 liegt außerhalb 0–15; verwendet: 1,00", false, "1.00"},
      {OptionField::Days, "3,5", "3,50", "", false, "3.50"},
      {OptionField::Days, "zwölf", "zwölf",
       "Flugdauer (0–15 Tage): „zwölf“ ist keine Zahl; verwendet: 10,00", true, "10.00"},
      {OptionField::Brake, "2", "1,0", "2 liegt außerhalb 0–1; verwendet: 1,0", false, "1.0"},
      {OptionField::Brake, "0,5", "0,5", "", false, "0.5"},
      {OptionField::Brake, "x", "x", "Bremsfaktor (0–1): „x“ ist keine Zahl; verwendet: 1,0", true,
       "1.0"},
      {OptionField::BrakeHours, "70,5", "70,5", "", false, "70.5"},
      {OptionField::BrakeHours, " abc ", " abc ",
       "Bremsen (Stunden seit Start): „abc“ ist keine Zahl; verwendet: 66,0", true, "66.0"},
  };
  const Field runField[] = {Field::Flugdauer, Field::Brems, Field::BremsLOI};
  for (const FieldCase& c : cases) {
    const auto w = Open();
    QLineEdit* edit = w->optionEdit(c.field);
    const QString plain = edit->styleSheet();
    edit->setText(QString::fromUtf8(c.typed));
    w->ApplyOptions();
    EXPECT_EQ(edit->text(), QString::fromUtf8(c.shown)) << c.typed;
    EXPECT_EQ(w->optionNotice(c.field)->text(), QString::fromUtf8(c.notice)) << c.typed;
    EXPECT_EQ(edit->styleSheet() != plain, c.marked) << c.typed;
    EXPECT_EQ(w->explorer().settings().fixed.texts()[Index(runField[static_cast<int>(c.field)])],
              c.used)
        << c.typed;
    EXPECT_TRUE(dialogs_.errors.empty()) << c.typed;
    if (c.marked) {  // corrected, the mark and the notice go
      edit->setText(QStringLiteral("1"));
      w->ApplyOptions();
      EXPECT_EQ(edit->styleSheet(), plain) << c.typed;
      EXPECT_EQ(w->optionNotice(c.field)->text(), QString()) << c.typed;
    }
  }
}

TEST_F(ExplorerWindowTest, CopyValuesGivesLinesForTheFieldsAndTheCommandLines) {
  const auto w = Open(",");
  ASSERT_TRUE(WaitForMap(*w));
  QTest::mouseClick(w->copyButton(), Qt::LeftButton);
  EXPECT_EQ(QGuiApplication::clipboard()->text(),
            QStringLiteral("Startgeschwindigkeit ( km/s ) = 3,088\n"
                           "Startwinkel ( Grad ) = 226,0\n"
                           "Flugdauer ( Tage ) = 10,00\n"
                           "Bremsfaktor = 1,0\n"
                           "Bremsen ( Stunden seit Start ) = 66,0\n"
                           "orvask --speed 3.088 --angle 226.0 --days 10.00 --brake 1.0 "
                           "--brake-hours 66.0 --model designed\n"
                           "orvask-cli summary --speed 3.088 --angle 226.0 --days 10.00 "
                           "--brake 1.0 --brake-hours 66.0 --model designed\n"));
  w->mapView()->setFocus();
  for (const Qt::Key key : {Qt::Key_Right, Qt::Key_Right, Qt::Key_Up})
    QTest::keyClick(w->mapView(), key);
  QTest::keyClick(w->mapView(), Qt::Key_Return);
  QTest::mouseClick(w->copyButton(), Qt::LeftButton);
  EXPECT_TRUE(QGuiApplication::clipboard()->text().startsWith(
      QStringLiteral("Startgeschwindigkeit ( km/s ) = 3,100\nStartwinkel ( Grad ) = 226,5\n")));
  const GridPoint p = w->explorer().grid().Point(20 * 40 + 21);  // 3.100, 226.5
  Program render(".");
  render.Run(TextsWithStart(w->explorer().settings(), p.speed, p.angle));
  EXPECT_TRUE(w->shownViews().transfer.image() == render.views.transfer.image());
}

struct Started {
  QString program;
  QStringList arguments;
};

TEST_F(ExplorerWindowTest, OpenInMainWindowStartsItWithTheCellsValuesAndTheOptions) {
  std::vector<Started> started;
  ExplorerWindowSetup setup;
  setup.sweep.jobs = 4;
  setup.sweep.refine = false;
  setup.sweep.runPoint = runs_.Runner();
  setup.sweep.memo = memo_;
  setup.mainWindowProgram = QStringLiteral("/opt/orvask/bin/orvask");
  setup.startProgram = [&](const QString& program, const QStringList& arguments) {
    started.push_back({program, arguments});
    return true;
  };
  ExplorerWindow w(dialogs_, setup);
  w.show();
  ASSERT_TRUE(WaitForMap(w));
  w.daysEdit()->setText(QStringLiteral("12,5"));
  w.ApplyOptions();
  ASSERT_TRUE(WaitForMap(w));
  QTest::mouseClick(w.mapView(), Qt::LeftButton, {}, w.mapView()->CellCentre(17 * 40 + 20));
  QTest::mouseClick(w.openButton(), Qt::LeftButton);
  // The same from the cell's context menu.
  w.CellMenu(3 * 40 + 2)->actions().at(1)->trigger();
  // In the converged model the flight goes with its model, opened and copied alike.
  w.modelBox()->setCurrentIndex(1);
  ASSERT_TRUE(WaitForMap(w));
  QTest::mouseClick(w.mapView(), Qt::LeftButton, {}, w.mapView()->CellCentre(11 * 40 + 31));
  QTest::mouseClick(w.openButton(), Qt::LeftButton);
  QTest::mouseClick(w.copyButton(), Qt::LeftButton);
  ASSERT_EQ(started.size(), 3U);
  EXPECT_EQ(started[0].program, QStringLiteral("/opt/orvask/bin/orvask"));
  EXPECT_EQ(started[0].arguments,
            QStringList({"--speed", "3.085", "--angle", "226.0", "--days", "12.50", "--brake",
                         "1.0", "--brake-hours", "66.0", "--model", "designed"}));
  EXPECT_EQ(started[1].arguments,
            QStringList({"--speed", "3.015", "--angle", "217.0", "--days", "12.50", "--brake",
                         "1.0", "--brake-hours", "66.0", "--model", "designed"}));
  const QStringList converged{"--speed", "3.160", "--angle",       "231.5", "--days",  "12.50",
                              "--brake", "1.0",   "--brake-hours", "66.0",  "--model", "converged"};
  EXPECT_EQ(started[2].arguments, converged);
  const QString copied = QGuiApplication::clipboard()->text();
  EXPECT_TRUE(copied.contains(QStringLiteral("\norvask ") + converged.join(' ') + '\n'))
      << copied.toStdString();
  EXPECT_TRUE(copied.contains(QStringLiteral("\norvask-cli summary ") + converged.join(' ') + '\n'))
      << copied.toStdString();
}

TEST_F(ExplorerWindowTest, AfterCancelTheMapCountsOnlyTheComputedFlights) {
  runs_.pause = 5ms;
  const auto w = Open();
  // Past the coarsest level, so that the map shows filled-in cells.
  ASSERT_TRUE(WaitFor(*w, [&] { return runs_.started >= 150; }));
  QTest::mouseClick(w->cancelButton(), Qt::LeftButton);
  const std::int64_t done = w->explorer().done();
  ASSERT_LT(done, 1600);
  ASSERT_TRUE(w->explorer().picture());
  EXPECT_NE(static_cast<std::int64_t>(w->explorer().picture()->table.rows.size()), done);
  MapCounts counts;
  for (std::int64_t k = 0; k < w->explorer().grid().size(); ++k) {
    if (const std::optional<SweepRow>& row = w->explorer().Row(k))
      counts.Add(MapEntryOf(TableRowOf(*row), SweepMapKind::Outcome), SweepMapKind::Outcome);
  }
  EXPECT_EQ(std::accumulate(counts.classes.begin(), counts.classes.end(), std::int64_t{0}), done);
  EXPECT_EQ(w->subtitle().rfind(std::to_string(done) + " von 1600 Flügen berechnet", 0), 0U)
      << w->subtitle();
  // What the map shows: the legend with those counts, without the classes no run had.
  SweepMapStyle style;
  style.layout = SweepMapLayoutFor(w->mapView()->width(), w->mapView()->height());
  style.subtitle = w->subtitle();
  style.counts = counts;
  style.omitEmptyClasses = true;
  EXPECT_TRUE(w->mapView()->picture() ==
              DrawSweepMap(w->explorer().picture()->table, SweepMapKind::Outcome, style).image());
}

TEST_F(ExplorerWindowTest, AZoomBelowTheFinestStepsPushesNothingAndSaysSo) {
  ExplorerWindowSetup setup;
  setup.sweep.jobs = 4;
  setup.sweep.refine = false;
  setup.sweep.runPoint = runs_.Runner();
  setup.sweep.memo = memo_;
  setup.grid = SweepGrid{ParseGridAxis("speed", "3.000:3.039:0.001", Field::StartGeschw),
                         ParseGridAxis("angle", "216.0:219.9:0.1", Field::StartWinkel)};
  ExplorerWindow w(dialogs_, setup);
  w.show();
  ASSERT_TRUE(WaitForMap(w));
  MapView* map = w.mapView();
  const QPoint from = map->CellCentre(10 * 40 + 10);
  const QPoint to = map->CellCentre(12 * 40 + 11);
  QTest::mousePress(map, Qt::LeftButton, {}, from);
  QMouseEvent move(QEvent::MouseMove, to, map->mapToGlobal(to), Qt::NoButton, Qt::LeftButton,
                   Qt::NoModifier);
  QApplication::sendEvent(map, &move);
  QTest::mouseRelease(map, Qt::LeftButton, {}, to);
  EXPECT_FALSE(w.backButton()->isEnabled());
  EXPECT_EQ(w.explorer().grid().speed.Spec(), "3.000:3.039:0.001");
  EXPECT_TRUE(w.taskText().startsWith(QStringLiteral("Feiner geht es nicht")))
      << w.taskText().toStdString();
}

QByteArray FileBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Runs orvask-cli with `args`; its standard output, empty when it failed.
QByteArray RunCli(const QStringList& args) {
  QProcess cli;
  cli.start(QStringLiteral(ORVASK_CLI_PATH), args);
  if (!cli.waitForFinished(300000) || cli.exitStatus() != QProcess::NormalExit ||
      cli.exitCode() != 0) {
    ADD_FAILURE() << args.join(' ').toStdString() << ": "
                  << cli.readAllStandardError().toStdString();
    return {};
  }
  return cli.readAllStandardOutput();
}

// The designed model's grid alone and refined until no cell splits (`sweep`, `sweep --refine`),
// and the converged model's grid chosen in the window (`sweep --model converged`): the saved
// map, table and description are those the command line writes under the same names, the
// description naming the explorer as the program; and the command line reads the table back.
TEST_F(ExplorerWindowTest, SavedMapAndTableHaveTheBytesOfTheCommandLinesSweep) {
  struct Row {
    bool converged;
    bool refine;
  };
  for (const Row r : {Row{false, false}, Row{false, true}, Row{true, false}}) {
    ExplorerWindowSetup setup;
    setup.sweep.jobs = 4;
    setup.sweep.refine = r.refine;
    setup.sweep.memo = memo_;  // real runs
    // Steep returns beside high ones: a corridor edge to refine.
    setup.grid = SweepGrid{ParseGridAxis("speed", "3.095:3.105:0.005", Field::StartGeschw),
                           ParseGridAxis("angle", "225.0:227.0:1.0", Field::StartWinkel)};
    ExplorerWindow w(dialogs_, setup);
    w.show();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const auto finished = [&] {
      return w.explorer().picture() && w.explorer().picture()->complete &&
             !w.explorer().computing();
    };
    if (r.converged) {  // its own grid
      ASSERT_TRUE(WaitFor(w, finished));
      w.modelBox()->setCurrentIndex(1);
    }
    EXPECT_FALSE(w.SaveTableCsv(dir.filePath(QStringLiteral("early.csv"))).isEmpty());
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("early.csv"))));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("early.csv.json"))));
    ASSERT_TRUE(WaitFor(w, finished));
    EXPECT_TRUE(w.saveMapButton()->isEnabled());
    EXPECT_EQ(w.explorer().refinedLevels() > 0, r.refine);
    const SweepGrid& grid = w.explorer().grid();
    struct Case {
      int kindIndex;
      const char* map;
    };
    for (const Case c : {Case{0, "outcome"}, Case{1, "moon"}}) {
      const std::string what =
          std::string(c.map) + (r.refine ? " refined" : "") + (r.converged ? " converged" : "");
      w.mapKindBox()->setCurrentIndex(c.kindIndex);
      const QString csv = dir.filePath(QStringLiteral("table.csv"));
      const QString png = dir.filePath(QStringLiteral("map.png"));
      EXPECT_EQ(w.SaveTableCsv(csv), QString());
      EXPECT_EQ(w.SaveMapPng(png), QString());
      ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("cli")));
      QStringList args{"sweep",
                       "--speed",
                       QString::fromStdString(grid.speed.Spec()),
                       "--angle",
                       QString::fromStdString(grid.angle.Spec()),
                       "--days",
                       "10",
                       "--brake",
                       "1.0",
                       "--brake-hours",
                       "66.0",
                       "--quiet",
                       "--map",
                       c.map,
                       "--csv",
                       dir.filePath("cli/table.csv"),
                       "--png",
                       dir.filePath("cli/map.png")};
      if (r.refine)  // the levels it ran
        args << "--refine" << QString::number(w.explorer().refinedLevels());
      if (r.converged)
        args << "--model"
             << "converged";
      RunCli(args);
      EXPECT_FALSE(FileBytes(csv).isEmpty()) << what;
      EXPECT_EQ(FileBytes(csv), FileBytes(dir.filePath("cli/table.csv"))) << what;
      QByteArray described = FileBytes(dir.filePath("cli/table.csv.json"));
      ASSERT_TRUE(described.contains("\"orvask-cli ")) << what;
      described.replace("\"orvask-cli ", "\"orvask-explorer ");
      EXPECT_EQ(FileBytes(csv + ".json"), described) << what;
      EXPECT_TRUE(FileBytes(png) == FileBytes(dir.filePath("cli/map.png"))) << what;
      // The legend counts the table's runs, in the window and in the saved picture alike,
      // though a refined map shows them in many more cells.
      const std::optional<MapExplorer::SavedSweep> saved = w.explorer().Saved();
      ASSERT_TRUE(saved);
      const SweepMapKind kind = c.kindIndex == 0 ? SweepMapKind::Outcome : SweepMapKind::Moon;
      const MapCounts runs = CountRuns(MapEntriesOf(saved->table, kind));
      EXPECT_EQ(std::accumulate(runs.classes.begin(), runs.classes.end(), std::int64_t{0}),
                w.explorer().done());
      SweepMapStyle shown;
      shown.layout = SweepMapLayoutFor(w.mapView()->width(), w.mapView()->height());
      shown.subtitle = w.subtitle();
      shown.counts = runs;
      shown.omitEmptyClasses = true;
      EXPECT_TRUE(w.mapView()->picture() ==
                  DrawSweepMap(w.explorer().picture()->table, kind, shown).image())
          << what;
      if (saved->fine) {
        SweepMapStyle written;
        written.subtitle = RefinedMapSubtitle(saved->table, *saved->fine);
        written.counts = runs;
        const QImage picture =
            QImage::fromData(FileBytes(png)).convertToFormat(QImage::Format_RGB32);
        EXPECT_TRUE(picture == DrawSweepMap(*saved->fine, kind, written).image()) << what;
        written.counts.reset();  // the cells' counts
        EXPECT_FALSE(picture == DrawSweepMap(*saved->fine, kind, written).image()) << what;
      }
    }
    // Read back: merged alone, the table is itself; a refined table is whole already.
    QProcess merge;
    merge.start(QStringLiteral(ORVASK_CLI_PATH),
                {"sweep-merge", dir.filePath("table.csv"), "--csv", dir.filePath("merged.csv")});
    ASSERT_TRUE(merge.waitForFinished(60000));
    const std::string said = merge.readAllStandardError().toStdString();
    if (r.refine) {
      EXPECT_EQ(merge.exitCode(), 2);
      EXPECT_NE(said.find("is a refined sweep, whole already"), std::string::npos) << said;
    } else {
      EXPECT_EQ(merge.exitCode(), 0) << said;
      EXPECT_EQ(FileBytes(dir.filePath("merged.csv")), FileBytes(dir.filePath("table.csv")));
    }
  }
}

// A key=value output of orvask-cli as a map.
std::map<std::string, std::string> KeyValues(const QByteArray& output) {
  std::map<std::string, std::string> values;
  for (const QByteArray& line : output.split('\n')) {
    const qsizetype eq = line.indexOf('=');
    if (eq > 0)
      values[line.left(eq).toStdString()] = line.mid(eq + 1).toStdString();
  }
  return values;
}

// Chosen in its box, the converged model computes its own range, and a cell shows that model's
// figures of the flight: those of `orvask-cli summary --model converged`.
TEST_F(ExplorerWindowTest, TheConvergedModelsCellsShowItsFigures) {
  ExplorerWindowSetup setup;
  setup.sweep.jobs = 4;
  setup.sweep.refine = false;
  setup.sweep.memo = memo_;  // real runs
  setup.grid = SweepGrid{ParseGridAxis("speed", "3.080:3.090:0.005", 2.7L, 3.3L),
                         ParseGridAxis("angle", "225.0:227.0:1.0", 0, 360)};
  ExplorerWindow w(dialogs_, setup);
  w.show();
  ASSERT_TRUE(WaitForMap(w));
  w.modelBox()->setFocus();
  QTest::keyClick(w.modelBox(), Qt::Key_Down);
  ASSERT_EQ(w.modelBox()->currentIndex(), 1);
  ASSERT_TRUE(WaitForMap(w));
  EXPECT_EQ(PictureGrid(w).speed.Spec(), "3.105:3.300:0.005");
  EXPECT_EQ(PictureGrid(w).angle.Spec(), "216.0:235.5:0.5");

  // 3.160 km/s, 231.5°: into the Earth behind the Moon in this model, no return in the designed.
  const std::int64_t cell = 11 * 40 + 31;
  const GridPoint p = w.explorer().grid().Point(cell);
  ASSERT_EQ(p.speed, "3.160");
  ASSERT_EQ(p.angle, "231.5");
  const QStringList args{"summary",
                         "--speed",
                         QString::fromStdString(p.speed),
                         "--angle",
                         QString::fromStdString(p.angle),
                         "--days",
                         "10",
                         "--brake",
                         "1.0",
                         "--brake-hours",
                         "66.0"};
  auto figures = KeyValues(RunCli(args + QStringList{"--model", "converged"}));
  ASSERT_EQ(figures["outcome"], "steep-return");
  EXPECT_EQ(KeyValues(RunCli(args))["outcome"], "no-return");
  const auto local = [&](const char* key, int decimals) {
    return FormatFixed(ParseReal(figures[key], "."), decimals, ",");
  };

  // The return's minimum lies inside the Earth, after the impact: the impact is shown instead.
  QTest::mouseMove(w.mapView(), w.mapView()->CellCentre(cell));
  EXPECT_EQ(w.hoverText().toStdString(),
            "3,160 km/s, 231,5°: Mond engster Abstand " + local("moon_closest_km", 0) +
                " km, Einschlag Erde nach " + local("impact_h", 1) + " h, hinter dem Mond, " +
                std::string(OutcomeCaption(OutcomeClass::SteepReturn)));
  QTest::mouseClick(w.mapView(), Qt::LeftButton, {}, w.mapView()->CellCentre(cell));
  const std::string summary = w.summaryText().toStdString();
  for (const std::string& line : {"Periselen ( Höhe über dem Mond ) = " +
                                      local("perilune_alt_km", 1) + " km, hinter dem Mond",
                                  "Erdeinschlag nach " + local("impact_h", 1) + " h"})
    EXPECT_NE(summary.find(line), std::string::npos) << line << "\nin\n" << summary;
  for (const char* none : {"Perigäum", "Erdabstand bei der Rückkehr"})
    EXPECT_EQ(summary.find(none), std::string::npos) << none << "\nin\n" << summary;
  EXPECT_TRUE(dialogs_.errors.empty());
}

// The columns of a CSV text by name, a row of numbers per line after the header.
struct CsvTable {
  std::vector<std::string> header;
  std::vector<std::vector<std::string>> rows;
  long double At(std::size_t row, const std::string& column) const {
    const auto c = std::find(header.begin(), header.end(), column) - header.begin();
    return ParseReal(rows.at(row).at(static_cast<std::size_t>(c)), ".");
  }
};

CsvTable ReadCsv(const QByteArray& text) {
  CsvTable t;
  for (const QByteArray& line : text.split('\n')) {
    if (line.isEmpty())
      continue;
    std::vector<std::string> fields;
    for (const QByteArray& f : line.split(','))
      fields.push_back(f.toStdString());
    (t.header.empty() ? t.header : t.rows.emplace_back()) = std::move(fields);
  }
  return t;
}

// The time bar runs over the shown flight's step boundaries: at every position the readout and
// the rings in the views are those of the same row of `orvask-cli export --every 1` of the
// flight, in either model; the keys step and play it, and playing stops at the end.
TEST_F(ExplorerWindowTest, TheTimeBarShowsTheRowsOfTheExport) {
  const auto w = Open(",");
  ASSERT_TRUE(WaitForMap(*w));
  const long double omega = InitConstants().omega;
  for (const int model : {0, 1}) {
    w->modelBox()->setCurrentIndex(model);
    ASSERT_TRUE(WaitForMap(*w));
    const std::int64_t cell = model == 0 ? 17 * 40 + 20 : 11 * 40 + 31;
    QTest::mouseClick(w->mapView(), Qt::LeftButton, {}, w->mapView()->CellCentre(cell));
    const GridPoint p = w->explorer().grid().Point(cell);
    QTemporaryDir dir;
    const QString csv = dir.filePath(QStringLiteral("states.csv"));
    RunCli({"export", "--speed", QString::fromStdString(p.speed), "--angle",
            QString::fromStdString(p.angle), "--days", "10", "--model",
            model == 0 ? "designed" : "converged", "--every", "1", "--csv", csv});
    const CsvTable rows = ReadCsv(FileBytes(csv));
    ASSERT_GT(rows.rows.size(), 100U);
    QSlider* slider = w->timeBar()->slider();
    ASSERT_EQ(slider->maximum() + 1, static_cast<int>(rows.rows.size())) << model;
    EXPECT_EQ(slider->value(), 0);
    const std::size_t last = rows.rows.size() - 1;
    for (const std::size_t k : {std::size_t{0}, std::size_t{1}, last / 2, last}) {
      slider->setValue(static_cast<int>(k));
      const MomentFigures f = w->shownFlight().FiguresAt(k);
      const auto near = [&](double value, const char* column, double tolerance) {
        EXPECT_NEAR(value, static_cast<double>(rows.At(k, column)), tolerance) << column << k;
      };
      near(f.hours * 3600, "t_s", 1e-9);
      near(f.earthDistance, "earth_distance_km", 1e-6);
      near(f.moonDistance, "moon_distance_km", 1e-6);
      near(f.jacobi, "jacobi_km2_s2", 1e-12);
      EXPECT_NEAR(f.jacobi - f.jacobiChange, static_cast<double>(rows.At(0, "jacobi_km2_s2")),
                  1e-12);
      const long double vx = rows.At(k, "vx_km_s") + omega * rows.At(k, "y_earth_km");
      const long double vy = rows.At(k, "vy_km_s") - omega * rows.At(k, "x_earth_km");
      EXPECT_NEAR(f.earthSpeed, static_cast<double>(std::hypot(vx, vy)), 1e-9) << k;
      const double aboveEarth = static_cast<double>(rows.At(k, "earth_distance_km") - kEarthRadius);
      const double aboveMoon = static_cast<double>(rows.At(k, "moon_distance_km") - kMoonRadius);
      EXPECT_NEAR(f.altitude, std::min(aboveEarth, aboveMoon), 1e-6) << k;
      // The readout is that of the row, with the window's separator.
      const std::string text = w->momentText().toStdString();
      EXPECT_EQ(text.rfind("t = " + FormatFixed(rows.At(k, "t_s") / 3600, 1, ",") + " h", 0), 0U)
          << text;
      EXPECT_NE(
          text.find("\nvom Erdmittelpunkt " + FormatFixed(rows.At(k, "earth_distance_km"), 0, ",") +
                    " km · vom Mondmittelpunkt " +
                    FormatFixed(rows.At(k, "moon_distance_km"), 0, ",") + " km\n"),
          std::string::npos)
          << text;
      EXPECT_NE(text.find("\nJacobi-Integral " + FormatFixed(rows.At(k, "jacobi_km2_s2"), 6, ",") +
                          " km²/s²"),
                std::string::npos)
          << text;
      // The rings: the probe and the Moon on the overview, the probe on the Moon view.
      const std::vector<FlightViews::View>& views = w->flightViews()->views();
      ASSERT_EQ(views.size(), 3U);
      ASSERT_EQ(views[0].marks.size(), 2U);
      const Pixel probe = TransferPoint(rows.At(k, "x_km"), rows.At(k, "y_km"));
      const Pixel moon = TransferPoint(rows.At(k, "x_moon_km"), rows.At(k, "y_moon_km"));
      EXPECT_EQ(views[0].marks[0].at, QPoint(probe.x, probe.y)) << k;
      EXPECT_EQ(views[0].marks[1].at, QPoint(moon.x, moon.y)) << k;
      const Pixel inMoonView = MoonViewPoint(rows.At(k, "x_km"), rows.At(k, "y_km"),
                                             rows.At(k, "x_moon_km"), rows.At(k, "y_moon_km"));
      EXPECT_EQ(views[1].marks.at(0).at, QPoint(inMoonView.x, inMoonView.y)) << k;
      const Pixel turning = RotatingViewPixel(
          ToRotatingFrame(rows.At(k, "x_km"), rows.At(k, "y_km"), omega * rows.At(k, "t_s")),
          InitConstants());
      EXPECT_EQ(views[2].marks.at(0).at, QPoint(turning.x, turning.y)) << k;
    }
    // Keys: a step each way, an hour; space plays to the end and stops there.
    slider->setFocus();
    slider->setValue(10);
    QTest::keyClick(slider, Qt::Key_Right);
    EXPECT_EQ(slider->value(), 11);
    QTest::keyClick(slider, Qt::Key_Left);
    QTest::keyClick(slider, Qt::Key_Left);
    EXPECT_EQ(slider->value(), 9);
    QTest::keyClick(slider, Qt::Key_PageUp);
    EXPECT_EQ(slider->value(), 9 + 225);
    w->timeBar()->paceBox()->setCurrentIndex(w->timeBar()->paceBox()->count() - 1);
    QTest::keyClick(slider, Qt::Key_Space);
    EXPECT_TRUE(w->timeBar()->playing());
    ASSERT_TRUE(WaitFor(
        *w, [&] { return !w->timeBar()->playing(); }, 60s));
    EXPECT_EQ(slider->value(), slider->maximum());
    EXPECT_NE(w->momentText().toStdString().find(
                  "t = " + FormatFixed(rows.At(last, "t_s") / 3600, 1, ",") + " h"),
              std::string::npos);
    // Played again from the start; paused on the way, it stays.
    QTest::keyClick(slider, Qt::Key_Space);
    EXPECT_EQ(slider->value(), 0);  // from the start again, once at the end
    std::this_thread::sleep_for(200ms);
    QCoreApplication::processEvents();
    QTest::keyClick(slider, Qt::Key_Space);
    EXPECT_FALSE(w->timeBar()->playing());
    const int paused = slider->value();
    EXPECT_GT(paused, 0);
    EXPECT_LT(paused, slider->maximum());
    std::this_thread::sleep_for(100ms);
    QCoreApplication::processEvents();
    EXPECT_EQ(slider->value(), paused);
  }
  EXPECT_TRUE(dialogs_.errors.empty());
}

// The third view is the flight in the frame turning with the Moon as `orvask-cli render
// --frame models` draws that model's half; "beide Modelle" draws the other model's flight of
// the same start values over it in cyan, where `export` of that model puts it, and a legend.
TEST_F(ExplorerWindowTest, TheRotatingViewShowsTheModelsFlightAndOnRequestTheOther) {
  const auto w = Open(",");
  ASSERT_TRUE(WaitForMap(*w));
  const PhysicalConstants c = InitConstants();
  for (const int model : {0, 1}) {
    w->bothModelsBox()->setChecked(false);
    w->modelBox()->setCurrentIndex(model);
    ASSERT_TRUE(WaitForMap(*w));
    const std::int64_t cell = model == 0 ? 17 * 40 + 20 : 11 * 40 + 31;
    QTest::mouseClick(w->mapView(), Qt::LeftButton, {}, w->mapView()->CellCentre(cell));
    const GridPoint p = w->explorer().grid().Point(cell);
    QTemporaryDir dir;
    const QStringList values{"--speed", QString::fromStdString(p.speed),
                             "--angle", QString::fromStdString(p.angle),
                             "--days",  "10"};
    RunCli(QStringList{"render", "--frame", "models", "--out", dir.path()} + values);
    const QImage models =
        QImage(dir.filePath(QStringLiteral("models.png"))).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(models.isNull());
    const QImage own = models.copy(model == 0 ? 0 : models.width() - 900, 0, 900, 600);
    const QImage single = w->shownFlight().rotating().image();
    EXPECT_TRUE(single == own) << model;
    ASSERT_EQ(w->flightViews()->views().at(2).image, &w->shownFlight().rotating().image());

    w->bothModelsBox()->setChecked(true);
    const QImage both = w->shownFlight().rotating().image();
    ASSERT_FALSE(both == single);
    const QString csv = dir.filePath(QStringLiteral("other.csv"));
    RunCli(QStringList{"export", "--model", model == 0 ? "converged" : "designed", "--every", "1",
                       "--csv", csv} +
           values);
    const CsvTable other = ReadCsv(FileBytes(csv));
    int inside = 0;
    int cyan = 0;
    for (std::size_t k = 0; k < other.rows.size(); ++k) {
      const Pixel px = RotatingViewPixel(
          ToRotatingFrame(other.At(k, "x_km"), other.At(k, "y_km"), c.omega * other.At(k, "t_s")),
          c);
      if (px.x < 0 || px.y < 0 || px.x >= 900 || px.y >= 600)
        continue;
      ++inside;
      cyan += (both.pixel(px.x, px.y) & 0xFFFFFF) == palette::kCyan ? 1 : 0;
    }
    ASSERT_GT(inside, 1000);
    EXPECT_GT(cyan, inside * 9 / 10) << cyan << " of " << inside;
    // Besides that track only the caption differs: top left alone, in the top right corner as
    // the legend of both.
    for (int y = 0; y < 600; ++y) {
      for (int x = 0; x < 900; ++x) {
        if (both.pixel(x, y) != single.pixel(x, y) &&
            (both.pixel(x, y) & 0xFFFFFF) != palette::kCyan) {
          ASSERT_TRUE((x > 450 && y < 70) || (x < 300 && y < 30)) << x << "," << y;
        }
      }
    }
    // The time bar's ring follows both flights.
    w->timeBar()->slider()->setValue(1000);
    EXPECT_EQ(w->flightViews()->views().at(2).marks.size(), 2U);
  }
  EXPECT_TRUE(dialogs_.errors.empty());
}

// On a refined map most cells show a run of another point than their own: a click, and the
// arrow keys, select that run, so that the line under the map and the details name the same
// flight with the same figures.
TEST_F(ExplorerWindowTest, TheLineUnderTheMapAndTheDetailsDescribeOneFlight) {
  ExplorerWindowSetup setup;
  setup.sweep.jobs = 4;
  setup.sweep.refine = true;
  setup.sweep.memo = memo_;  // real runs
  setup.grid = SweepGrid{ParseGridAxis("speed", "3.095:3.105:0.005", Field::StartGeschw),
                         ParseGridAxis("angle", "225.0:227.0:1.0", Field::StartWinkel)};
  ExplorerWindow w(dialogs_, setup);
  w.show();
  ASSERT_TRUE(WaitFor(w, [&] {
    return w.explorer().refinementDone() && !w.explorer().computing() &&
           w.explorer().pictureRefined();
  }));
  w.PollNow();
  const auto agree = [&](const std::string& what) {
    const std::string hover = w.hoverText().toStdString();
    const std::string summary = w.summaryText().toStdString();
    const std::optional<StartValues>& s = w.explorer().selected();
    ASSERT_TRUE(s) << what;
    const std::string speed = FormatFixed(s->start.speed, 3, ",");
    const std::string angle = FormatFixed(s->start.angle, 1, ",");
    EXPECT_EQ(hover.rfind(speed + " km/s, " + angle + "°:", 0), 0U) << what << ": " << hover;
    EXPECT_NE(summary.find("Startgeschwindigkeit ( km/s ) = " + speed + "\n"), std::string::npos)
        << what << ": " << summary;
    // The closest Moon approach, in either text (none shown after an impact).
    const std::size_t at = hover.find("Mond engster Abstand ");
    if (at == std::string::npos)
      return;
    const std::string km = hover.substr(at + 21, hover.find(" km", at) - at - 21);
    EXPECT_NE(summary.find("Engster Abstand vom Mondmittelpunkt = " + km + " km"),
              std::string::npos)
        << what << ": " << hover << "\n"
        << summary;
  };
  const SweepGrid& fine = w.explorer().picture()->table.header.grid;
  int others = 0;
  for (std::int64_t cell = 0; cell < fine.size() && others < 4; ++cell) {
    if (w.explorer().PictureRow(cell)->point.speed == w.explorer().PicturePoint(cell).speed &&
        w.explorer().PictureRow(cell)->point.angle == w.explorer().PicturePoint(cell).angle)
      continue;  // the cell's own run
    ++others;
    QTest::mouseClick(w.mapView(), Qt::LeftButton, {}, w.mapView()->CellCentre(cell));
    agree("cell " + std::to_string(cell));
  }
  EXPECT_EQ(others, 4);
  w.mapView()->setFocus();
  for (const Qt::Key key : {Qt::Key_Right, Qt::Key_Up, Qt::Key_Right, Qt::Key_Down}) {
    const std::string before = w.explorer().selected()->speed + w.explorer().selected()->angle;
    QTest::keyClick(w.mapView(), key);
    QTest::keyClick(w.mapView(), Qt::Key_Return);
    EXPECT_NE(w.explorer().selected()->speed + w.explorer().selected()->angle, before);
    agree("key " + std::to_string(key));
  }
  EXPECT_TRUE(dialogs_.errors.empty());
}

// The wheel zooms in round the cell under the pointer and back out; N and Shift+N select the
// next and the previous cell of a free return.
TEST_F(ExplorerWindowTest, TheWheelZoomsAtThePointerAndNFindsTheFreeReturns) {
  const auto w = Open(",");
  ASSERT_TRUE(WaitForMap(*w));
  MapView* map = w->mapView();
  const QPointF at = map->CellCentre(30 * 40 + 8);  // 3.150 km/s, 220.0°; the pointer stays
  const auto wheel = [&](int delta) {
    QWheelEvent event(at, map->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(map, &event);
  };
  wheel(120);
  const SweepGrid& zoomed = w->explorer().grid();
  EXPECT_TRUE(w->backButton()->isEnabled());
  // Half of each axis round the cell's values.
  EXPECT_EQ(zoomed.speed.Spec().substr(0, 6), "3.100:") << zoomed.speed.Spec();
  EXPECT_LE(zoomed.speed.Value(zoomed.speed.count - 1), 3.2L);
  EXPECT_LE(zoomed.angle.Value(0), 220.0L);
  EXPECT_GE(zoomed.angle.Value(zoomed.angle.count - 1), 224.5L);
  EXPECT_LE(zoomed.angle.Value(zoomed.angle.count - 1), 225.5L);
  ASSERT_TRUE(WaitForMap(*w));
  wheel(-120);
  EXPECT_EQ(w->explorer().grid().speed.Spec(), "3.000:3.195:0.005");
  EXPECT_FALSE(w->backButton()->isEnabled());

  // The stand-in's free returns are every third grid index.
  map->setFocus();
  QTest::mouseClick(map, Qt::LeftButton, {}, map->CellCentre(10));
  std::vector<std::int64_t> visited;
  for (int n = 0; n < 3; ++n) {
    QTest::keyClick(map, Qt::Key_N);
    visited.push_back(*w->explorer().SelectedPictureCell());
  }
  EXPECT_EQ(visited, (std::vector<std::int64_t>{12, 15, 18}));
  QTest::keyClick(map, Qt::Key_N, Qt::ShiftModifier);
  EXPECT_EQ(w->explorer().SelectedPictureCell(), 15);
  EXPECT_TRUE(w->summaryText().contains(QStringLiteral("freie Rückkehr")) ||
              w->summaryText().contains(QStringLiteral("Ergebnis:")));
  EXPECT_TRUE(w->hoverText().startsWith(QString::fromStdString(
      FieldSpeedText(w->explorer().grid().Point(15).start.speed, ",") + " km/s")));
}

// Under a '.' locale the map's texts are German with the comma all the same, as its saved
// picture and `orvask-cli sweep --png` write them; a search that finds nothing says why in
// German.
TEST_F(ExplorerWindowTest, TheMapAndTheSearchSpeakGermanWhateverTheLocale) {
  const auto w = Open(".");
  ASSERT_TRUE(WaitForMap(*w));
  EXPECT_EQ(w->subtitle(),
            "1600 Flüge (40 × 40)\nFlugdauer 10,00 Tage · Bremsfaktor 1,0 · Bremsen nach 66,0 h · "
            "Korridor 10 bis 60 km");
  w->modelBox()->setCurrentIndex(1);
  ASSERT_TRUE(WaitForMap(*w));
  EXPECT_NE(w->subtitle().find(" · physikalisch genau (konvergiert)"), std::string::npos)
      << w->subtitle();
  w->modelBox()->setCurrentIndex(0);
  ASSERT_TRUE(WaitForMap(*w));
  // 3.000 km/s, 216.0°: nothing near it passes the Moon.
  QTest::mouseClick(w->mapView(), Qt::LeftButton, {}, w->mapView()->CellCentre(0));
  QTest::mouseClick(w->findButton(), Qt::LeftButton);
  ASSERT_TRUE(WaitFor(*w, [&] { return !w->finding(); }));
  EXPECT_EQ(w->taskText().toStdString(),
            "Keine freie Rückkehr gefunden: kein Flug um die Auswahl herum kommt am Mond vorbei "
            "zurück; andere Startwerte wählen");
  EXPECT_TRUE(dialogs_.errors.empty());
}

// At 1280 × 720 nothing is cut (the details scroll), every text is 12 px or more, and the
// wider window of 1920 × 1080 gives its room to the views; a double click shows a view at
// 100 % in a window of its own, which follows the time bar.
TEST_F(ExplorerWindowTest, ReadableAtBothSizesAndTheViewsEnlarge) {
  const auto w = Open(",");
  ASSERT_TRUE(WaitForMap(*w));
  QTest::mouseClick(w->mapView(), Qt::LeftButton, {}, w->mapView()->CellCentre(17 * 40 + 20));
  double scaleAt1280 = 0;
  for (const QSize size : {QSize(1280, 720), QSize(1920, 1080)}) {
    w->FitTo(size);
    QCoreApplication::processEvents();
    ASSERT_EQ(w->size(), size);
    const QRect window = w->rect();
    for (QWidget* c : w->findChildren<QWidget*>()) {
      if (!c->isVisible())
        continue;
      EXPECT_GE(QFontInfo(c->font()).pixelSize(), 12) << c->metaObject()->className();
      // Inside a scroll area's view a child may reach beyond: it scrolls.
      bool scrolled = false;
      for (QWidget* p = c->parentWidget(); p != nullptr && p != w.get(); p = p->parentWidget())
        scrolled = scrolled || p->objectName() == QStringLiteral("qt_scrollarea_viewport");
      if (scrolled)
        continue;
      const QRect at(c->mapTo(w.get(), QPoint(0, 0)), c->size());
      EXPECT_TRUE(window.contains(at))
          << size.width() << "×" << size.height() << ": " << c->metaObject()->className() << " "
          << c->objectName().toStdString() << " at " << at.x() << "," << at.y() << " " << at.width()
          << "×" << at.height();
    }
    const double scale = w->flightViews()->ViewRect(0).width() / 800.0;
    if (size.width() == 1280) {
      scaleAt1280 = scale;
      // The details are there whole, if need be by scrolling.
      auto* details = w->findChild<QScrollArea*>(QStringLiteral("Einzelheiten"));
      ASSERT_NE(details, nullptr);
      EXPECT_GE(details->widget()->height(), details->widget()->sizeHint().height() - 1);
    } else {
      EXPECT_GT(w->flightViews()->width(), w->mapView()->width());
      EXPECT_GT(scale, scaleAt1280 * 1.3) << scale << " against " << scaleAt1280;
    }
  }

  FlightViews* views = w->flightViews();
  QTest::mouseDClick(views, Qt::LeftButton, {}, views->ViewRect(2).center());
  QScrollArea* big = w->enlargedWindow();
  ASSERT_NE(big, nullptr);
  EXPECT_TRUE(big->isVisible());
  EXPECT_EQ(big->windowTitle(), QStringLiteral("Orvask – Ansicht mitrotierend"));
  auto* shown = static_cast<FlightViews*>(big->widget());
  ASSERT_EQ(shown->views().size(), 1U);
  EXPECT_EQ(shown->ViewRect(0).size(), QSize(900, 600));  // 100 %
  EXPECT_EQ(shown->views()[0].image, views->views()[2].image);
  w->timeBar()->slider()->setValue(5000);
  EXPECT_EQ(shown->views()[0].marks.at(0).at, views->views()[2].marks.at(0).at);
  EXPECT_TRUE(dialogs_.errors.empty());
}

// The next session starts with the options, model, range, map kind and size of the last, and
// computes its first map with them; what cannot be read is left at its default.
TEST_F(ExplorerWindowTest, RemembersItsOptionsModelMapKindAndSize) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString file = dir.filePath(QStringLiteral("explorer.conf"));
  const auto session = [&] {
    ExplorerWindowSetup setup;
    setup.sweep.jobs = 4;
    setup.sweep.refine = false;
    setup.sweep.runPoint = runs_.Runner();
    setup.sweep.memo = memo_;
    setup.remembered = std::make_shared<QSettings>(file, QSettings::IniFormat);
    return std::make_unique<ExplorerWindow>(dialogs_, setup);
  };
  {
    const auto w = session();
    w->show();
    ASSERT_TRUE(WaitForMap(*w));
    w->daysEdit()->setText(QStringLiteral("12,5"));
    w->ApplyOptions();
    w->modelBox()->setCurrentIndex(1);
    w->rangeBox()->setCurrentIndex(0);
    w->mapKindBox()->setCurrentIndex(2);
    w->resize(1400, 800);
    ASSERT_TRUE(WaitForMap(*w));
    w->close();
  }
  runs_.started = 0;
  {
    const std::lock_guard lock(runs_.mutex);
    runs_.days.clear();
    runs_.models.clear();
  }
  const auto again = session();
  EXPECT_EQ(again->daysEdit()->text(), QStringLiteral("12,50"));
  EXPECT_EQ(again->modelBox()->currentIndex(), 1);
  EXPECT_EQ(again->rangeBox()->currentIndex(), 0);
  EXPECT_EQ(again->mapKindBox()->currentIndex(), 2);
  // Its size as it was, within the screen (the offscreen one is small).
  EXPECT_EQ(QSettings(file, QSettings::IniFormat).value(QStringLiteral("size")).toSize(),
            QSize(1400, 800));
  EXPECT_EQ(again->size(), QSize(1400, 800)
                               .boundedTo(QGuiApplication::primaryScreen()->availableSize())
                               .expandedTo(again->minimumSizeHint()));
  EXPECT_EQ(again->explorer().settings().model, Model::Converged);
  EXPECT_EQ(again->explorer().grid().speed.Spec(), "3.000:3.195:0.005");
  again->show();
  ASSERT_TRUE(WaitForMap(*again));
  {
    const std::lock_guard lock(runs_.mutex);
    ASSERT_EQ(runs_.days.size(), 1600U);  // the first map already with them, computed once
    for (std::size_t k = 0; k < runs_.days.size(); ++k) {
      ASSERT_EQ(runs_.days[k], "12.50");
      ASSERT_EQ(runs_.models[k], Model::Converged);
    }
  }
  // A damaged file: the defaults, a notice where a text was no number.
  {
    QSettings damaged(file, QSettings::IniFormat);
    damaged.setValue(QStringLiteral("model"), QStringLiteral("anders"));
    damaged.setValue(QStringLiteral("days"), QStringLiteral("viele"));
    damaged.setValue(QStringLiteral("map"), 99);
  }
  const auto damaged = session();
  EXPECT_EQ(damaged->modelBox()->currentIndex(), 0);
  EXPECT_EQ(damaged->mapKindBox()->currentIndex(), 3);
  EXPECT_EQ(damaged->explorer().settings().fixed.texts()[Index(Field::Flugdauer)], "10.00");
  EXPECT_FALSE(damaged->optionNotice(OptionField::Days)->text().isEmpty());
  EXPECT_TRUE(dialogs_.errors.empty());
}

// Where the arrow keys go shows: a frame round the map while it has the focus.
TEST_F(ExplorerWindowTest, TheMapShowsItsFocus) {
  const auto w = Open(",");
  ASSERT_TRUE(WaitForMap(*w));
  ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
  const QColor frame = w->mapView()->palette().highlight().color();
  const auto edge = [&] { return w->mapView()->grab().toImage().pixelColor(1, 40); };
  w->mapView()->setFocus();
  QCoreApplication::processEvents();
  EXPECT_EQ(edge(), frame);
  w->daysEdit()->setFocus();
  QCoreApplication::processEvents();
  EXPECT_NE(edge(), frame);
}

TEST_F(ExplorerWindowTest, FitsASmallScreenAndKeepsItsLayoutWhenTextsChange) {
  const auto w = Open();
  ASSERT_TRUE(WaitForMap(*w));
  EXPECT_LE(w->minimumSizeHint().width(), 1280);
  EXPECT_LE(w->minimumSizeHint().height(), 720);
  w->resize(1280, 720);
  QCoreApplication::processEvents();
  const auto geometries = [&] {
    std::vector<QRect> g;
    for (QWidget* c : std::initializer_list<QWidget*>{
             w->openButton(), w->copyButton(), w->findButton(), w->cancelButton(), w->backButton(),
             w->daysEdit(), w->mapView(), w->flightViews()})
      g.push_back(c->geometry());
    return g;
  };
  const std::vector<QRect> before = geometries();
  // Flights with summaries of other lengths, a long notice, hover texts.
  for (const std::int64_t cell :
       {std::int64_t{0}, std::int64_t{17 * 40 + 20}, std::int64_t{1599}}) {
    QTest::mouseClick(w->mapView(), Qt::LeftButton, {}, w->mapView()->CellCentre(cell));
    QTest::mouseMove(w->mapView(), w->mapView()->CellCentre(cell));
    QCoreApplication::processEvents();
    EXPECT_EQ(geometries(), before) << cell;
  }
  w->daysEdit()->setText(QStringLiteral("zwölfeinhalb Tage oder so ungefähr"));
  w->ApplyOptions();
  QCoreApplication::processEvents();
  EXPECT_EQ(geometries(), before);
  EXPECT_EQ(w->size(), QSize(1280, 720));
  // The map is drawn at the size it is shown.
  EXPECT_EQ(w->mapView()->picture().size(), w->mapView()->size());
}

// From a zoom that does not hold it, the targeter's answer for the selected values: out to the
// map that does, selected and marked, its exact values shown and copied.
TEST_F(ExplorerWindowTest, FindFreeReturnSelectsTheExactAnswer) {
  const auto w = Open(",");
  ASSERT_TRUE(WaitForMap(*w));
  w->explorer().Zoom(0, 41);  // the lowest speeds and angles
  ASSERT_TRUE(WaitForMap(*w));
  ASSERT_FALSE(w->explorer().SelectedPictureCell());  // 3.088, 226.0 lies outside
  QTest::mouseClick(w->findButton(), Qt::LeftButton);
  ASSERT_TRUE(WaitFor(
      *w, [&] { return !w->finding(); }, 300s));
  EXPECT_EQ(w->taskText().toStdString(),
            "Freie Rückkehr gefunden: 3,08297315916849717986 km/s, 226,880097957728504673°: "
            "Periselen 150,0 km, Perigäum 40,0 km, hinter dem Mond, freie Rückkehr um den Mond");
  EXPECT_FALSE(w->explorer().canGoBack());
  EXPECT_TRUE(w->explorer().SelectedPictureCell());
  EXPECT_TRUE(w->summaryText().contains(
      QStringLiteral("Startgeschwindigkeit ( km/s ) = 3,083 (genau 3,08297315916849717986)")));
  QTest::mouseClick(w->copyButton(), Qt::LeftButton);
  const QString copied = QGuiApplication::clipboard()->text();
  EXPECT_TRUE(
      copied.startsWith(QStringLiteral("Startgeschwindigkeit ( km/s ) = 3,08297315916849717986\n"
                                       "Startwinkel ( Grad ) = 226,880097957728504673\n")))
      << copied.toStdString();
  EXPECT_TRUE(copied.contains(
      QStringLiteral("\norvask --speed 3.08297315916849717986 --angle 226.880097957728504673 ")))
      << copied.toStdString();
  // The views show the exact answer's flight, not that of its values in the fields' decimals.
  Program exact(".");
  exact.Run(
      TextsWithStart(w->explorer().settings(), "3.08297315916849717986", "226.880097957728504673"));
  EXPECT_TRUE(w->shownViews().transfer.image() == exact.views.transfer.image());
  EXPECT_TRUE(w->shownViews().moon.image() == exact.views.moon.image());
  Program rounded(".");
  rounded.Run(TextsWithStart(w->explorer().settings(), "3.083", "226.9"));
  EXPECT_FALSE(w->shownViews().moon.image() == rounded.views.moon.image());
  // Another model: the answer was the designed model's, and is said no more.
  w->modelBox()->setCurrentIndex(1);
  EXPECT_EQ(w->taskText(), QStringLiteral(" "));
  EXPECT_EQ(w->hoverText(), QStringLiteral(" "));
  QTest::mouseClick(w->copyButton(), Qt::LeftButton);
  EXPECT_TRUE(QGuiApplication::clipboard()->text().contains(
      QStringLiteral("\norvask --speed 3.083 --angle 226.9 --days 10.00 --brake 1.0 "
                     "--brake-hours 66.0 --model converged\n")))
      << QGuiApplication::clipboard()->text().toStdString();
  EXPECT_TRUE(dialogs_.errors.empty());
}

}  // namespace
}  // namespace orvask

namespace orvask {
namespace {

// "Animation speichern …" animates the selected flight in the chosen view: its first frame is
// the flight as the explorer shows it, in the map's model; what happened goes to the status line.
TEST_F(ExplorerWindowTest, AnimationOfTheSelectedFlightInTheChosenView) {
  const auto w = Open();
  ASSERT_TRUE(WaitForMap(*w));
  QTest::mouseClick(w->mapView(), Qt::LeftButton, {}, w->mapView()->CellCentre(17 * 40 + 20));
  FlightAnimationButton& button = *w->animationButton();
  ASSERT_EQ(button.viewBox()->count(), 6);
  const auto first = [&](AnimationView view) {
    button.viewBox()->setCurrentIndex(static_cast<int>(view));
    FlightPicture picture = (*button.Source())();
    const FramePlan plan = PlanFrames(picture.picture->ticks(), {});
    AnimationFrames frames(std::move(picture.picture), plan, picture.stepSeconds);
    return frames.Next();
  };
  const QImage transfer = first(AnimationView::Transfer);
  EXPECT_EQ(transfer.copy(0, 0, 800, 800), w->shownViews().transfer.image());
  EXPECT_EQ(first(AnimationView::Moon).copy(0, 0, 700, 700), w->shownViews().moon.image());
  EXPECT_EQ(first(AnimationView::Rotating).size(), QSize(900, 600 + kTimeStripHeight));

  QString suggested;
  button.saveWithDialogs = [&](const QString& name, AnimationSource) {
    suggested = name;
    return QStringLiteral("Gespeichert: flug.gif");
  };
  button.viewBox()->setCurrentIndex(static_cast<int>(AnimationView::Models));
  QTest::mouseClick(button.button(), Qt::LeftButton);
  EXPECT_EQ(suggested, QStringLiteral("flug-models.mp4"));
  EXPECT_EQ(w->taskText(), QStringLiteral("Gespeichert: flug.gif"));
}

// "Korrektur suchen" for the window's nearest values of the default free return, which come
// back 1959 km up: the least burn at the field's hours into the corridor's middle, the flight
// shown with it and marked where it acts, the uncorrected one beside it in the rotating picture,
// the burn handed on with the values; another flight has none.
TEST_F(ExplorerWindowTest, CorrectionShowsTheCorrectedFlightBesideTheUncorrected) {
  const auto w = Open(",");
  ASSERT_TRUE(WaitForMap(*w));
  w->explorer().Select({{3.104L, 224.4L}, "3.104", "224.4"});
  w->correctionHoursEdit()->setText(QStringLiteral("20,0"));
  QTest::mouseClick(w->correctButton(), Qt::LeftButton);
  ASSERT_TRUE(WaitFor(*w, [&] { return !w->correcting(); }));
  EXPECT_TRUE(w->taskText().startsWith(QStringLiteral(
      "Korrektur gefunden: 1,814 m/s nach 20,0 h (prograd -1,524, normal -0,983 m/s): ")))
      << w->taskText().toStdString();
  EXPECT_TRUE(
      w->taskText().endsWith(QStringLiteral("Perigäum 35,0 km, hinter dem Mond, freie "
                                            "Rückkehr um den Mond")))
      << w->taskText().toStdString();
  const std::optional<Burn> burn = w->correction();
  ASSERT_TRUE(burn);
  EXPECT_EQ(burn->t, 72000);
  // The views are the window's run of the flight with the burn, its mark red where it acts.
  Program corrected(".");
  corrected.sim.parameters.burns = {*burn};
  corrected.Run(TextsWithStart(w->explorer().settings(), "3.104", "224.4"));
  EXPECT_TRUE(w->shownViews().transfer.image() == corrected.views.transfer.image());
  EXPECT_TRUE(w->shownViews().moon.image() == corrected.views.moon.image());
  const TrackEntry at = corrected.sim.track.Entry(72000 / 16);
  EXPECT_EQ(w->shownViews().transfer.PixelAt(at.probeTransfer.x - 1, at.probeTransfer.y + 1),
            palette::kRed);
  EXPECT_TRUE(w->shownFlight().comparing());
  EXPECT_TRUE(w->summaryText().contains(QStringLiteral("35,0")));
  // Handed on with the values.
  QTest::mouseClick(w->copyButton(), Qt::LeftButton);
  const QString copied = QGuiApplication::clipboard()->text();
  EXPECT_TRUE(copied.contains(QStringLiteral("--burn ") + QString::fromStdString(BurnText(*burn))))
      << copied.toStdString();
  // Another flight has no correction.
  w->explorer().Select({{3.100L, 225.0L}, "3.100", "225.0"});
  EXPECT_FALSE(w->correction());
  EXPECT_FALSE(w->ValuesText().contains(QStringLiteral("--burn")));
  EXPECT_TRUE(dialogs_.errors.empty());
}

}  // namespace
}  // namespace orvask
