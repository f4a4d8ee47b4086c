// The main window's command line: start values for its fields, --help and --version without a
// display, and the scroll area on a screen smaller than the window.
#include "ui/start_options.hpp"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QLocale>
#include <QProcess>
#include <memory>

#include "recording_dialogs.hpp"
#include "ui/Unit1.hpp"
#include "ui/clickable_label.hpp"
#include "ui/fitted_window.hpp"

namespace orvask {
namespace {

// One command line and its outcome. A non-empty error means parsing must throw it; the fields of
// such a row stay null pointers and must not be read.
struct OptionsCase {
  std::vector<std::string> args;
  std::array<const char*, 5> fields;  // after start-up under a German locale
  const char* error;                  // the WindowUsageError, or empty
};

TEST(WindowOptions, StartValuesGoIntoTheFieldsWithTheLocalesSeparator) {
  // Only the decimal separator is changed, not the digits: "3.085" becomes "3,085", "10.00" keeps
  // both zeros and "70" gains no decimal. Either separator is accepted, as "228,5" shows, and an
  // option left out keeps the start value of its field.
  const OptionsCase cases[] = {
      {{}, {"3,088", "226,0", "5,57", "1,0", "66,0"}, ""},
      {{"--speed", "3.085", "--angle", "228,5", "--days", "10.00", "--brake", "0.5",
        "--brake-hours", "70"},
       {"3,085", "228,5", "10,00", "0,5", "70"},
       ""},
      {{"--days=12.5"}, {"3,088", "226,0", "12,5", "1,0", "66,0"}, ""},
      {{"--speed", "zwölf"}, {}, "--speed: 'zwölf' is not a valid floating point value"},
      {{"--angle"}, {}, "--angle: a number is missing"},
      {{"--days", "1", "--days", "2"}, {}, "--days is given twice"},
      {{"--step", "20"}, {}, "unknown option '--step'"},
      {{"3.085"}, {}, "unknown option '3.085'"},
      {{"--burn", "20:0.001"}, {}, "--burn: '20:0.001' is not HOURS:PROGRADE:NORMAL"},
      {{"--burn", "30:0:0", "--burn=20:0:0"},
       {},
       "--burn: 20.0:0:0 does not come after 30.0:0:0 "
       "(burns in time order, at most one a step)"},
      {{"--burn"}, {}, "--burn: a burn is missing"},
  };
  // A default-constructed QLocale takes the current default, so this has to come before setDefault
  // to be of use for the restore at the end.
  const QLocale saved;
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  // Same order as OptionsCase::fields, because the loop below reads both with the one index k.
  const Field fields[] = {Field::StartGeschw, Field::StartWinkel, Field::Flugdauer, Field::Brems,
                          Field::BremsLOI};
  for (const OptionsCase& c : cases) {
    if (*c.error != '\0') {
      try {
        ParseWindowOptions(c.args);
        // Reached only when nothing was thrown. The failure is not fatal, so the remaining rows
        // still run.
        ADD_FAILURE() << c.error;
      } catch (const WindowUsageError& e) {
        EXPECT_STREQ(e.what(), c.error);
      }
      continue;
    }
    RecordingDialogs dialogs;
    TForm1 form(dialogs);
    ApplyWindowOptions(ParseWindowOptions(c.args), form);
    for (std::size_t k = 0; k < 5; ++k)
      EXPECT_EQ(form.FieldEdit(fields[k])->text().toStdString(), c.fields[k]) << k;
    // No option sets the step, and "--step" is refused above, so it stays 16 in each accepted row.
    EXPECT_EQ(form.FieldEdit(Field::Step)->text(), QStringLiteral("16"));
  }
  QLocale::setDefault(saved);
}

// Both window programs, started where no display can be opened.
void WithoutDisplay(QProcess& program, const char* path, const QStringList& args) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.remove(QStringLiteral("DISPLAY"));
  env.remove(QStringLiteral("WAYLAND_DISPLAY"));
  // Replaces a platform the test run itself may have set, such as offscreen. With both display
  // variables gone, xcb has nothing to connect to.
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
  program.setProcessEnvironment(env);
  // Returns before the program has finished, so the caller must wait before it reads the exit code
  // or output.
  program.start(QString::fromLatin1(path), args);
}

TEST(WindowOptions, HelpAndVersionNeedNoDisplay) {
  struct Case {
    const char* program;
    const char* arg;
    const char* starts;
  };
  for (const Case c : {Case{ORVASK_PROGRAM, "--help", "usage: orvask [--speed KM_S]"},
                       Case{ORVASK_PROGRAM, "--version", "orvask 1."},
                       Case{ORVASK_EXPLORER, "--help", "usage: orvask-explorer [--timing]"},
                       Case{ORVASK_EXPLORER, "--version", "orvask-explorer 1."}}) {
    QProcess program;
    WithoutDisplay(program, c.program, {QString::fromLatin1(c.arg)});
    // False after 20 seconds or if the program could not be started; the checks below would then
    // mean nothing, hence the ASSERT.
    ASSERT_TRUE(program.waitForFinished(20000));
    // The exit code counts only after a normal exit. Qt aborts the process when it cannot load a
    // platform, which would show here as a crash.
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << c.program << " " << c.arg;
    EXPECT_EQ(program.exitCode(), 0) << c.program << " " << c.arg;
    EXPECT_TRUE(program.readAllStandardOutput().startsWith(c.starts)) << c.program << " " << c.arg;
  }
}

TEST(WindowOptions, WithoutADisplayTheProgramsSaySoInOneLineWithStatusTwo) {
  struct Case {
    const char* program;
    QStringList args;
    const char* line;
  };
  // Each line is a prefix of the expected message. The second row shows that a valid option makes
  // no difference to the outcome.
  for (const Case& c : {Case{ORVASK_PROGRAM, {}, "orvask: no display to open the window on"},
                        Case{ORVASK_PROGRAM, {"--speed", "3.1"}, "orvask: no display"},
                        Case{ORVASK_EXPLORER, {}, "orvask-explorer: no display to open"}}) {
    QProcess program;
    WithoutDisplay(program, c.program, c.args);
    ASSERT_TRUE(program.waitForFinished(20000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << c.program;
    EXPECT_EQ(program.exitCode(), 2) << c.program;
    const QByteArray error = program.readAllStandardError();
    EXPECT_TRUE(error.startsWith(c.line)) << error.toStdString();
    // Exactly one line end, so a message from Qt beside the program's own would fail the test.
    EXPECT_EQ(error.count('\n'), 1) << error.toStdString();
    EXPECT_TRUE(program.readAllStandardOutput().isEmpty());
  }
}

TEST(WindowOptions, AValueThatIsNoNumberEndsWithStatusTwo) {
  QProcess program;
  program.start(QStringLiteral(ORVASK_PROGRAM), {QStringLiteral("--brake"), QStringLiteral("x")});
  ASSERT_TRUE(program.waitForFinished(20000));
  EXPECT_EQ(program.exitCode(), 2);
  // Looked for anywhere in the output, so other lines may come before it, but the usage must
  // follow the error directly.
  EXPECT_TRUE(program.readAllStandardError().contains(
      "orvask: --brake: 'x' is not a valid floating point value\nusage: orvask"));
}

TEST(FittedWindow, ASmallerScreenShowsTheWindowWholeInAScrollArea) {
  struct Case {
    QSize room;
    bool scrolled;
  };
  // The window is 1861×865. A screen of just that size still needs no scrolling, while 1920×800 is
  // wide enough but 65 pixels too low.
  for (const Case c : {Case{{1920, 1080}, false}, Case{{1861, 865}, false}, Case{{1366, 768}, true},
                       Case{{1920, 800}, true}}) {
    RecordingDialogs dialogs;
    TForm1 form(dialogs);
    std::unique_ptr<QScrollArea> frame = ShowFitted(form, c.room);
    EXPECT_EQ(frame != nullptr, c.scrolled) << c.room.width() << "×" << c.room.height();
    // Holds in both cases: the form keeps its full size inside the area instead of being shrunk to
    // the room.
    EXPECT_EQ(form.size(), QSize(1861, 865));
    EXPECT_TRUE(form.isVisible());
    if (!frame) {
      EXPECT_TRUE(form.isWindow());
      form.close();
      continue;
    }
    EXPECT_EQ(frame->widget(), &form);
    EXPECT_LE(frame->width(), c.room.width());
    EXPECT_LE(frame->height(), c.room.height());
    EXPECT_EQ(frame->windowTitle(), form.windowTitle());
    // The exit command closes the area with the window.
    form.Lb_ExitClick();
    EXPECT_FALSE(frame->isVisible());
    // A QScrollArea deletes its widget when it is destroyed. The form lives on the stack and
    // outlasts the frame, so it must be taken out first.
    frame->takeWidget();
  }
}

}  // namespace
}  // namespace orvask
