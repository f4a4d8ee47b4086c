#pragma once

#include <QImage>
#include <QPoint>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <optional>

#include "sweep/sweep_grid.hpp"

class QMouseEvent;
class QPaintEvent;

namespace orvask {

// Shows a map picture scaled to the control (aspect kept, centred) and tells which cell of its
// grid the mouse points at, clicks or drags a rectangle over. Keys it does not use go to the
// parent.
class MapView : public QWidget {
  Q_OBJECT

 public:
  explicit MapView(QWidget* parent = nullptr);

  // The picture and the grid its cells belong to.
  void SetPicture(const QImage& picture, const SweepGrid& grid);
  void ClearPicture();
  // The cell framed as selected, if any.
  void SetSelectedCell(std::optional<std::int64_t> cell);

  // The cell under a point of the control.
  std::optional<std::int64_t> CellAt(QPoint point) const;
  // The centre of a cell in the control's coordinates.
  QPoint CellCentre(std::int64_t cell) const;
  const QImage& picture() const { return picture_; }

  // Called after every paint.
  std::function<void()> afterPaint;

 signals:
  void cellHovered(std::optional<std::int64_t> cell);
  void cellClicked(std::int64_t cell);
  void rectangleDragged(std::int64_t corner1, std::int64_t corner2);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  // Where the picture lies in the control.
  QRect PictureRect() const;
  QPoint ToPicture(QPoint p) const;
  QRect CellRect(std::int64_t cell) const;

  QImage picture_;
  std::optional<SweepGrid> grid_;
  std::optional<std::int64_t> selected_;
  std::optional<QPoint> pressedAt_;
  QPoint dragTo_;
};

}  // namespace orvask
