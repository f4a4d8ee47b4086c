#pragma once

#include <QLabel>

class QMouseEvent;

namespace orvask {

// A label that serves as a push button: clicked() when the left button is pressed and
// released inside it.
class ClickableLabel : public QLabel {
  Q_OBJECT

 public:
  explicit ClickableLabel(QWidget* parent = nullptr);

 signals:
  void clicked();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  bool pressed_ = false;  // the left button went down on this label
};

}  // namespace orvask
