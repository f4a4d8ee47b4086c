// The run command and the replay in the window.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTest>
#include <QTextBlock>
#include <QTimer>
#include <memory>

#include "geometry/palette.hpp"
#include "geometry/view_geometry.hpp"
#include "recording_dialogs.hpp"
#include "ui/Unit1.hpp"
#include "ui/clickable_label.hpp"
#include "ui/error_box.hpp"
#include "ui/image_view.hpp"

namespace orvask {
namespace {

// Gives each test a fresh, visible form wired to RecordingDialogs, under the German locale that
// the expected decimal commas need. The tests drive it through its controls or by calling its
// handlers directly, then read the results from the labels, the drawing surfaces and the
// simulation state.
class RunWindowTest : public testing::Test {
 protected:
  void SetUp() override {
    // Set before the form is built, so that the texts it starts with already follow this locale.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    form_ = std::make_unique<TForm1>(dialogs_);
    form_->show();
  }
  void TearDown() override {
    // The form goes first, while the German locale and dialogs_ still exist.
    form_.reset();
    QLocale::setDefault(saved_);
  }
  const TForm1::Controls& c() const { return form_->controls(); }
  QString Text(QLabel* label) const { return label->text(); }

  // Copies the default locale when the fixture is constructed, which is before SetUp changes it.
  QLocale saved_;
  RecordingDialogs dialogs_;
  std::unique_ptr<TForm1> form_;
};

TEST_F(RunWindowTest, DefaultRun) {
  QTest::mouseClick(c().Lb_GO, Qt::LeftButton);
  ASSERT_TRUE(dialogs_.errors.empty()) << dialogs_.errors[0].text.toStdString();
  // The duration of 5,57 days at 5400 steps a day gives the 30078 steps expected below.
  EXPECT_EQ(form_->FieldTexts(), (ParameterTexts{"3,088", "226,0", "5,57", "1,0", "66,0", "16"}));
  EXPECT_EQ(Text(c().Lb_NoSteps), QStringLiteral("Anz. Schritte = 30078"));
  // The time itself is the machine's; its text has the locale's separator and 3 decimals.
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^Rechenzeit \\( Sek \\) = \\d+,\\d{3}$"))
                  .match(Text(c().Lb_Rechzeit))
                  .hasMatch())
      << Text(c().Lb_Rechzeit).toStdString();
  EXPECT_EQ(Text(c().Lb_GeschwGesamt), QStringLiteral("Geschw. gesamt ( km/s ) = 10,888"));
  EXPECT_EQ(c().Memo1->document()->blockCount(), 19);
  EXPECT_EQ(c().Memo1->document()->findBlockByNumber(1).text(),
            QStringLiteral("   i         q          dt     t(h)   t(d)"));
  EXPECT_TRUE(c().Pan_Animation->isVisible());
  EXPECT_FALSE(c().Img_Bahngrafik->isVisible());

