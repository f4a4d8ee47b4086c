#include "views/drawing_surface.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace orvask {
namespace {

using std::int64_t;
using std::uint64_t;
using Uint128 = unsigned __int128;

// An inclusive run of pixels on one row; empty when lo > hi.
struct Span {
  int64_t lo = 1;
  int64_t hi = 0;
  bool empty() const { return lo > hi; }
};

// A normalised box: pixels x1 .. x2 − 1, y1 .. y2 − 1; empty unless x1 < x2 and y1 < y2.
struct Box {
  int64_t x1, y1, x2, y2;
  bool empty() const { return x1 >= x2 || y1 >= y2; }
  Box Grown(int64_t d) const { return {x1 - d, y1 - d, x2 + d, y2 + d}; }
};

Box Normalised(int x1, int y1, int x2, int y2) {
  return {std::min<int64_t>(x1, x2), std::min<int64_t>(y1, y2), std::max<int64_t>(x1, x2),
          std::max<int64_t>(y1, y2)};
}

uint64_t IntegerSqrt(uint64_t q) {
  auto r = static_cast<uint64_t>(std::sqrt(static_cast<long double>(q)));
  while (r > 0 && r * r > q) {
    --r;
  }
  while ((r + 1) * (r + 1) <= q) {
    ++r;
  }
  return r;
}

Span BoxSpan(const Box& b, int64_t y) {
  if (b.empty() || y < b.y1 || y >= b.y2) {
    return {};
  }
  return {b.x1, b.x2 - 1};
}

// Pixels of row y whose centres lie inside the ellipse inscribed in the box. In doubled
// coordinates about the box centre, u = 2x + 1 − (x1 + x2) and v = 2y + 1 − (y1 + y2), the
// test is u²·H² + v²·W² ≤ W²·H² with W, H the box's width and height.
Span EllipseSpan(const Box& b, int64_t y) {
  if (b.empty()) {
    return {};
  }
  const int64_t w = b.x2 - b.x1;
  const int64_t h = b.y2 - b.y1;
  const int64_t v = 2 * y + 1 - (b.y1 + b.y2);
  if (std::abs(v) >= h) {
    return {};
  }
  int64_t uMax = 0;
  constexpr int64_t kSmallLimit = int64_t{1} << 15;
  constexpr int64_t kExactLimit = int64_t{1} << 30;
  if (w <= kSmallLimit && h <= kSmallLimit) {
    // Exact in 64 bits: W²·(H² − v²) < 2^60. Every ellipse on the views takes this way. The
    // largest u with u²·H² ≤ W²·(H² − v²): counted down from W for small boxes (the views'
    // marks), else a floating-point guess corrected to the exact bound (the guess is off by
    // one at most; u ≤ W keeps (u + 1)²·H² below 2^61).
    constexpr int64_t kCountDownLimit = 16;
    const auto hh = static_cast<uint64_t>(h * h);
    const auto rest = hh - static_cast<uint64_t>(v * v);
    const uint64_t bound = static_cast<uint64_t>(w * w) * rest;
    auto u = w <= kCountDownLimit ? static_cast<uint64_t>(w)
                                  : static_cast<uint64_t>(static_cast<double>(w) *
                                                          std::sqrt(static_cast<double>(rest)) /
                                                          static_cast<double>(h));
    while (u > 0 && u * u * hh > bound) {
      --u;
    }
    while ((u + 1) * (u + 1) * hh <= bound) {
      ++u;
    }
    uMax = static_cast<int64_t>(u);
  } else if (w <= kExactLimit && h <= kExactLimit) {
    // Exact: W²·(H² − v²) < 2^120.
    const auto ww = static_cast<Uint128>(w) * static_cast<Uint128>(w);
    const auto hh = static_cast<Uint128>(h) * static_cast<Uint128>(h);
    const auto vv = static_cast<Uint128>(v) * static_cast<Uint128>(v);
    uMax = static_cast<int64_t>(IntegerSqrt(static_cast<uint64_t>(ww * (hh - vv) / hh)));
  } else {
    // Boxes far larger than any surface: extended precision is ample.
    const long double ratio = static_cast<long double>(v) / static_cast<long double>(h);
    uMax = static_cast<int64_t>(
        std::floor(static_cast<long double>(w) * std::sqrt(1.0L - ratio * ratio)));
  }
  // u has the parity of W + 1.
  if ((uMax - (w + 1)) % 2 != 0) {
    --uMax;
  }
  if (uMax < 0) {
    return {};
  }
  const int64_t twiceCentre = b.x1 + b.x2 - 1;
  return {(twiceCentre - uMax) / 2, (twiceCentre + uMax) / 2};
}

Span RegionSpan(bool ellipse, const Box& b, int64_t y) {
  return ellipse ? EllipseSpan(b, y) : BoxSpan(b, y);
}

// The pixels of a region's row (`here`) whose four neighbours all belong to the region, from
// the region's spans on that row and the rows above and below.
Span InteriorSpan(const Span& above, const Span& here, const Span& below) {
  if (here.empty() || above.empty() || below.empty()) {
    return {};
  }
  return {std::max({here.lo + 1, above.lo, below.lo}), std::min({here.hi - 1, above.hi, below.hi})};
}

}  // namespace

