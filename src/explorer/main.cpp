#include <QApplication>
#include <QLocale>
#include <chrono>
#include <cstdio>
#include <cstring>

#include "explorer/explorer_window.hpp"
#include "sweep/sweep_runner.hpp"
#include "ui/dialogs.hpp"

namespace {

constexpr const char* kUsage =
    "usage: orvask-explorer [--timing]\n"
    "  --timing  write the times until the first and the whole map are on screen to stderr\n";

}  // namespace

int main(int argc, char* argv[]) {
  const auto start = std::chrono::steady_clock::now();
  QApplication app(argc, argv);
  orvask::ExplorerWindowSetup setup;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--timing") == 0) {
      setup.timingFrom = start;
    } else if (std::strcmp(argv[i], "--help") == 0) {
      std::fputs(kUsage, stdout);
      return 0;
    } else {
      std::fprintf(stderr, "orvask-explorer: unknown option '%s'\n%s", argv[i], kUsage);
      return 2;
    }
  }
  setup.separator = QLocale::system().decimalPoint().toStdString();
  setup.sweep.jobs = orvask::AvailableCores();
  orvask::MessageBoxDialogs dialogs;
  orvask::ExplorerWindow window(dialogs, std::move(setup));
  window.show();
  return QApplication::exec();
}
