// "Animation speichern …" in the main window, and the saving of an animation from a window.

#include "ui/window_animation.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QEventLoop>
#include <QFileDialog>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QProgressDialog>
#include <QPushButton>
#include <QShortcut>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <memory>

#include "animation/animation_encoding.hpp"
#include "recording_dialogs.hpp"
#include "temp_folder.hpp"
#include "ui/Unit1.hpp"
#include "ui/clickable_label.hpp"
#include "ui/image_view.hpp"
#include "video_reading.hpp"

namespace orvask {
namespace {

namespace fs = std::filesystem;

class WindowAnimationTest : public testing::Test {
 protected:
  void SetUp() override {
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    form_ = std::make_unique<TForm1>(dialogs_);
    form_->show();
    form_->FieldEdit(Field::Flugdauer)->setText(QStringLiteral("1,00"));
  }
  void TearDown() override {
    form_.reset();
    QLocale::setDefault(saved_);
  }
  const TForm1::Controls& c() const { return form_->controls(); }
  void Go() { QTest::mouseClick(c().Lb_GO, Qt::LeftButton); }
  // Every frame of the animation the window would save of `view`.
  std::vector<QImage> Frames(AnimationView view) {
    FlightPicture picture = form_->animation().Source(view)();
    const FramePlan plan = PlanFrames(picture.picture->ticks(), {});
    AnimationFrames frames(std::move(picture.picture), plan, picture.stepSeconds);
    std::vector<QImage> all;
    for (std::int64_t j = 0; j < frames.count(); ++j)
      all.push_back(frames.Next());
    return all;
  }
  // The window's own replay, tick by tick to its end (338 ticks).
  void ReplayInTheWindow() {
    for (int tick = 0; tick < 400; ++tick)
      form_->Timer1Timer();
  }

  QLocale saved_;
  RecordingDialogs dialogs_;
  std::unique_ptr<TForm1> form_;
};

// The menu of each view and Ctrl+S wait for a flight; the first frame is the window's views after
// the run, the last its views after the whole replay; a replay in the window changes neither.
TEST_F(WindowAnimationTest, TheShownFlightAsTheReplayShowsIt) {
  for (const AnimationView v :
       {AnimationView::Transfer, AnimationView::Moon, AnimationView::Earth}) {
    const std::unique_ptr<QMenu> menu = form_->animation().ViewMenu(v);
    ASSERT_EQ(menu->actions().size(), 1);
    EXPECT_EQ(menu->actions()[0]->text(), QStringLiteral("Animation speichern …"));
    EXPECT_FALSE(menu->actions()[0]->isEnabled());
  }
  EXPECT_EQ(form_->animation().shortcut()->key(), QKeySequence(QStringLiteral("Ctrl+S")));
  form_->animation().shortcut()->activated();
  ASSERT_EQ(dialogs_.errors.size(), 1u);
  EXPECT_EQ(dialogs_.errors[0].text,
            QStringLiteral("Erst eine Bahn berechnen (Neue Bahn GO), dann ihre Animation."));

  Go();
  ASSERT_TRUE(form_->animation().HasFlight());
  EXPECT_TRUE(form_->animation().ViewMenu(AnimationView::Moon)->actions()[0]->isEnabled());
  const QImage afterRun = form_->views().transfer.image().copy();
  ReplayInTheWindow();  // marks drawn for good into the window's views
  const std::vector<QImage> frames = Frames(AnimationView::Window);
  ASSERT_EQ(frames.size(), 52u);
  EXPECT_TRUE(SamePixels(frames.front(), afterRun));
  EXPECT_TRUE(SamePixels(frames.back(), form_->views().transfer.image()));
  EXPECT_TRUE(SamePixels(frames.back(), form_->views().moon.image(), 808, 0));
  EXPECT_TRUE(SamePixels(frames.back(), form_->views().earth.image(), 1516, 0));
  EXPECT_FALSE(SamePixels(frames.front(), frames.back()));

  // Save goes through the dialogs with the view's name; what it saves comes from the run.
  QString suggested;
  form_->animation().saveWithDialogs = [&](const QString& name, AnimationSource) {
    suggested = name;
    return QStringLiteral("Gespeichert: x");
  };
  form_->animation().ViewMenu(AnimationView::Moon)->actions()[0]->trigger();
  EXPECT_EQ(suggested, QStringLiteral("animation-moon.mp4"));
  form_->animation().shortcut()->activated();
  EXPECT_EQ(suggested, QStringLiteral("animation-window.mp4"));
  EXPECT_EQ(dialogs_.errors.size(), 1u);

  // A run that faults leaves no flight to animate.
  form_->FieldEdit(Field::BremsLOI)->setText(QStringLiteral("x"));
  Go();
  EXPECT_FALSE(form_->animation().HasFlight());
}

// A job writes its file whole or not at all: done, cancelled, and a folder it cannot write in.
TEST_F(WindowAnimationTest, JobsWriteTheFileWholeOrNothing) {
  Go();
  char name[] = "/tmp/orvask-window-animation-XXXXXX";
  const fs::path dir = mkdtemp(name);
  const auto run = [&](const fs::path& path, bool cancel) {
    AnimationJob job(form_->animation().Source(AnimationView::Moon),
                     QString::fromStdString(path.string()));
    QEventLoop loop;
    QString failure = QStringLiteral("unfinished");
    qint64 last = 0;
    QObject::connect(&job, &AnimationJob::progress, [&](qint64 done, qint64) {
      last = done;
      if (cancel && done >= 3)
        job.Cancel();
    });
    QObject::connect(&job, &AnimationJob::finished, [&](const QString& f) {
      failure = f;
      loop.quit();
    });
    job.Start();
    loop.exec();
    return std::pair{failure, last};
  };
  const auto [done, frames] = run(dir / "moon.gif", false);
  EXPECT_EQ(done, QString());
  EXPECT_EQ(frames, 52);
  const ReadVideo gif = ReadVideoFile((dir / "moon.gif").string());
  EXPECT_EQ(gif.frames.size(), 52u);
  EXPECT_EQ(QSize(gif.width, gif.height), QSize(700, 732));

  EXPECT_EQ(run(dir / "cancelled.mp4", true).first, QStringLiteral("Abgebrochen"));
  EXPECT_FALSE(fs::exists(dir / "cancelled.mp4"));
  const QString missing = run(dir / "no" / "such.gif", false).first;
  EXPECT_TRUE(missing.startsWith(QString::fromStdString((dir / "no" / "such.gif").string()) +
                                 QStringLiteral(" konnte nicht geschrieben werden")))
      << missing.toStdString();
  EXPECT_EQ(run(dir / "film.avi", false).first,
            QString::fromStdString((dir / "film.avi").string()) +
                QStringLiteral(" konnte nicht geschrieben werden: der Name endet nicht auf .mp4, "
                               ".webm oder .gif"));
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), {}), 1);  // moon.gif alone
  fs::remove_all(dir);
}

