#include "explorer/flight_views.hpp"

#include <QPaintEvent>
#include <QPainter>
#include <algorithm>

#include "geometry/view_geometry.hpp"

namespace orvask {
namespace {

constexpr int kCaption = 20;  // pixels of a caption line above each view
constexpr int kGap = 8;

const char* const kTransferCaption = "Ansicht Bahngrafik";
const char* const kMoonCaption = "Ansicht Mondnähe";

}  // namespace

FlightViews::FlightViews(QWidget* parent) : QWidget(parent) {
  setMinimumSize(280, 300);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void FlightViews::SetImages(const QImage* transfer, const QImage* moon) {
  transfer_ = transfer;
  moon_ = moon;
  update();
}

QSize FlightViews::sizeHint() const {
  return {kTransferViewSize, kTransferViewSize + kMoonViewSize + 2 * kCaption + kGap};
}

FlightViews::Placement FlightViews::Place() const {
  const double w = width();
  const double h = height();
  const double beside = std::min((w - kGap) / (kTransferViewSize + kMoonViewSize),
                                 (h - kCaption) / kTransferViewSize);
  const double above = std::min(w / kTransferViewSize,
                                (h - 2 * kCaption - kGap) / (kTransferViewSize + kMoonViewSize));
  const double scale = std::clamp(std::max(beside, above), 0.05, 1.0);
  const int t = static_cast<int>(kTransferViewSize * scale);
  const int m = static_cast<int>(kMoonViewSize * scale);
  Placement p;
  if (beside >= above) {
    p.transfer = QRect(0, kCaption, t, t);
    p.moon = QRect(t + kGap, kCaption, m, m);
  } else {
    p.transfer = QRect(0, kCaption, t, t);
    p.moon = QRect(0, kCaption + t + kGap + kCaption, m, m);
  }
  return p;
}

void FlightViews::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const Placement p = Place();
  const auto draw = [&](const QImage* image, const QRect& at, const char* caption) {
    painter.drawText(QRect(at.left(), at.top() - kCaption, at.width(), kCaption),
                     Qt::AlignLeft | Qt::AlignVCenter, QString::fromUtf8(caption));
    if (image == nullptr)
      return;
    if (image->size() == at.size()) {
      painter.drawImage(at.topLeft(), *image);
    } else {
      painter.setRenderHint(QPainter::SmoothPixmapTransform);
      painter.drawImage(at, *image);
    }
  };
  draw(transfer_, p.transfer, kTransferCaption);
  draw(moon_, p.moon, kMoonCaption);
}

}  // namespace orvask
