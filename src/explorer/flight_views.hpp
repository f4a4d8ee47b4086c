#pragma once

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QWidget>
#include <vector>

class QMouseEvent;
class QPaintEvent;

namespace orvask {

// The chosen flight's views together, in the arrangement (all in a row, two above one, one
// above another, …) that shows them largest at one common scale: scaled down when there is
// less room than their pixels, never up, so that with room enough they show at 100 %. Marks of
// the moment the time bar shows are painted over the pictures, never into them.
class FlightViews : public QWidget {
  Q_OBJECT

 public:
  explicit FlightViews(QWidget* parent = nullptr);

  struct Mark {
    QPoint at;  // pixel of the view's picture
    QColor colour;
  };
  struct View {
    const QImage* image = nullptr;  // must outlive its use here
    QString caption;
    std::vector<Mark> marks;
  };
  // The owner calls update() after drawing into the images.
  void SetViews(std::vector<View> views);
  // The marks of each view, in the order of the views.
  void SetMarks(const std::vector<std::vector<Mark>>& marks);
  const std::vector<View>& views() const { return views_; }

  // Where view `i` lies in the control.
  QRect ViewRect(std::size_t i) const;
  // The view under a point of the control, or -1.
  int ViewAt(QPoint point) const;

  QSize sizeHint() const override;

 signals:
  void viewDoubleClicked(int view);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  std::vector<QRect> Place() const;

  std::vector<View> views_;
};

}  // namespace orvask
