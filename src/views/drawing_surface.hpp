#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "geometry/palette.hpp"
#include "geometry/view_geometry.hpp"
#include "views/text_runs.hpp"

// A raster surface with persistent pen, brush and font, painted on directly by the views.
//
// Pixels, lines, rectangles and ellipses come from an integer rasteriser writing straight
// into the image's scanlines, so the pixels are exact and cost no allocation; a text is
// rendered by QPainter once and then filled in as runs of ink (text_runs.hpp). Every
// operation clips silently; coordinates may be any int32.
//
// Boxes (x1, y1, x2, y2) cover the pixels x1 .. x2 − 1 and y1 .. y2 − 1, outline included;
// a box given with x2 < x1 or y2 < y1 is normalised first, an empty box draws nothing.
//
// Ellipse pixels: a pixel belongs to the ellipse region of a box when its centre lies inside
// the ellipse inscribed in the box (pixel i spans [i, i + 1)). The width-1 outline is the
// region's boundary: its pixels with a 4-neighbour outside the region.
//
// Pen width w (widths below 1 draw as 1):
//  - Rectangles and ellipses: the outline is the band from the region of the box grown by
//    floor(w / 2) down to the boundary of the region of the box shrunk by ceil(w / 2) − 1;
//    the brush fills what lies inside that band. Width 2 thus adds one ring outside the
//    width-1 outline, so the band straddles the box edge by one pixel on each side.
//  - Lines: the width-1 Bresenham pixels, repeated across the line (in y for lines flatter
//    than 45°, else in x) at the offsets −floor(w / 2) .. ceil(w / 2) − 1. Width 2 thus adds
//    the neighbour on the −y (or −x) side; a width-2 line along a box's top or left edge
//    covers the same pixels as the width-2 outline of that box.
//
// Text: "DejaVu Sans" at pixel size round(points · 96 / 72), bold when set, at the font
// stretch (percent of the normal width, TextFont), not antialiased, in the font colour. Its cell
// has the top-left corner at (x, y), the text's horizontal advance as width and the font's line
// height (ascent + descent) as height; a solid brush fills the cell first, a clear brush leaves the
// background as it is.
//
// Changed pixels are collected in a dirty rectangle (the window repaints only that part);
// a new surface starts with all of its picture dirty.

namespace orvask {

enum class BrushStyle { Solid, Clear };

// The picture's pixel value of a colour.
constexpr QRgb OpaquePixel(Colour c) {
  return 0xFF000000u | (c & 0xFFFFFFu);
}

class DrawingSurface {
 public:
  // A white surface in the initial drawing state.
  DrawingSurface(int width, int height);
  // A surface holding its own copy of the picture, converted to 32-bit RGB, in the initial
  // drawing state.
  explicit DrawingSurface(const QImage& picture);

  // Becomes what DrawingSurface(picture) would be, reusing its own pixel memory when the sizes
  // match (the transfer view is restored this way at every run).
  void Reset(const QImage& picture);

  // The picture. A copy taken of it keeps what it shows now: the next drawing detaches first.
  const QImage& image() const { return image_; }
  int width() const { return width_; }
  int height() const { return height_; }

  void SetPenColour(Colour c) { penColour_ = c; }
  void SetPenWidth(int w) { penWidth_ = w; }
  // Also turns a clear brush solid again.
  void SetBrushColour(Colour c);
  void SetBrushStyle(BrushStyle style) { brushStyle_ = style; }
  void SetFontSize(int points) { fontSize_ = points; }
  void SetFontColour(Colour c) { fontColour_ = c; }
  void SetFontBold(bool on) { fontBold_ = on; }
  // Percent of the normal width; kNormalFontStretch (the initial state) is the normal face.
  void SetFontStretch(int percent) { fontStretch_ = percent; }

  Colour penColour() const { return penColour_; }
  int penWidth() const { return penWidth_; }
  Colour brushColour() const { return brushColour_; }
  BrushStyle brushStyle() const { return brushStyle_; }
  int fontSize() const { return fontSize_; }
  Colour fontColour() const { return fontColour_; }
  bool fontBold() const { return fontBold_; }
  int fontStretch() const { return fontStretch_; }
  QPoint penPosition() const { return penPosition_; }

