// The explorer's window on the offscreen platform, its sweeps run by a stand-in that counts.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include "../ui/recording_dialogs.hpp"
#include "explorer/cell_texts.hpp"
#include "explorer/explorer_window.hpp"
#include "explorer/flight_options.hpp"
#include "explorer/map_view.hpp"
#include "test_program.hpp"

namespace orvask {
namespace {

using namespace std::chrono_literals;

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
        days.push_back(s.texts[Index(Field::Flugdauer)]);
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
    setup.sweep.runPoint = runs_.Runner();
    setup.sweep.memo = memo_;
    auto window = std::make_unique<ExplorerWindow>(dialogs_, setup);
    window->show();
    return window;
  }

  template <typename Done>
  static bool WaitFor(ExplorerWindow& w, Done done, std::chrono::milliseconds timeout = 20s) {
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
    render.Run(WithStart(w->explorer().settings(), p.speed, p.angle).texts);
    EXPECT_TRUE(w->shownViews().transfer.image() == render.views.transfer.image()) << p.speed;
    EXPECT_TRUE(w->shownViews().moon.image() == render.views.moon.image()) << p.speed;
    EXPECT_TRUE(w->summaryText().startsWith(
        QString::fromStdString("Startgeschwindigkeit ( km/s ) = " + FieldSpeedText(p.speed, ","))));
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
  EXPECT_NE(w->explorer().picture()->table.header.fixedOptions.find("model=converged"),
            std::string::npos);
  {
    const std::lock_guard lock(runs_.mutex);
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
  const char* typed;
  const char* shown;  // after reading
  const char* error;  // in the error box, or empty
};

TEST_F(ExplorerWindowTest, OptionFieldsKeepTheMainWindowsRules) {
  const FieldCase cases[] = {
      {"20", "10,00", ""},  // beyond the range: the value the main window puts in
      {"3,5", "3,50", ""},
      {"abc", "abc", "'abc' is not a valid floating point value."},
  };
  const auto w = Open();
  for (const FieldCase& c : cases) {
    dialogs_.errors.clear();
    w->daysEdit()->setText(QString::fromUtf8(c.typed));
    w->ApplyOptions();
    EXPECT_EQ(w->daysEdit()->text(), QString::fromUtf8(c.shown));
    if (*c.error == '\0') {
      EXPECT_TRUE(dialogs_.errors.empty()) << c.typed;
    } else {
      ASSERT_EQ(dialogs_.errors.size(), 1U) << c.typed;
      EXPECT_EQ(dialogs_.errors[0].text, QString::fromUtf8(c.error));
    }
  }
}

struct CopyCase {
  const char* separator;
  const char* startValues;  // the default selection
  const char* afterKeys;    // after Right, Right, Up
};

TEST_F(ExplorerWindowTest, CopyValuesGivesTheFieldTextsOfTheLocale) {
  const CopyCase cases[] = {{",", "3,088\n226,0", "3,100\n226,5"},
                            {".", "3.088\n226.0", "3.100\n226.5"}};
  for (const CopyCase& c : cases) {
    const auto w = Open(c.separator);
    ASSERT_TRUE(WaitForMap(*w));
    QTest::mouseClick(w->copyButton(), Qt::LeftButton);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QString::fromUtf8(c.startValues));
    w->mapView()->setFocus();
    for (const Qt::Key key : {Qt::Key_Right, Qt::Key_Right, Qt::Key_Up})
      QTest::keyClick(w->mapView(), key);
    QTest::keyClick(w->mapView(), Qt::Key_Return);
    QTest::mouseClick(w->copyButton(), Qt::LeftButton);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QString::fromUtf8(c.afterKeys));
    const GridPoint p = w->explorer().grid().Point(20 * 40 + 21);  // 3.100, 226.5
    Program render(".");
    render.Run(WithStart(w->explorer().settings(), p.speed, p.angle).texts);
    EXPECT_TRUE(w->shownViews().transfer.image() == render.views.transfer.image());
  }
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
      *w, [&] { return !w->finding(); }, 60s));
  EXPECT_EQ(w->statusText().toStdString(),
            "Freie Rückkehr gefunden: 3,10378766066476961642 km/s, 224,362605714990191785°: "
            "Periselen 150,0 km, Perigäum 40,0 km, hinter dem Mond, freie Rückkehr");
  EXPECT_FALSE(w->explorer().canGoBack());
  EXPECT_TRUE(w->explorer().SelectedPictureCell());
  EXPECT_TRUE(w->summaryText().contains(
      QStringLiteral("Startgeschwindigkeit ( km/s ) = 3,104 (genau 3,10378766066476961642)")));
  QTest::mouseClick(w->copyButton(), Qt::LeftButton);
  EXPECT_EQ(QGuiApplication::clipboard()->text(),
            QStringLiteral("3,10378766066476961642\n224,362605714990191785"));
  EXPECT_TRUE(dialogs_.errors.empty());
}

}  // namespace
}  // namespace orvask
