/*
 * Shows a form directly, or in a scroll area when either its width or its height exceeds the room.
 */
#include "ui/fitted_window.hpp"

#include <QEvent>

namespace orvask {
namespace {

// Closes the scroll area round the form when the form closes (its exit command).
class CloseWithForm : public QObject {
 public:
  explicit CloseWithForm(QWidget* frame) : QObject(frame), frame_(frame) {}

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Close)
      frame_->close();
    // False lets the close event go on to the form itself.
    return false;
  }

 private:
  QWidget* frame_;
};

}  // namespace

std::unique_ptr<QScrollArea> ShowFitted(QWidget& form, QSize room) {
  if (room.width() >= form.width() && room.height() >= form.height()) {
    form.show();
    return nullptr;
  }
  auto frame = std::make_unique<QScrollArea>();
  frame->setWindowTitle(form.windowTitle());
  frame->setWindowIcon(form.windowIcon());
  frame->setWidget(&form);
  // The border takes space on both sides: with a border of 1, a 1000x500 form in 800x600 gets an
  // 800x502 area.
  const int frameWidth = 2 * frame->frameWidth();
  frame->resize(room.boundedTo(form.size() + QSize(frameWidth, frameWidth)));
  // The frame owns the filter, so both go together.
  form.installEventFilter(new CloseWithForm(frame.get()));
  frame->show();
  return frame;
}

}  // namespace orvask