// Save asks for the file in a dialog, shows its progress in another that can cancel, and writes
// the file; a cancel leaves nothing and says nothing.
TEST_F(WindowAnimationTest, TheDialogsAskForTheFileAndShowTheProgress) {
  Go();
  const TempFolder dir("orvask-window-animation");
  bool progressShown = false;
  bool cancel = false;
  std::string path;
  QTimer answer;
  QObject::connect(&answer, &QTimer::timeout, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    if (auto* files = qobject_cast<QFileDialog*>(modal)) {
      files->selectFile(QString::fromStdString(path));
      QMetaObject::invokeMethod(files, "accept");
    } else if (auto* progress = qobject_cast<QProgressDialog*>(modal)) {
      progressShown = true;
      if (QPushButton* button = progress->findChild<QPushButton*>(); cancel && button)
        button->click();
    }
  });
  answer.start(5);
  path = dir / "fenster.gif";
  form_->animation().Save(AnimationView::Window);
  EXPECT_TRUE(dialogs_.errors.empty());
  const ReadVideo gif = ReadVideoFile(path);
  EXPECT_EQ(gif.frames.size(), 52u);
  EXPECT_EQ(QSize(gif.width, gif.height), QSize(2016, 832));

  // A longer flight, cancelled at its first progress.
  form_->FieldEdit(Field::Flugdauer)->setText(QStringLiteral("5,57"));
  Go();
  cancel = true;
  progressShown = false;
  path = dir / "abgebrochen.mp4";
  form_->animation().Save(AnimationView::Window);
  EXPECT_TRUE(progressShown);
  EXPECT_TRUE(dialogs_.errors.empty());
  for (const auto& [name, bytes] : FolderSnapshot(dir.path()))
    EXPECT_EQ(name, "fenster.gif");
}

}  // namespace
}  // namespace orvask
