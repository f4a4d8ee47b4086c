/*
 * Turns a left press and a release inside the label into clicked(); other buttons keep QLabel's
 * handling.
 */
#include "ui/clickable_label.hpp"

#include <QMouseEvent>

namespace orvask {

ClickableLabel::ClickableLabel(QWidget* parent) : QLabel(parent) {}

void ClickableLabel::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    QLabel::mousePressEvent(event);
    return;
  }
  pressed_ = true;
  event->accept();
}

void ClickableLabel::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    QLabel::mouseReleaseEvent(event);
    return;
  }
  const bool inside = rect().contains(event->position().toPoint());
  const bool wasPressed = pressed_;
  // Cleared on a left release outside the label too, so a stale press cannot pair with a later
  // release.
  pressed_ = false;
  event->accept();
  if (wasPressed && inside)
    emit clicked();
}

}  // namespace orvask
