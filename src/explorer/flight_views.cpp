/*
 * Shows several pictures of a flight with captions and ring marks, arranged and shrunk to fit the
 * widget. Place() works out the rectangles from the current size and images, and painting,
 * ViewRect and ViewAt all go through it, so a click meets what is drawn. Nothing is cached, so a
 * resize or a new image needs no extra bookkeeping. Marks are stored with their view in image
 * pixels and are scaled only when painted.
 */
#include "explorer/flight_views.hpp"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <algorithm>

namespace orvask {
namespace {

constexpr int kCaption = 20;  // pixels of a caption line above each view
constexpr int kGap = 8;
constexpr int kMarkRadius = 6;

// The views' indices row by row.
using Arrangement = std::vector<std::vector<std::size_t>>;

// Every split of views 0 … n−1, in order, into rows.
std::vector<Arrangement> Arrangements(std::size_t n) {
  std::vector<Arrangement> all;
  if (n == 0)
    return all;
  // Bit k of `cuts` set: a new row starts after view k.
  for (unsigned cuts = 0; cuts < (1U << (n - 1)); ++cuts) {
    Arrangement a(1);
    for (std::size_t k = 0; k < n; ++k) {
      a.back().push_back(k);
      if (k + 1 < n && (cuts >> k & 1U) != 0)
        a.emplace_back();
    }
    all.push_back(std::move(a));
  }
  return all;
}

QSize ImageSize(const FlightViews::View& v) {
  // A view without an image still gets a place, as if it were 100 by 100.
  return v.image != nullptr ? v.image->size() : QSize(100, 100);
}

}  // namespace

FlightViews::FlightViews(QWidget* parent) : QWidget(parent) {
  setMinimumSize(280, 300);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void FlightViews::SetViews(std::vector<View> views) {
  // The marks belong to the views, so the old ones go with them; SetMarks has to come after this
  // call.
  views_ = std::move(views);
  update();
}

void FlightViews::SetMarks(const std::vector<std::vector<Mark>>& marks) {
  // A view without an entry in `marks` loses its marks, and surplus entries are ignored.
  for (std::size_t i = 0; i < views_.size(); ++i)
    views_[i].marks = i < marks.size() ? marks[i] : std::vector<Mark>();
  update();
}

QSize FlightViews::sizeHint() const {
  // The size for all views below one another at full scale.
  int w = 0;
  int h = 0;
  for (const View& v : views_) {
    w = std::max(w, ImageSize(v).width());
    h += ImageSize(v).height() + kCaption + kGap;
  }
  return {w, h};
}

std::vector<QRect> FlightViews::Place() const {
  // Tries every arrangement and keeps the one with the largest common scale, at most 1. Two 400 by
  // 400 images in 600 by 500 pixels get min(592/800, 480/400) = 0.74 side by side, but only
  // 452/800 = 0.565 one above the other, so they share a row.
  double best = -1;
  Arrangement chosen;
  for (const Arrangement& a : Arrangements(views_.size())) {
    double scale = 1;
    double heights = 0;
    for (const std::vector<std::size_t>& row : a) {
      double widths = 0;
      double tallest = 0;
      for (const std::size_t i : row) {
        widths += ImageSize(views_[i]).width();
        tallest = std::max<double>(tallest, ImageSize(views_[i]).height());
      }
      // Gaps and captions keep their pixel size, so they are taken off before the rest is divided
      // among the images.
      scale = std::min(scale, (width() - kGap * (static_cast<double>(row.size()) - 1)) / widths);
      heights += tallest;
    }
    const auto rows = static_cast<double>(a.size());
    scale = std::min(scale, (height() - rows * kCaption - (rows - 1) * kGap) / heights);
    // The margin lets the earlier arrangement win a tie; the single row comes first and stays when
    // everything fits at full size.
    if (scale > best + 1e-9) {
      best = scale;
      chosen = a;
    }
  }
  // The lower bound keeps sizes positive when captions and gaps use up the space; the views may
  // then reach beyond the widget.
  const double scale = std::clamp(best, 0.05, 1.0);
  std::vector<QRect> rects(views_.size());
  int top = 0;
  for (const std::vector<std::size_t>& row : chosen) {
    int left = 0;
    int tallest = 0;
    for (const std::size_t i : row) {
      const QSize s = ImageSize(views_[i]);
      // Rounding down keeps the sum of the widths within the space the scale was worked out for.
      const int w = static_cast<int>(s.width() * scale);
      const int h = static_cast<int>(s.height() * scale);
      rects[i] = QRect(left, top + kCaption, w, h);
      left += w + kGap;
      tallest = std::max(tallest, h);
    }
    top += kCaption + tallest + kGap;
  }
  return rects;
}

QRect FlightViews::ViewRect(std::size_t i) const {
  const std::vector<QRect> rects = Place();
  // An index past the last view gives a null rectangle.
  return i < rects.size() ? rects[i] : QRect();
}

int FlightViews::ViewAt(QPoint point) const {
  const std::vector<QRect> rects = Place();
  for (std::size_t i = 0; i < rects.size(); ++i) {
    if (rects[i].contains(point))
      return static_cast<int>(i);
  }
  // Captions and gaps belong to no view.
  return -1;
}

void FlightViews::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const std::vector<QRect> rects = Place();
  for (std::size_t i = 0; i < views_.size(); ++i) {
    const View& v = views_[i];
    const QRect& at = rects[i];
    painter.drawText(QRect(at.left(), at.top() - kCaption, at.width(), kCaption),
                     Qt::AlignLeft | Qt::AlignVCenter, v.caption);
    if (v.image == nullptr)
      continue;
    // At full size the pixels are copied as they are, without smoothing.
    if (v.image->size() == at.size()) {
      painter.drawImage(at.topLeft(), *v.image);
    } else {
      painter.setRenderHint(QPainter::SmoothPixmapTransform);
      painter.drawImage(at, *v.image);
    }
    // The marks keep their size whatever the scale, so that they stay visible.
    painter.save();
    // A mark near the edge must not run into the caption or the next view.
    painter.setClipRect(at);
    painter.setRenderHint(QPainter::Antialiasing);
    const double sx = static_cast<double>(at.width()) / v.image->width();
    const double sy = static_cast<double>(at.height()) / v.image->height();
    for (const Mark& m : v.marks) {
      // The half pixel aims at the middle of the marked pixel: at half scale, x = 99 lands 49.75
      // pixels from the view's left edge.
      const QPointF centre(at.left() + (m.at.x() + 0.5) * sx, at.top() + (m.at.y() + 0.5) * sy);
      // The wider black ring beneath leaves a dark rim on both sides of the coloured one, which
      // sets it off from any background.
      painter.setPen(QPen(QColor(Qt::black), 4));
      painter.setBrush(Qt::NoBrush);
      painter.drawEllipse(centre, kMarkRadius, kMarkRadius);
      painter.setPen(QPen(m.colour, 2));
      painter.drawEllipse(centre, kMarkRadius, kMarkRadius);
    }
    painter.restore();
  }
}

void FlightViews::mouseDoubleClickEvent(QMouseEvent* event) {
  const int view = ViewAt(event->position().toPoint());
  // A double click beside the images emits nothing.
  if (view >= 0)
    emit viewDoubleClicked(view);
}

}  // namespace orvask