int FontPixelSize(int points) {
  return std::max(1, static_cast<int>(std::lround(points * 96.0 / 72.0)));
}

DrawingSurface::DrawingSurface(int width, int height)
    : image_(std::max(width, 0), std::max(height, 0), QImage::Format_RGB32),
      width_(image_.width()),
      height_(image_.height()) {
  image_.fill(OpaquePixel(palette::kWhite));
  MarkAllDirty();
}

DrawingSurface::DrawingSurface(const QImage& picture)
    : image_(picture.format() == QImage::Format_RGB32
                 ? picture.copy()
                 : picture.convertToFormat(QImage::Format_RGB32)),
      width_(image_.width()),
      height_(image_.height()) {
  MarkAllDirty();
}

void DrawingSurface::Reset(const QImage& picture) {
  TextRunCache texts = std::move(texts_);  // rendered texts do not depend on the state
  if (picture.size() != image_.size() || picture.format() != QImage::Format_RGB32) {
    *this = DrawingSurface(picture);
  } else {
    // The same size: copy into the own pixel memory rather than allocating a new picture.
    const auto rowBytes = static_cast<std::size_t>(width_) * sizeof(QRgb);
    const PixelRows rows = Pixels();
    for (int y = 0; y < height_; ++y)
      std::memcpy(rows[y], picture.constScanLine(y), rowBytes);
    QImage pixels = std::move(image_);
    *this = DrawingSurface(0, 0);  // the initial drawing state
    image_ = std::move(pixels);
    width_ = image_.width();
    height_ = image_.height();
    MarkAllDirty();
  }
  texts_ = std::move(texts);
}

void DrawingSurface::SetBrushColour(Colour c) {
  brushColour_ = c;
  brushStyle_ = BrushStyle::Solid;
}

void DrawingSurface::FillSpan(const PixelRows& rows, int y, int64_t xFrom, int64_t xTo, Colour c) {
  xFrom = std::max<int64_t>(xFrom, 0);
  xTo = std::min<int64_t>(xTo, width() - 1);
  if (y < 0 || y >= height() || xFrom > xTo) {
    return;
  }
  QRgb* row = rows[y];
  std::fill(row + xFrom, row + xTo + 1, OpaquePixel(c));
}

Colour DrawingSurface::PixelAt(int x, int y) const {
  if (x < 0 || y < 0 || x >= width() || y >= height()) {
    return palette::kBlack;
  }
  return reinterpret_cast<const QRgb*>(image_.constScanLine(y))[x] & 0xFFFFFFu;
}

void DrawingSurface::Rectangle(int x1, int y1, int x2, int y2) {
  DrawClosedShape(Shape::Box, x1, y1, x2, y2);
}