  void Rectangle(int x1, int y1, int x2, int y2);
  void Ellipse(int x1, int y1, int x2, int y2);
  void MoveTo(int x, int y);
  // From the pen position to (x, y), the end point itself not drawn; moves the pen there.
  void LineTo(int x, int y);
  // Inline: the track takes two pixels per step.
  void SetPixel(int x, int y, Colour c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_)
      return;
    Pixels()[y][x] = OpaquePixel(c);
    dirty_.Unite(x, y, x, y);
  }
  void TextOut(int x, int y, std::string_view utf8Text);
  // The pixels TextOut(0, 0, text) covers in the current font: its cell and its ink.
  QRect TextBox(std::string_view utf8Text);
  // What TextOut and Ellipse drew from now on, for tests of a picture's layout and for where an
  // animation's frame changed (no log: none is kept). The log must outlive the drawing.
  struct DrawnLog {
    std::vector<std::pair<QRect, std::string>> texts;  // box on the picture and text
    std::vector<QRect> ellipses;                       // their bounding boxes
  };
  void SetLog(DrawnLog* log) { log_ = log; }
  // Renders the text as TextOut would with that font, so that a later TextOut finds it ready;
  // draws nothing.
  void PrepareText(std::string_view utf8Text, int points, bool bold,
                   int stretch = kNormalFontStretch);

  // Black for a pixel outside the surface.
  Colour PixelAt(int x, int y) const;

  // The part of the picture changed since the last call (empty when nothing changed).
  QRect TakeDirtyRect();

 private:
  // The rows of the picture's pixel memory for one drawing operation. QImage::bits() detaches
  // a shared picture and moves its cache key on, so every operation fetches them anew.
  struct PixelRows {
    QRgb* bits;
    int stride;  // pixels from one row to the next
    QRgb* operator[](int y) const { return bits + static_cast<std::ptrdiff_t>(y) * stride; }
  };
  PixelRows Pixels() {
    return {reinterpret_cast<QRgb*>(image_.bits()),
            static_cast<int>(image_.bytesPerLine() / static_cast<qsizetype>(sizeof(QRgb)))};
  }

  enum class Shape { Box, Ellipse };
  void DrawClosedShape(Shape shape, int x1, int y1, int x2, int y2);
  void FillSpan(const PixelRows& rows, int y, std::int64_t xFrom, std::int64_t xTo, Colour c);
  // Pixel bounds (inclusive); empty while left > right.
  struct Bounds {
    int left = std::numeric_limits<int>::max();
    int top = std::numeric_limits<int>::max();
    int right = -1;
    int bottom = -1;
    void Unite(int l, int t, int r, int b) {
      left = std::min(left, l);
      top = std::min(top, t);
      right = std::max(right, r);
      bottom = std::max(bottom, b);
    }
  };

  // Unites the rectangle (inclusive bounds, clipped here) into the dirty rectangle. Every
  // pixel written lies in a rectangle marked so.
  void MarkDirty(std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom) {
    left = std::max<std::int64_t>(left, 0);
    top = std::max<std::int64_t>(top, 0);
    right = std::min<std::int64_t>(right, width_ - 1);
    bottom = std::min<std::int64_t>(bottom, height_ - 1);
    if (left > right || top > bottom)
      return;
    const auto l = static_cast<int>(left);
    const auto t = static_cast<int>(top);
    const auto r = static_cast<int>(right);
    const auto b = static_cast<int>(bottom);
    dirty_.Unite(l, t, r, b);
  }
  void MarkAllDirty() { MarkDirty(0, 0, width_ - 1, height_ - 1); }

  QImage image_;
  TextRunCache texts_;
  DrawnLog* log_ = nullptr;
  int width_ = 0;  // of image_, kept at hand: every operation clips against them
  int height_ = 0;
  Colour penColour_ = palette::kBlack;
  int penWidth_ = 1;
  Colour brushColour_ = palette::kWhite;
  BrushStyle brushStyle_ = BrushStyle::Solid;
  int fontSize_ = 8;
  Colour fontColour_ = palette::kBlack;
  bool fontBold_ = false;
  int fontStretch_ = kNormalFontStretch;
  QPoint penPosition_;
  Bounds dirty_;  // since the last TakeDirtyRect
};

// Character height in pixels of a font size in points on a 96-dpi screen.
int FontPixelSize(int points);

// Pixel coordinate arithmetic wraps at 32 bits, as the stored coordinates do
// (a centre ± a radius never overflows).
constexpr std::int32_t PixelOffset(std::int32_t v, std::int32_t d) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(v) + static_cast<std::uint32_t>(d));
}

// Ellipse(cx − r, cy − r, cx + r, cy + r): every circle of the views is drawn this way.
inline void Circle(DrawingSurface& s, Pixel centre, std::int32_t r) {
  s.Ellipse(PixelOffset(centre.x, -r), PixelOffset(centre.y, -r), PixelOffset(centre.x, r),
            PixelOffset(centre.y, r));
}

}  // namespace orvask
