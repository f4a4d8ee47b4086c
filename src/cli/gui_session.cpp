/*
 * Sets the environment variables Qt reads at start-up, then builds the application; the destructor
 * undoes this in reverse order.
 */
#include "cli/gui_session.hpp"

#include <QByteArray>
#include <cstdlib>
#include <filesystem>

namespace orvask::cli {

GuiSession::GuiSession(int& argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  if (!qEnvironmentVariableIsSet("XDG_RUNTIME_DIR")) {
    std::string name = (std::filesystem::temp_directory_path() / "orvask-runtime-XXXXXX").string();
    if (mkdtemp(name.data()) !=
        nullptr) {  // else Qt falls back to its own folder, with its warning
      runtimeFolder_ = name;
      qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString(runtimeFolder_));
    }
  }
  app_ = std::make_unique<QGuiApplication>(argc, argv);
}

GuiSession::~GuiSession() {
  // The application goes first, so that it no longer uses the folder when that is removed.
  app_.reset();
  if (runtimeFolder_.empty())
    return;
  qunsetenv("XDG_RUNTIME_DIR");
  // With an error code a failed removal cannot throw out of the destructor.
  std::error_code ec;
  std::filesystem::remove_all(runtimeFolder_, ec);
}

}  // namespace orvask::cli
