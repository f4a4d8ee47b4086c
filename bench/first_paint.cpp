// Start-up time of the window: the program's main() with a watch on the window's first paint.
// ORVASK_LAUNCH_NS is the steady (monotonic) clock in ns when the launcher started the
// process; the time from there to the first paint event of the main window is printed in ms,
// then the process ends. bench/first_paint.py launches it repeatedly and prints the median.

#include <QApplication>
#include <QEvent>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "ui/Unit1.hpp"
#include "ui/dialogs.hpp"

namespace {

class FirstPaint : public QObject {
 public:
  explicit FirstPaint(long long launchNs) : launchNs_(launchNs) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint && qobject_cast<orvask::TForm1*>(watched) != nullptr) {
      const long long now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                                std::chrono::steady_clock::now().time_since_epoch())
                                .count();
      std::printf("first_paint_ms=%.3f\n", static_cast<double>(now - launchNs_) / 1e6);
      std::fflush(stdout);
      std::_Exit(0);  // the paint is what was measured; the information message is not waited for
    }
    return false;
  }

 private:
  long long launchNs_;
};

}  // namespace

int main(int argc, char* argv[]) {
  const char* launch = std::getenv("ORVASK_LAUNCH_NS");
  FirstPaint watch(launch != nullptr ? std::atoll(launch) : 0);
  QApplication app(argc, argv);
  app.installEventFilter(&watch);
  orvask::MessageBoxDialogs dialogs;
  orvask::TForm1 form(dialogs);
  form.show();
  form.activateWindow();
  return QApplication::exec();
}
