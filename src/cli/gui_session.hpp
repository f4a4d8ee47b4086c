#pragma once

#include <QGuiApplication>
#include <memory>
#include <string>

namespace orvask::cli {

// What drawing texts needs without a window: the offscreen platform unless another is set, a
// private runtime folder while XDG_RUNTIME_DIR is not set (Qt would warn on stderr), and the
// application object. One per process at a time.
class GuiSession {
 public:
  GuiSession(int& argc, char** argv);
  ~GuiSession();
  GuiSession(const GuiSession&) = delete;
  GuiSession& operator=(const GuiSession&) = delete;

 private:
  std::string runtimeFolder_;  // ours to remove, or empty
  std::unique_ptr<QGuiApplication> app_;
};

}  // namespace orvask::cli
