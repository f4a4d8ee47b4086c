#pragma once

#include <QImage>
#include <QRect>
#include <QWidget>

class QPaintEvent;

namespace orvask {

// The chosen flight's two views together, side by side or one above the other, whichever shows
// them larger: scaled down when there is less room than their pixels, never up, so that with
// room enough they show at 100 %.
class FlightViews : public QWidget {
 public:
  explicit FlightViews(QWidget* parent = nullptr);

  // The images must outlive their use here; the owner calls update() after drawing into them.
  void SetImages(const QImage* transfer, const QImage* moon);

  // Where the views lie in the control.
  QRect TransferRect() const { return Place().transfer; }
  QRect MoonRect() const { return Place().moon; }

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  struct Placement {
    QRect transfer;
    QRect moon;
  };
  Placement Place() const;

  const QImage* transfer_ = nullptr;
  const QImage* moon_ = nullptr;
};

}  // namespace orvask