void DrawingSurface::Ellipse(int x1, int y1, int x2, int y2) {
  if (log_)
    log_->ellipses.push_back(QRect(QPoint(x1, y1), QPoint(x2, y2)).normalized());
  DrawClosedShape(Shape::Ellipse, x1, y1, x2, y2);
}

void DrawingSurface::DrawClosedShape(Shape shape, int x1, int y1, int x2, int y2) {
  const Box box = Normalised(x1, y1, x2, y2);
  if (box.empty()) {
    return;
  }
  const bool ellipse = shape == Shape::Ellipse;
  const int w = std::max(penWidth_, 1);
  const Box outer = box.Grown(w / 2);
  const Box inner = box.Grown(-((w + 1) / 2 - 1));
  const bool fill = brushStyle_ == BrushStyle::Solid;
  if (outer.x2 <= 0 || outer.y2 <= 0 || outer.x1 >= width_ || outer.y1 >= height_) {
    return;  // wholly off the surface
  }

  const PixelRows rows = Pixels();
  const int64_t yFrom = std::max<int64_t>(outer.y1, 0);
  const int64_t yTo = std::min<int64_t>(outer.y2, height());
  // The inner region's spans on rows y − 1, y and y + 1, rolled down row by row.
  Span above = RegionSpan(ellipse, inner, yFrom - 1);
  Span here = RegionSpan(ellipse, inner, yFrom);
  for (int64_t y = yFrom; y < yTo; ++y) {
    const Span below = RegionSpan(ellipse, inner, y + 1);
    const Span inside = InteriorSpan(above, here, below);
    above = here;
    here = below;
    const Span band = RegionSpan(ellipse, outer, y);
    if (band.empty()) {
      continue;
    }
    const int row = static_cast<int>(y);
    if (inside.empty()) {
      FillSpan(rows, row, band.lo, band.hi, penColour_);
      continue;
    }
    FillSpan(rows, row, band.lo, inside.lo - 1, penColour_);
    FillSpan(rows, row, inside.hi + 1, band.hi, penColour_);
    if (fill) {
      FillSpan(rows, row, inside.lo, inside.hi, brushColour_);
    }
  }
  MarkDirty(outer.x1, outer.y1, outer.x2 - 1, outer.y2 - 1);
}

void DrawingSurface::MoveTo(int x, int y) {
  penPosition_ = QPoint(x, y);
}

void DrawingSurface::LineTo(int x, int y) {
  const int64_t x0 = penPosition_.x();
  const int64_t y0 = penPosition_.y();
  penPosition_ = QPoint(x, y);

  // Walk the major axis; the minor coordinate of step k is the start's plus
  // floor((2·k·|minor| + |major|) / (2·|major|)), Bresenham's nearest pixel.
  const bool xMajor = std::abs(x - x0) >= std::abs(y - y0);
  const int64_t major0 = xMajor ? x0 : y0;
  const int64_t minor0 = xMajor ? y0 : x0;
  const int64_t dMajor = (xMajor ? x : y) - major0;
  const int64_t dMinor = (xMajor ? y : x) - minor0;
  const int64_t steps = std::abs(dMajor);
  if (steps == 0) {
    return;
  }
  const int64_t majorStep = dMajor > 0 ? 1 : -1;
  const int64_t minorStep = dMinor >= 0 ? 1 : -1;
  const int64_t majorExtent = xMajor ? width() : height();
  const int64_t minorExtent = xMajor ? height() : width();

  // Steps whose major coordinate lies on the surface.
  int64_t kFrom = 0;
  int64_t kTo = steps - 1;
  if (majorStep > 0) {
    kFrom = std::max(kFrom, -major0);
    kTo = std::min(kTo, majorExtent - 1 - major0);
  } else {
    kFrom = std::max(kFrom, major0 - (majorExtent - 1));
    kTo = std::min(kTo, major0);
  }
  if (kFrom > kTo) {
    return;
  }

  const int w = std::max(penWidth_, 1);
  const int64_t offFrom = -(w / 2);
  const int64_t offTo = (w + 1) / 2 - 1;
  const int64_t denominator = 2 * steps;
  const int64_t increment = 2 * std::abs(dMinor);
  const auto start =
      static_cast<Uint128>(kFrom) * static_cast<Uint128>(increment) + static_cast<Uint128>(steps);
  auto minorOffset = static_cast<int64_t>(start / static_cast<Uint128>(denominator));
  auto remainder = static_cast<int64_t>(start % static_cast<Uint128>(denominator));

  const PixelRows rows = Pixels();
  int64_t left = majorExtent;
  int64_t right = -1;
  int64_t top = minorExtent;
  int64_t bottom = -1;
  for (int64_t k = kFrom; k <= kTo; ++k) {
    const int64_t major = major0 + majorStep * k;
    const int64_t minorCentre = minor0 + minorStep * minorOffset;
    const int64_t from = std::max<int64_t>(minorCentre + offFrom, 0);
    const int64_t to = std::min<int64_t>(minorCentre + offTo, minorExtent - 1);
    for (int64_t minor = from; minor <= to; ++minor) {
      const int px = static_cast<int>(xMajor ? major : minor);
      const int py = static_cast<int>(xMajor ? minor : major);
      rows[py][px] = OpaquePixel(penColour_);
    }
    if (from <= to) {
      left = std::min(left, major);
      right = std::max(right, major);
      top = std::min(top, from);
      bottom = std::max(bottom, to);
    }
    remainder += increment;
    if (remainder >= denominator) {
      remainder -= denominator;
      ++minorOffset;
    }
  }
  if (xMajor) {
    MarkDirty(left, top, right, bottom);
  } else {
    MarkDirty(top, left, bottom, right);
  }
}

