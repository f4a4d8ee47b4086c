/*
 * Starts the explorer: answers --help and --version before a QApplication exists, lets Qt take its
 * own options out, reads what remains and fills an ExplorerWindowSetup. The setup is moved into
 * the window, so every field must be set before the window is built; then the event loop runs
 * until the program ends.
 */
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QSettings>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>

#include "explorer/explorer_window.hpp"
#include "sweep/sweep_runner.hpp"
#include "ui/dialogs.hpp"
#include "ui/window_application.hpp"

namespace {

constexpr const char* kUsage =
    "usage: orvask-explorer [--timing]\n"
    "  --timing   write the times until the first map, the whole grid's and the refined map are\n"
    "             on screen to stderr\n"
    "  --help     this text\n"
    "  --version  the program's version\n";

}  // namespace

int main(int argc, char* argv[]) {
  // Taken before anything else, so that the times of --timing include the start of Qt.
  const auto start = std::chrono::steady_clock::now();
  // Without a display.
  if (orvask::HasOption(argc, argv, "--help")) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (orvask::HasOption(argc, argv, "--version")) {
    std::fputs("orvask-explorer " ORVASK_VERSION "\n", stdout);
    return 0;
  }
  const std::unique_ptr<QApplication> app = orvask::MakeWindowApplication(argc, argv);
  orvask::ExplorerWindowSetup setup;
  for (int i = 1; i < argc; ++i) {  // Qt's own options taken out
    if (std::strcmp(argv[i], "--timing") == 0) {
      setup.timingFrom = start;
    } else {
      // An unknown option ends the program with status 2 before a window is built.
      std::fprintf(stderr, "orvask-explorer: unknown option '%s'\n%s", argv[i], kUsage);
      return 2;
    }
  }
  setup.separator = QLocale::system().decimalPoint().toStdString();
  // Options, model, range, map kind and size of the last session (~/.config/orvask/).
  setup.remembered =
      std::make_shared<QSettings>(QStringLiteral("orvask"), QStringLiteral("orvask-explorer"));
  setup.sweep.jobs = orvask::AvailableCores();
  // The main window's program beside this one (the build folders, the installed programs),
  // else from the search path.
  const QString beside =
      QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("orvask"));
  const QString built =
      QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../ui/orvask"));
  // The program beside this one wins over the build folder's; canonicalFilePath takes the ".." out
  // of the latter's path. With neither, mainWindowProgram keeps its default.
  if (QFileInfo(beside).isExecutable())
    setup.mainWindowProgram = beside;
  else if (QFileInfo(built).isExecutable())
    setup.mainWindowProgram = QFileInfo(built).canonicalFilePath();
  // Declared before the window and so destroyed after it.
  orvask::MessageBoxDialogs dialogs;
  orvask::ExplorerWindow window(dialogs, std::move(setup));
  window.show();
  return QApplication::exec();
}
