/*
 * Paints an image owned elsewhere, either stretched over the widget or unscaled from its top-left
 * corner.
 */
#include "ui/image_view.hpp"

#include <QImage>
#include <QPaintEvent>
#include <QPainter>

namespace orvask {

ImageView::ImageView(QWidget* parent) : QWidget(parent) {}

void ImageView::setImage(const QImage* image) {
  image_ = image;
  update();
}

void ImageView::setStretched(bool stretched) {
  stretched_ = stretched;
  update();
}

void ImageView::paintEvent(QPaintEvent* event) {
  if (image_ == nullptr || image_->isNull())
    return;
  QPainter painter(this);
  if (stretched_) {
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(rect(), *image_);
  } else {
    // Only the dirty part: the run repaints small rectangles many times.
    const QRect dirty = event->rect();
    // Unscaled, image and widget share coordinates: a dirty rectangle at (40, 30) is copied from
    // (40, 30) in the image.
    painter.drawImage(dirty.topLeft(), *image_, dirty);
  }
}

}  // namespace orvask
