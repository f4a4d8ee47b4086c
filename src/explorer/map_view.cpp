/*
 * Shows the map's picture fitted to the control and turns mouse, wheel and menu events into
 * signals about cells. CellAt leads from a pixel of the control through the picture to a cell, and
 * CellRect leads back for the selection's frame; both rest on PictureRect, so that clicks and
 * drawing agree. Picture, grid and layout describe one another and are therefore replaced together
 * in SetPicture.
 */
#include "explorer/map_view.hpp"

#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QWheelEvent>

#include "views/sweep_map.hpp"

namespace orvask {
namespace {

// A press and release farther apart than this (in pixels of the control) are a drag.
constexpr int kDragDistance = 6;

}  // namespace

MapView::MapView(QWidget* parent) : QWidget(parent) {
  // Without tracking, Qt sends move events only while a button is down, and hovering would report
  // no cells.
  setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
  setMinimumSize(560, 420);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void MapView::SetPicture(const QImage& picture, const SweepGrid& grid,
                         const SweepMapLayout& layout) {
  picture_ = picture;
  grid_ = grid;
  layout_ = layout;
  update();
}

SweepMapLayout MapView::LayoutForSize() const {
  return SweepMapLayoutFor(width(), height());
}

// Without a grid CellAt finds nothing, so no clicks or wheel turns are reported; the selected cell
// is kept for the next picture.
void MapView::ClearPicture() {
  picture_ = QImage();
  grid_.reset();
  update();
}

void MapView::SetSelectedCell(std::optional<std::int64_t> cell) {
  selected_ = cell;
  update();
}

// The largest centred rectangle of the picture's proportions: 800 × 600 in a control of 1000 × 900
// becomes 1000 × 750 with 75 pixels above it.
QRect MapView::PictureRect() const {
  if (picture_.isNull())
    return {};
  const QSize size = picture_.size().scaled(this->size(), Qt::KeepAspectRatio);
  return {QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size};
}

QPoint MapView::ToPicture(QPoint p) const {
  const QRect r = PictureRect();
  if (r.isEmpty())
    return {-1, -1};
  return {(p.x() - r.left()) * picture_.width() / r.width(),
          (p.y() - r.top()) * picture_.height() / r.height()};
}

std::optional<std::int64_t> MapView::CellAt(QPoint point) const {
  if (!grid_)
    return std::nullopt;
  const QPoint p = ToPicture(point);
  return SweepMapCellAt(*grid_, p.x(), p.y(), layout_);
}

// Needs a grid and a picture, which the caller checks. A QRect made of two points includes both,
// hence the - 1: at full size a box from 10 to 20 covers pixels 10 to 19.
QRect MapView::CellRect(std::int64_t cell) const {
  const QRect r = PictureRect();
  const SweepMapCellBox box = SweepMapCell(*grid_, cell, layout_);
  const auto x = [&](int px) { return r.left() + px * r.width() / picture_.width(); };
  const auto y = [&](int py) { return r.top() + py * r.height() / picture_.height(); };
  return QRect(QPoint(x(box.left), y(box.top)), QPoint(x(box.right) - 1, y(box.bottom) - 1));
}

QPoint MapView::CellCentre(std::int64_t cell) const {
  return CellRect(cell).center();
}

void MapView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), palette().window());
  if (!picture_.isNull()) {
    // At equal size the pixels are copied one to one, which keeps them sharp.
    if (picture_.size() == size()) {
      painter.drawImage(0, 0, picture_);
    } else {
      painter.setRenderHint(QPainter::SmoothPixmapTransform);
      painter.drawImage(PictureRect(), picture_);
    }
    if (selected_ && grid_) {
      const QRect cell = CellRect(*selected_).adjusted(-2, -2, 2, 2);
      painter.setBrush(Qt::NoBrush);
      // A wide white line under a thin black one shows on light and dark cells alike.
      painter.setPen(QPen(Qt::white, 3));
      painter.drawRect(cell);
      painter.setPen(QPen(Qt::black, 1));
      painter.drawRect(cell);
    }
    if (pressedAt_ && (dragTo_ - *pressedAt_).manhattanLength() > kDragDistance) {
      painter.setBrush(QColor(255, 255, 255, 60));
      painter.setPen(QPen(Qt::black, 1, Qt::DashLine));
      painter.drawRect(QRect(*pressedAt_, dragTo_).normalized());
    }
  }
  if (hasFocus()) {  // where the arrow keys go
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(palette().highlight().color(), 2));
    painter.drawRect(rect().adjusted(1, 1, -1, -1));
  }
  if (afterPaint)
    afterPaint();
}

void MapView::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton)
    return;
  pressedAt_ = event->position().toPoint();
  dragTo_ = *pressedAt_;
}

void MapView::mouseMoveEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  if (pressedAt_) {
    dragTo_ = p;
    update();
  }
  emit cellHovered(CellAt(p));
}

void MapView::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !pressedAt_)
    return;
  const QPoint from = *pressedAt_;
  const QPoint to = event->position().toPoint();
  // Cleared before the signals, so that a slot that repaints finds no drag left.
  pressedAt_.reset();
  update();
  const std::optional<std::int64_t> a = CellAt(from);
  const std::optional<std::int64_t> b = CellAt(to);
  // The distance is the sum of both directions: 3 + 3 is still a click, 4 + 3 a drag. A drag that
  // began outside the cells counts as a click where it ends.
  if ((to - from).manhattanLength() > kDragDistance && a && b)
    emit rectangleDragged(*a, *b);
  else if (b)
    emit cellClicked(*b);
}

void MapView::leaveEvent(QEvent*) {
  emit cellHovered(std::nullopt);
}

void MapView::resizeEvent(QResizeEvent*) {
  if (afterResize)
    afterResize();
}

void MapView::wheelEvent(QWheelEvent* event) {
  constexpr int kStep = 120;  // eighths of a degree: one notch of a common wheel
  const std::optional<std::int64_t> cell = CellAt(event->position().toPoint());
  if (!cell) {
    event->ignore();
    return;
  }
  // Fine wheels send parts of a notch, which are summed: three turns of 50 make 150, one step with
  // 30 left over. Backwards the remainder is negative in the same way.
  wheelAngle_ += event->angleDelta().y();
  const int steps = wheelAngle_ / kStep;
  wheelAngle_ -= steps * kStep;
  if (steps != 0)
    emit wheelTurned(*cell, steps);
  event->accept();
}

void MapView::focusInEvent(QFocusEvent* event) {
  QWidget::focusInEvent(event);
  update();
}

void MapView::focusOutEvent(QFocusEvent* event) {
  QWidget::focusOutEvent(event);
  update();
}

void MapView::contextMenuEvent(QContextMenuEvent* event) {
  if (const std::optional<std::int64_t> cell = CellAt(event->pos()))
    emit cellMenuRequested(*cell, event->globalPos());
}

}  // namespace orvask
