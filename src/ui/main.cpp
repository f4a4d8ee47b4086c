#include <QApplication>
#include <QCloseEvent>
#include <QScreen>
#include <QScrollArea>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "ui/Unit1.hpp"
#include "ui/dialogs.hpp"
#include "ui/start_options.hpp"

namespace {

// Closes the scroll area round the window when the window closes (its exit command).
class CloseWithForm : public QObject {
 public:
  explicit CloseWithForm(QWidget* frame) : QObject(frame), frame_(frame) {}

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Close)
      frame_->close();
    return false;
  }

 private:
  QWidget* frame_;
};

bool Wanted(int argc, char* argv[], const char* option) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], option) == 0)
      return true;
  }
  return false;
}

}  // namespace

int main(int argc, char* argv[]) {
  // Without a display.
  if (Wanted(argc, argv, "--help")) {
    std::fputs(orvask::kWindowUsage, stdout);
    return 0;
  }
  if (Wanted(argc, argv, "--version")) {
    std::fputs("orvask " ORVASK_VERSION "\n", stdout);
    return 0;
  }
  QApplication app(argc, argv);  // takes Qt's own options out of the list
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
  std::unique_ptr<QScrollArea> frame;
  const QScreen* screen = QGuiApplication::primaryScreen();
  const QSize room = screen ? screen->availableSize() : form.size();
  if (room.width() < form.width() || room.height() < form.height()) {
    frame = std::make_unique<QScrollArea>();
    frame->setWindowTitle(form.windowTitle());
    frame->setWindowIcon(form.windowIcon());
    frame->setWidget(&form);
    frame->resize(room.boundedTo(form.size() + QSize(24, 24)));
    form.installEventFilter(new CloseWithForm(frame.get()));
    frame->show();
  } else {
    form.show();
  }
  form.activateWindow();  // also without a window manager that would activate it
  const int status = QApplication::exec();
  if (frame)
    frame->takeWidget();  // the form is destroyed as a local
  return status;
}