QRect DrawingSurface::TextBox(std::string_view utf8Text) {
  const TextRuns& text = texts_.Get(utf8Text, FontPixelSize(fontSize_), fontBold_, fontStretch_);
  return text.cell.united(text.extent);
}

void DrawingSurface::TextOut(int x, int y, std::string_view utf8Text) {
  const TextRuns& text = texts_.Get(utf8Text, FontPixelSize(fontSize_), fontBold_, fontStretch_);
  if (log_)
    log_->texts.emplace_back(text.cell.united(text.extent).translated(x, y), utf8Text);
  // The cell and the glyphs' ink, in 64 bits since (x, y) may be anywhere.
  const int64_t left = int64_t{x} + text.extent.left();
  const int64_t top = int64_t{y} + text.extent.top();
  const int64_t right = int64_t{x} + text.extent.right();
  const int64_t bottom = int64_t{y} + text.extent.bottom();
  if (utf8Text.empty() || right < 0 || bottom < 0 || left >= width() || top >= height()) {
    return;
  }

  const PixelRows rows = Pixels();
  const QRect& cell = text.cell;
  if (brushStyle_ == BrushStyle::Solid && !cell.isEmpty()) {
    const int64_t rowFrom = std::max<int64_t>(y, 0);
    const int64_t rowTo = std::min<int64_t>(int64_t{y} + cell.height(), height());
    for (int64_t row = rowFrom; row < rowTo; ++row) {
      FillSpan(rows, static_cast<int>(row), x, int64_t{x} + cell.width() - 1, brushColour_);
    }
  }
  for (const InkRun& run : text.ink) {
    const int64_t row = int64_t{y} + run.y;
    if (row >= 0 && row < height()) {
      FillSpan(rows, static_cast<int>(row), int64_t{x} + run.from, int64_t{x} + run.to,
               fontColour_);
    }
  }
  MarkDirty(left, top, right, bottom);
}

void DrawingSurface::PrepareText(std::string_view utf8Text, int points, bool bold, int stretch) {
  texts_.Get(utf8Text, FontPixelSize(points), bold, stretch);
}

QRect DrawingSurface::TakeDirtyRect() {
  const QRect taken = dirty_.left > dirty_.right ? QRect()
                                                 : QRect(QPoint(dirty_.left, dirty_.top),
                                                         QPoint(dirty_.right, dirty_.bottom));
  dirty_ = Bounds{};
  return taken;
}

}  // namespace orvask
