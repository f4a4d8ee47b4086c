#pragma once

#include <QImage>
#include <QPoint>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <optional>

#include "sweep/sweep_grid.hpp"
#include "views/sweep_map.hpp"

class QContextMenuEvent;
class QFocusEvent;
class QWheelEvent;
class QMouseEvent;
class QResizeEvent;
class QPaintEvent;

namespace orvask {

// Shows a map picture drawn for the control's size (scaled, aspect kept, centred, while a new
// one for a changed size is not there yet) and tells which cell of its grid the mouse points
// at, clicks, asks the context menu for or drags a rectangle over. Keys it does not use go to
// the parent.
class MapView : public QWidget {
  Q_OBJECT

 public:
  explicit MapView(QWidget* parent = nullptr);

  // The picture, the grid its cells belong to and where the map put them.
  void SetPicture(const QImage& picture, const SweepGrid& grid, const SweepMapLayout& layout);
  // The layout of a map drawn at the control's size.
  SweepMapLayout LayoutForSize() const;
  void ClearPicture();
  // The cell framed as selected, if any.
  void SetSelectedCell(std::optional<std::int64_t> cell);

  // The cell under a point of the control.
  std::optional<std::int64_t> CellAt(QPoint point) const;
  // The centre of a cell in the control's coordinates.
  QPoint CellCentre(std::int64_t cell) const;
  const QImage& picture() const { return picture_; }

  // Called after every paint, and after a change of size.
  std::function<void()> afterPaint;
  std::function<void()> afterResize;

 signals:
  void cellHovered(std::optional<std::int64_t> cell);
  void cellClicked(std::int64_t cell);
  void rectangleDragged(std::int64_t corner1, std::int64_t corner2);
  void cellMenuRequested(std::int64_t cell, QPoint globalPosition);
  // The wheel turned over a cell: `steps` > 0 away from the user (zoom in), < 0 towards.
  void wheelTurned(std::int64_t cell, int steps);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  // Where the picture lies in the control.
  QRect PictureRect() const;
  QPoint ToPicture(QPoint p) const;
  QRect CellRect(std::int64_t cell) const;

  QImage picture_;
  std::optional<SweepGrid> grid_;
  SweepMapLayout layout_;
  std::optional<std::int64_t> selected_;
  std::optional<QPoint> pressedAt_;
  QPoint dragTo_;
  int wheelAngle_ = 0;  // eighths of a degree not yet a whole step
};

}  // namespace orvask
