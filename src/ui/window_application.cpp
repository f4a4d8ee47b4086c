#include "ui/window_application.hpp"

#include <QLibraryInfo>
#include <QTranslator>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace orvask {
namespace {

// Qt's messages while the platform is opened: its own about the display are dropped, a fatal one
// (no platform could be opened) ends the program; others are written as usual.
void OpeningMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (type == QtFatalMsg) {
    std::fprintf(stderr,
                 "%s: no display to open the window on (set DISPLAY or WAYLAND_DISPLAY, or "
                 "QT_QPA_PLATFORM=offscreen)\n",
                 program_invocation_short_name);
    std::_Exit(2);
  }
  if (context.category != nullptr && std::strncmp(context.category, "qt.qpa", 6) == 0)
    return;
  std::fputs(qPrintable(qFormatLogMessage(type, context, message) + QLatin1Char('\n')), stderr);
}

}  // namespace

std::unique_ptr<QApplication> MakeWindowApplication(int& argc, char** argv) {
  qInstallMessageHandler(OpeningMessage);
  auto app = std::make_unique<QApplication>(argc, argv);
  qInstallMessageHandler(nullptr);
  UseGermanQtTexts(*app);
  return app;
}

bool UseGermanQtTexts(QCoreApplication& app) {
  auto* qt = new QTranslator(&app);
  if (!qt->load(QStringLiteral("qtbase_de"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    delete qt;
    return false;
  }
  return QCoreApplication::installTranslator(qt);
}

bool HasOption(int argc, char* argv[], const char* option) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], option) == 0)
      return true;
  }
  return false;
}

}  // namespace orvask
