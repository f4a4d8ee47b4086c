#include "views/label_placement.hpp"

#include <algorithm>
#include <array>
#include <cmath>

namespace orvask {
namespace {

constexpr int kGap = 4;          // px between a mark and its label
constexpr int kLeaderStep = 14;  // px farther out at each ring of leader places
constexpr int kLeaderRings = 12;
constexpr int kNeighbourhood = 8;  // px beyond a mark in which a leader line may cross marks

// The point of `box` nearest `p`.
Pixel Nearest(const QRect& box, Pixel p) {
  return {std::clamp(p.x, box.left(), box.right()), std::clamp(p.y, box.top(), box.bottom())};
}

// Small boxes along the line from `a` to `b` (its ends left out by a pixel), every 2 px.
std::vector<QRect> LineBoxes(Pixel a, Pixel b) {
  std::vector<QRect> boxes;
  const double length = std::hypot(b.x - a.x, b.y - a.y);
  const int steps = std::max(1, static_cast<int>(length / 2));
  for (int k = 1; k < steps; ++k) {
    const double f = static_cast<double>(k) / steps;
    const int x = a.x + static_cast<int>(std::lround((b.x - a.x) * f));
    const int y = a.y + static_cast<int>(std::lround((b.y - a.y) * f));
    boxes.emplace_back(x - 1, y - 1, 3, 3);
  }
  return boxes;
}

}  // namespace

void LabelPlacer::TakeMark(Pixel centre, int radius) {
  Take(QRect(centre.x - radius, centre.y - radius, 2 * radius + 1, 2 * radius + 1));
}

bool LabelPlacer::Free(const QRect& box) const {
  if (box.left() < 0 || box.top() < 0 || box.right() >= width_ || box.bottom() >= height_)
    return false;
  return std::none_of(taken_.begin(), taken_.end(),
                      [&](const QRect& t) { return t.intersects(box); });
}

LabelSpot LabelPlacer::Place(Pixel centre, int radius, QSize size, Side first) {
  const int w = size.width();
  const int h = size.height();
  // The box beside the point in direction (dx, dy) (each −1, 0 or 1), `d` px beyond the mark.
  const auto beside = [&](int dx, int dy, int d) {
    const int reach = radius + d;
    const int left = dx > 0 ? centre.x + reach : dx < 0 ? centre.x - reach - w : centre.x - w / 2;
    const int top = dy > 0 ? centre.y + reach : dy < 0 ? centre.y - reach - h : centre.y - h / 2;
    return QRect(left, top, w, h);
  };
  constexpr std::array<std::array<int, 2>, 4> kSides{{{1, 0}, {-1, 0}, {0, -1}, {0, 1}}};
  const auto [fx, fy] = kSides[static_cast<std::size_t>(first)];
  std::array<std::array<int, 2>, 5> order{{{fx, fy}}};
  std::copy(kSides.begin(), kSides.end(), order.begin() + 1);
  for (const auto& [dx, dy] : order) {
    const QRect box = beside(dx, dy, kGap);
    if (Free(box)) {
      Take(box);
      return {box, false, {}, {}};
    }
  }
  constexpr std::array<std::array<int, 2>, 8> kFar{
      {{1, 0}, {-1, 0}, {0, -1}, {0, 1}, {1, -1}, {-1, -1}, {1, 1}, {-1, 1}}};
  for (int ring = 1; ring <= kLeaderRings; ++ring) {
    for (const auto& [dx, dy] : kFar) {
      const QRect box = beside(dx, dy, kGap + ring * kLeaderStep);
      if (!Free(box))
        continue;
      const Pixel to = Nearest(box, centre);
      const double dist = std::hypot(to.x - centre.x, to.y - centre.y);
      const Pixel from{
          centre.x + static_cast<int>(std::lround((to.x - centre.x) * (radius + 1) / dist)),
          centre.y + static_cast<int>(std::lround((to.y - centre.y) * (radius + 1) / dist))};
      // The line crosses no other label or mark once clear of its point's neighbourhood (marks
      // may crowd round a point: an impact beside the closest approach), and later labels keep
      // off it.
      const double clear = std::min(1.0, (radius + kNeighbourhood) / dist);
      const std::vector<QRect> line =
          LineBoxes({centre.x + static_cast<int>(std::lround((to.x - centre.x) * clear)),
                     centre.y + static_cast<int>(std::lround((to.y - centre.y) * clear))},
                    to);
      if (!std::all_of(line.begin(), line.end(), [&](const QRect& b) { return Free(b); }))
        continue;
      Take(box);
      taken_.insert(taken_.end(), line.begin(), line.end());
      return {box, true, from, to};
    }
  }
  const QRect box = beside(fx, fy, kGap);
  Take(box);
  return {box, false, {}, {}};
}

LabelSpot LabelPlacer::PlaceAt(const QRect& preferred, Pixel centre, int radius, Side first) {
  if (Free(preferred)) {
    Take(preferred);
    return {preferred, false, {}, {}};
  }
  return Place(centre, radius, preferred.size(), first);
}

}  // namespace orvask
