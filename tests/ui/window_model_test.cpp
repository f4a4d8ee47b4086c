// The model on the main window's command line: every run and replay of the window is that
// model's flight, as orvask-cli renders it, and the title says which model it is.
#include <gtest/gtest.h>

#include <QImage>
#include <QLocale>
#include <QProcess>
#include <QTemporaryDir>
#include <string>
#include <vector>

#include "recording_dialogs.hpp"
#include "ui/Unit1.hpp"
#include "ui/start_options.hpp"

namespace orvask {
namespace {

struct ModelCase {
  std::vector<std::string> args;
  Model model;
  const char* title;
  const char* error;  // the WindowUsageError, or empty
};

TEST(WindowModel, TheModelOptionGivesTheWindowItsModelAndTitle) {
  const ModelCase cases[] = {
      {{}, Model::Designed, "Orvask", ""},
      {{"--model", "designed"}, Model::Designed, "Orvask", ""},
      {{"--model", "converged", "--days", "10"},
       Model::Converged,
       "Orvask – physikalisch genau (konvergiert)",
       ""},
      {{"--model=converged"}, Model::Converged, "Orvask – physikalisch genau (konvergiert)", ""},
      {{"--model", "exact"}, {}, "", "--model: unknown model 'exact' (designed or converged)"},
      {{"--model"}, {}, "", "--model: a model is missing"},
      {{"--model", "designed", "--model", "converged"}, {}, "", "--model is given twice"},
  };
  for (const ModelCase& c : cases) {
    if (*c.error != '\0') {
      try {
        ParseWindowOptions(c.args);
        ADD_FAILURE() << c.error;
      } catch (const WindowUsageError& e) {
        EXPECT_STREQ(e.what(), c.error);
      }
      continue;
    }
    RecordingDialogs dialogs;
    TForm1 form(dialogs);
    ApplyWindowOptions(ParseWindowOptions(c.args), form);
    EXPECT_EQ(form.model(), c.model) << c.title;
    EXPECT_EQ(form.windowTitle().toStdString(), c.title);
    EXPECT_EQ(form.size(), QSize(1861, 865));
  }
}

// orvask-cli render of `args` into `dir`; false when it failed.
bool Render(const QStringList& args, const QString& dir) {
  QProcess cli;
  cli.start(QStringLiteral(ORVASK_CLI_PATH),
            QStringList{QStringLiteral("render"), QStringLiteral("--out"), dir} + args);
  return cli.waitForFinished(60000) && cli.exitStatus() == QProcess::NormalExit &&
         cli.exitCode() == 0;
}

// After GO and after the whole replay, the window's three views are the pictures of
// `orvask-cli render` (--replay) with the same options, model and burns included; and the
// converged flight's pictures are not the designed one's.
TEST(WindowModel, RunsAndReplaysAreThoseTheCommandLineRendersInTheSameModel) {
  const std::vector<std::vector<std::string>> flights = {
      {"--model", "converged"},
      {"--model", "converged", "--speed", "3.150", "--angle", "229.5", "--days", "10"},
      {"--model", "converged", "--brake", "0.2", "--brake-hours", "70"},
      {"--model", "designed", "--days", "10"},
      // Burns, each marked where it acts, in either model.
      {"--model", "designed", "--speed", "3.104", "--angle", "224.4", "--days", "10", "--burn",
       "20:-0.002:0", "--burn", "62:0:0.001"},
      {"--model", "converged", "--speed", "3.173", "--angle", "227.4", "--days", "10", "--burn",
       "20:-0.0015:-0.0002", "--brake", "0.9", "--brake-hours", "100", "--burn", "100:0.05:0"},
  };
  // Under a '.' locale the replay writes its speeds as the command line does.
  const QLocale saved;
  QLocale::setDefault(QLocale::c());
  for (const std::vector<std::string>& args : flights) {
    QStringList cliArgs;
    for (const std::string& a : args)
      cliArgs << QString::fromStdString(a);
    const std::string what = cliArgs.join(QLatin1Char(' ')).toStdString();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString run = dir.filePath(QStringLiteral("run"));
    const QString replay = dir.filePath(QStringLiteral("replay"));
    const QString designed = dir.filePath(QStringLiteral("designed"));
    ASSERT_TRUE(Render(cliArgs, run)) << what;
    ASSERT_TRUE(Render(cliArgs + QStringList{QStringLiteral("--replay")}, replay)) << what;
    QStringList designedArgs = cliArgs;
    designedArgs[1] = QStringLiteral("designed");
    ASSERT_TRUE(Render(designedArgs, designed)) << what;

    RecordingDialogs dialogs;
    TForm1 form(dialogs);
    ApplyWindowOptions(ParseWindowOptions(args), form);
    form.show();
    form.Lb_GOClick();
    ASSERT_TRUE(dialogs.errors.empty()) << what;
    const auto same = [&](const QString& folder, const char* view, const DrawingSurface& s) {
      const QImage file(folder + QLatin1Char('/') + QLatin1String(view) + QStringLiteral(".png"));
      return !file.isNull() && file.convertToFormat(QImage::Format_RGB32) == s.image();
    };
    const ViewSurfaces& v = form.views();
    EXPECT_TRUE(same(run, "transfer", v.transfer)) << what;
    EXPECT_TRUE(same(run, "moon", v.moon)) << what;
    EXPECT_TRUE(same(run, "earth", v.earth)) << what;
    EXPECT_EQ(same(designed, "transfer", v.transfer), form.model() == Model::Designed) << what;
    form.Lb_GoAnimClick();
    while (form.controls().Timer1->isActive())
      form.Timer1Timer();
    EXPECT_TRUE(same(replay, "transfer", v.transfer)) << what;
    EXPECT_TRUE(same(replay, "moon", v.moon)) << what;
  }
  QLocale::setDefault(saved);
}

}  // namespace
}  // namespace orvask
