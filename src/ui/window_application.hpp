#pragma once

#include <QApplication>
#include <memory>

// The QApplication of a window program. Without a display Qt would print several lines and
// abort; instead the program says so in one line on stderr and ends with status 2.

namespace orvask {

// The application, with Qt's own texts (standard buttons, file dialogs, context menus) in
// German whatever the system's locale: the programs' interface is German.
std::unique_ptr<QApplication> MakeWindowApplication(int& argc, char** argv);

// Installs Qt's German translations (Debian's qt6-translations-l10n) on `app`; false when they
// are not there, and Qt's texts stay English.
bool UseGermanQtTexts(QCoreApplication& app);

// Whether `option` is one of the program's arguments (--help and --version are answered before
// any display is needed).
bool HasOption(int argc, char* argv[], const char* option);

}  // namespace orvask