  // The Earth outline at the start, (204, 250), and at the end of the flight.
  const DrawingSurface& earth = form_->views().earth;
  // The outline's topmost point lies 62 pixels above its centre.
  EXPECT_EQ(earth.PixelAt(204, 250 - 62), palette::kOffWhite);
  const EarthMoonState& end = form_->simulation().bodies;
  const Pixel e = EarthViewPoint(end.xE, end.yE, kEarthViewScale);
  // Start and end must differ, or the next check would only find the starting outline again.
  EXPECT_NE(e, (Pixel{204, 250}));
  EXPECT_EQ(earth.PixelAt(e.x, e.y - 62), palette::kOffWhite);
  // The view shows its surface.
  EXPECT_EQ(c().Img_Erde->image(), &earth.image());
}

TEST_F(RunWindowTest, ParseErrorShowsTheBoxAndStopsBeforeDrawing) {
  // QImage shares its pixels until one side is written to, so this copy keeps the state before the
  // run.
  const QImage moon = form_->views().moon.image();
  const QString stepsBefore = Text(c().Lb_NoSteps);
  c().Ed_StartGeschw->setText(QStringLiteral("4"));
  c().Ed_Flugdauer->setText(QStringLiteral("20"));
  // The two fields set before this one hold numbers that GO replaces, 4 by 3,000 and 20 by 10,00.
  // Their new texts show that the fields are read in turn and that corrections made before the bad
  // one remain.
  c().Ed_BremsLOI->setText(QStringLiteral("abc"));
  form_->Lb_GOClick();
  ASSERT_EQ(dialogs_.errors.size(), 1u);
  EXPECT_EQ(dialogs_.errors[0].text, QStringLiteral("'abc' is not a valid floating point value."));
  EXPECT_EQ(dialogs_.errors[0].title, CurrentApplicationTitle());
  EXPECT_EQ(c().Ed_StartGeschw->text(), QStringLiteral("3,000"));
  EXPECT_EQ(c().Ed_Flugdauer->text(), QStringLiteral("10,00"));
  EXPECT_EQ(c().Ed_BremsLOI->text(), QStringLiteral("abc"));
  EXPECT_FALSE(c().Img_Bahngrafik->isVisible());
  EXPECT_EQ(form_->views().moon.image(), moon);
  EXPECT_EQ(Text(c().Lb_NoSteps), stepsBefore);
  EXPECT_FALSE(c().Pan_Animation->isVisible());
}

TEST_F(RunWindowTest, RunsAreRepeatableWhateverTheClipboardHolds) {
  form_->Lb_GOClick();
  const QImage first = form_->views().transfer.image();
  // Start-up leaves the background on the clipboard, so a run that fetched it from there would
  // fail with this text, or draw on the small red picture below.
  QGuiApplication::clipboard()->setText(QStringLiteral("nicht ein Bild"));
  form_->Lb_GOClick();
  EXPECT_EQ(form_->views().transfer.image(), first);
  QImage other(40, 30, QImage::Format_RGB32);
  other.fill(Qt::red);
  QGuiApplication::clipboard()->setImage(other);
  form_->Lb_GOClick();
  EXPECT_EQ(form_->views().transfer.image(), first);
  EXPECT_TRUE(dialogs_.errors.empty());
}

TEST_F(RunWindowTest, StartUpPutsTheBackgroundOnTheClipboard) {
  const QImage held = QGuiApplication::clipboard()->image();
  ASSERT_FALSE(held.isNull());
  EXPECT_EQ(held.size(), QSize(800, 800));
  // pixel() returns the alpha byte as well, while the palette holds plain 24-bit colours.
  EXPECT_EQ(held.pixel(450, 450) & 0xFFFFFF, palette::kNavy);
}

TEST_F(RunWindowTest, FifteenDayFlightShowsItsRealStepCount) {
  c().Ed_Flugdauer->setText(QStringLiteral("15"));
  form_->Lb_GOClick();
  // 15 * 5400 = 81000. The track holds only 60001 points, so the label must not take its number
  // from the track.
  EXPECT_EQ(Text(c().Lb_NoSteps), QStringLiteral("Anz. Schritte = 81000"));
  EXPECT_EQ(form_->simulation().track.count(), 60001);
}

TEST_F(RunWindowTest, ReplayRunsToTheEndAndStops) {
  form_->Lb_GOClick();
  form_->Lb_GoAnimClick();
  ASSERT_TRUE(c().Timer1->isActive());
  // A real event loop (QTest::qWaitFor sleeps between its rounds and would slow the timer).
  QElapsedTimer clock;
  clock.start();
  QEventLoop loop;
  QTimer poll;
  poll.callOnTimeout([&] {
    // Also gives up after a minute, so that a replay that never stops fails the check below
    // instead of hanging the test.
    if (!c().Timer1->isActive() || clock.elapsed() > 60000)
      loop.quit();
  });
  poll.start(20);
  loop.exec();
  EXPECT_FALSE(c().Timer1->isActive());
  RecordProperty("replay_ms", static_cast<int>(clock.elapsed()));
  EXPECT_GE(form_->simulation().replayIndex, form_->simulation().track.count());
  // The index moves in steps of 16 and so runs past the 30078 steps of the flight: 1880 * 16 =
  // 30080.
  EXPECT_EQ(form_->simulation().replayIndex, 30080);
}

TEST_F(RunWindowTest, StopAndGoResumeAtTheSameIndex) {
  form_->Lb_GOClick();
  form_->Lb_GoAnimClick();
  // Waits for two ticks of 16, so that the stop happens in the middle of a replay.
  ASSERT_TRUE(QTest::qWaitFor([&] { return form_->simulation().replayIndex >= 32; }, 10000));
  form_->Lb_StopAnimClick();
  const std::int32_t stopped = form_->simulation().replayIndex;
  EXPECT_GT(stopped, 0);
  EXPECT_FALSE(c().Timer1->isActive());
  QCoreApplication::processEvents();  // a tick already queued would still run now
  EXPECT_EQ(form_->simulation().replayIndex, stopped);
  // GO while running only unchecks the Earth view; the index goes on from where it was.
  c().Ch_Box_Erde->setChecked(true);
  form_->Lb_GoAnimClick();
  EXPECT_FALSE(c().Ch_Box_Erde->isChecked());
  EXPECT_EQ(form_->simulation().replayIndex, stopped);
  // Calls the tick handler directly; no event loop runs here, so exactly one step of 16 is taken.
  form_->Timer1Timer();
  EXPECT_EQ(form_->simulation().replayIndex, stopped + 16);
  form_->Lb_GoAnimClick();
  EXPECT_EQ(form_->simulation().replayIndex, stopped + 16);
  form_->Lb_StopAnimClick();

  // A new run resets the index and leaves the timer as it was.
  form_->Lb_GoAnimClick();
  form_->Lb_GOClick();
  EXPECT_EQ(form_->simulation().replayIndex, 0);
  EXPECT_TRUE(c().Timer1->isActive());
  form_->Lb_StopAnimClick();
}

// Return in a start field runs the flight; each label button has a key, said in its tooltip,
// that works while the label is shown.
TEST_F(RunWindowTest, ReturnInAFieldRunsAndTheLabelButtonsHaveKeys) {
  // Focus and shortcuts work only in the active window, so the keys below would otherwise be lost.
  ASSERT_TRUE(QTest::qWaitForWindowActive(form_.get()));
  c().Ed_Flugdauer->setFocus();
  c().Ed_Flugdauer->setText(QStringLiteral("1"));
  QTest::keyClick(c().Ed_Flugdauer, Qt::Key_Return);
  // A flight of one day takes 5400 steps, and the two days set further down take 10800; the
  // different counts show that each key started a run of its own.
  EXPECT_EQ(Text(c().Lb_NoSteps), QStringLiteral("Anz. Schritte = 5400"));
  EXPECT_EQ(c().Ed_Flugdauer->text(), QStringLiteral("1,00"));  // read as GO reads it

  struct Key {
    QWidget* label;
    QKeySequence key;
    const char* said;
  };
  // The tooltips use the German key name, Strg for Ctrl.
  const Key keys[] = {{c().Lb_GO, Qt::Key_F5, "F5"},
                      {c().Lb_RESET, QKeySequence(Qt::CTRL | Qt::Key_R), "Strg+R"},
                      {c().Lb_GoAnim, Qt::Key_F6, "F6"},
                      {c().Lb_StopAnim, Qt::Key_F7, "F7"},
                      {c().Lb_Exit, QKeySequence(Qt::CTRL | Qt::Key_Q), "Strg+Q"}};
  for (const Key& k : keys)
    EXPECT_TRUE(k.label->toolTip().contains(QString::fromLatin1(k.said))) << k.said;

  c().Ed_Flugdauer->setText(QStringLiteral("2"));
  QTest::keySequence(form_.get(), QKeySequence(Qt::Key_F5));
  EXPECT_EQ(Text(c().Lb_NoSteps), QStringLiteral("Anz. Schritte = 10800"));
  // Works here because the runs above have already shown the animation panel.
  QTest::keySequence(form_.get(), QKeySequence(Qt::Key_F6));
  EXPECT_TRUE(c().Timer1->isActive());
  QTest::keySequence(form_.get(), QKeySequence(Qt::Key_F7));
  EXPECT_FALSE(c().Timer1->isActive());
  QTest::keySequence(form_.get(), QKeySequence(Qt::CTRL | Qt::Key_R));
  // Reset brings back the default duration in place of the 2 typed above.
  EXPECT_EQ(c().Ed_Flugdauer->text(), QStringLiteral("5,57"));
  EXPECT_TRUE(dialogs_.errors.empty());
}

// The animation's keys wait, as its labels do, for the panel a first run shows.
TEST_F(RunWindowTest, TheAnimationsKeysWaitForTheFirstRun) {
  // Without an active window the key would not arrive at all, and the test would pass for the
  // wrong reason.
  ASSERT_TRUE(QTest::qWaitForWindowActive(form_.get()));
  ASSERT_FALSE(c().Pan_Animation->isVisible());
  QTest::keySequence(form_.get(), QKeySequence(Qt::Key_F6));
  EXPECT_FALSE(c().Timer1->isActive());
}

}  // namespace
}  // namespace orvask
