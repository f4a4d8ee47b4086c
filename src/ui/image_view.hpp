#pragma once

#include <QWidget>

class QImage;
class QPaintEvent;

namespace orvask {

// Shows an image owned elsewhere (a view's drawing surface, the diagram). Unscaled at (0, 0)
// by default, or stretched to the control. The owner calls update() or update(rect) after
// drawing into the image.
class ImageView : public QWidget {
 public:
  explicit ImageView(QWidget* parent = nullptr);

  // The image to show; nullptr shows nothing. The image must outlive its use here.
  void setImage(const QImage* image);
  const QImage* image() const { return image_; }

  void setStretched(bool stretched);
  bool stretched() const { return stretched_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  const QImage* image_ = nullptr;
  bool stretched_ = false;
};

}  // namespace orvask
