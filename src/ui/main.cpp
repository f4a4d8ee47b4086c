#include <QApplication>
#include <QScreen>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "ui/Unit1.hpp"
#include "ui/dialogs.hpp"
#include "ui/fitted_window.hpp"
#include "ui/start_options.hpp"
#include "ui/window_application.hpp"

int main(int argc, char* argv[]) {
  // Without a display.
  if (orvask::HasOption(argc, argv, "--help")) {
    std::fputs(orvask::kWindowUsage, stdout);
    return 0;
  }
  if (orvask::HasOption(argc, argv, "--version")) {
    std::fputs("orvask " ORVASK_VERSION "\n", stdout);
    return 0;
  }
  // Takes Qt's own options out of the list.
  const std::unique_ptr<QApplication> app = orvask::MakeWindowApplication(argc, argv);
  orvask::WindowOptions options;
  try {
    std::vector<std::string> args;
    for (const QString& arg : QCoreApplication::arguments().mid(1))
      args.push_back(arg.toStdString());
    options = orvask::ParseWindowOptions(args);
  } catch (const orvask::WindowUsageError& e) {
    std::fprintf(stderr, "orvask: %s\n%s", e.what(), orvask::kWindowUsage);
    return 2;
  }
  orvask::MessageBoxDialogs dialogs;
  orvask::TForm1 form(dialogs);
  orvask::ApplyWindowOptions(options, form);

  // On a screen smaller than the window, the window keeps its size inside a scroll area.
  const QScreen* screen = QGuiApplication::primaryScreen();
  const std::unique_ptr<QScrollArea> frame =
      orvask::ShowFitted(form, screen ? screen->availableSize() : form.size());
  form.activateWindow();  // also without a window manager that would activate it
  const int status = QApplication::exec();
  if (frame)
    frame->takeWidget();  // the form is destroyed as a local
  return status;
}
