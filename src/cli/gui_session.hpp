#pragma once

#include <QGuiApplication>
#include <QImage>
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

// The picture encoded as `format` (png, ppm, bmp); `name` goes into the error message.
std::string Encoded(const QImage& image, const std::string& format, const std::string& name);

}  // namespace orvask::cli
