/*
 * Checks DrawingSurface pixel by pixel: boxes, ellipses, lines, text, clipping, copying, Reset and
 * the dirty rectangle. Fixture makes a surface with a known pen and brush, a test draws on it, and
 * Picture turns the result into rows of characters to compare with a picture written in the test.
 * Where such a picture would be too big, the expected pixels come from a formula, from the same
 * drawing on a larger surface, or from counting colours in an area. The tests build their own
 * surfaces, so their order does not matter.
 */
#include "views/drawing_surface.hpp"

#include <gtest/gtest.h>

#include <ostream>

#include <climits>
#include <string>
#include <vector>

#include "surface_expectations.hpp"

namespace orvask {
namespace {

using namespace palette;

// Pen and brush must differ from each other and from white, or Picture could not tell outline,
// filling and background apart.
constexpr Colour kPen = kRed;
constexpr Colour kFill = kNavy;

// The surface's pixels as rows of characters: '.' white, 'P' pen, 'B' brush, '?' other.
std::vector<std::string> Picture(const DrawingSurface& s) {
  std::vector<std::string> rows;
  for (int y = 0; y < s.height(); ++y) {
    std::string row;
    for (int x = 0; x < s.width(); ++x) {
      const Colour c = s.PixelAt(x, y);
      // A colour outside the three shows as '?', so a stray blend or a wrong colour fails the
      // comparison instead of passing for background.
      row += c == kWhite ? '.' : c == kPen ? 'P' : c == kFill ? 'B' : '?';
    }
    rows.push_back(row);
  }
  return rows;
}

// The brush style is set after the brush colour because setting a colour turns a clear brush
// solid; the other way round, the cases with BrushStyle::Clear would be filled.
DrawingSurface Fixture(int size, int penWidth, BrushStyle brush) {
  DrawingSurface s(size, size);
  s.SetPenColour(kPen);
  s.SetPenWidth(penWidth);
  s.SetBrushColour(kFill);
  s.SetBrushStyle(brush);
  return s;
}

// Width and height differ, so a surface that swapped them would give three rows of two instead of
// two rows of three.
TEST(DrawingSurfaceTest, StartsWhiteInTheInitialState) {
  const DrawingSurface s(3, 2);
  EXPECT_EQ(s.width(), 3);
  EXPECT_EQ(s.height(), 2);
  EXPECT_EQ(s.image().format(), QImage::Format_RGB32);
  EXPECT_EQ(Picture(s), (std::vector<std::string>{"...", "..."}));
  ExpectInitialState(s);
}

// The source is ARGB32, so the constructor has to convert. PixelAt gives the colour without its
// alpha byte: 0xFF123456 in the picture reads back as 0x123456.
TEST(DrawingSurfaceTest, PictureConstructorCopiesAndConverts) {
  QImage picture(2, 1, QImage::Format_ARGB32);
  picture.setPixel(0, 0, 0xFF123456);
  picture.setPixel(1, 0, 0xFF000040);
  DrawingSurface s(picture);
  EXPECT_EQ(s.image().format(), QImage::Format_RGB32);
  EXPECT_EQ(s.PixelAt(0, 0), 0x123456u);
  // Drawing must not write through to the caller's image, whose pixel is still 0xFF000040
  // afterwards.
  s.SetPixel(1, 0, kLime);
  EXPECT_EQ(picture.pixel(1, 0), 0xFF000040u);
  EXPECT_EQ(s.brushColour(), kWhite);
}

// Covers copy construction before and after drawing, an image handed out, and assignment. QImage
// shares its pixels until one holder writes, so each later drawing has to leave the other holder's
// pixels as they were.
TEST(DrawingSurfaceTest, CopiesDrawIndependently) {
  DrawingSurface original(4, 4);
  DrawingSurface copy = original;
  copy.SetPixel(1, 1, kLime);
  EXPECT_EQ(original.PixelAt(1, 1), kWhite);
  EXPECT_EQ(copy.PixelAt(1, 1), kLime);

  // Also when the original had drawn before it was copied, and for pictures handed out.
  original.SetPixel(2, 2, kLime);
  DrawingSurface second = original;
  original.SetPixel(3, 3, kRed);
  EXPECT_EQ(second.PixelAt(3, 3), kWhite);
  // QImage::pixel reports RGB32 pixels with full alpha, hence 0xFFFFFFFF for white here, where
  // PixelAt is compared with kWhite.
  const QImage shown = original.image();
  original.SetPixel(0, 0, kRed);
  EXPECT_EQ(shown.pixel(0, 0), 0xFFFFFFFFu);
  EXPECT_EQ(original.PixelAt(0, 0), kRed);
  // Here the target already has pixels of its own, which the assignment must replace before the
  // two surfaces part again.
  second = original;
  original.SetPixel(0, 1, kRed);
  EXPECT_EQ(second.PixelAt(0, 1), kWhite);
}

// Reset gives the picture back whatever was drawn since, also after the picture itself
// changed and for another picture of the same size.
TEST(DrawingSurfaceTest, ResetGivesThePictureBackWhateverWasDrawn) {
  // Red grows with x up to 234 and blue with y up to 232, so no two pixels are alike and a part
  // that is left over, missing or shifted shows up in the comparison.
  QImage picture(40, 30, QImage::Format_RGB32);
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x)
      picture.setPixel(x, y, 0xFF000000u | static_cast<QRgb>(x * 6 << 16 | y * 8));
  DrawingSurface s(40, 30);
  // The shapes move with d, so successive rounds spoil different parts of the picture.
  const auto drawEverything = [&s](int d) {
    s.SetPixel(d, 2 * d, kRed);
    s.MoveTo(0, d);
    s.LineTo(39, 29 - d);
    s.Ellipse(d, d, d + 9, d + 7);
    s.Rectangle(30 - d, 3, 38, 12 + d);
    s.SetFontColour(kLime);
    s.TextOut(2 * d, 15, "Mond");
  };
  // The first Reset meets a fresh surface, the next three meet the drawings made with d = 0, 3 and
  // 6. The drawing with d = 9 is still there when the loop ends.
  for (int d = 0; d < 4; ++d) {
    s.Reset(picture);
    EXPECT_EQ(s.image(), picture) << d;
    EXPECT_EQ(s.penColour(), kBlack);  // the initial drawing state
    drawEverything(3 * d);
  }
  // None of the shapes drawn with d = 9 covers (20, 10), so putting back only the drawn-over
  // pixels would leave the old value 0x780050 there.
  picture.setPixel(20, 10, 0xFF123456);
  s.Reset(picture);
  EXPECT_EQ(s.image(), picture);
  // Same size but other content: every pixel changes, including those that drawEverything(5) does
  // not touch.
  QImage other = picture.copy();
  other.fill(0xFF00FF00u);
  drawEverything(5);
  s.Reset(other);
  EXPECT_EQ(s.image(), other);
}

TEST(DrawingSurfaceTest, BrushColourMakesAClearBrushSolid) {
  DrawingSurface s = Fixture(6, 1, BrushStyle::Clear);
  s.SetBrushStyle(BrushStyle::Clear);
  s.SetBrushColour(kNavy);
  EXPECT_EQ(s.brushStyle(), BrushStyle::Solid);
  // With the width 1 pen the outline lies on rows and columns 1 and 4, so (2, 2) is inside and
  // shows the brush; a brush still clear would leave it white.
  s.Rectangle(1, 1, 5, 5);
  EXPECT_EQ(s.PixelAt(2, 2), kNavy);
}

struct ShapeCase {
  const char* name;
  bool ellipse;
  int penWidth;
  BrushStyle brush;
  int x1, y1, x2, y2;
  // Eight rows of eight characters, the size of the surface that the test draws on.
  std::vector<std::string> expected;
  // GoogleTest finds this overload through the argument's type and prints the case's name instead
  // of the raw bytes of the struct.
  friend void PrintTo(const ShapeCase& c, std::ostream* os) { *os << c.name; }
};

class ShapeTest : public ::testing::TestWithParam<ShapeCase> {};

// Box (2,2)-(7,5) with width 1 covers columns 2 to 6 and rows 2 to 4. Box (2,2)-(6,6) with width 2
// has its outline on 2 and 5 and the extra ring on 1 and 6, which leaves 3 and 4 for the brush.
// Corners given backwards yield the same box, and a box of zero width paints nothing, not even the
// ring.
TEST_P(ShapeTest, CoversExactlyThesePixels) {
  const ShapeCase& c = GetParam();
  DrawingSurface s = Fixture(8, c.penWidth, c.brush);
  if (c.ellipse) {
    s.Ellipse(c.x1, c.y1, c.x2, c.y2);
  } else {
    s.Rectangle(c.x1, c.y1, c.x2, c.y2);
  }
  EXPECT_EQ(Picture(s), c.expected);
}

// Right and bottom box edges are exclusive; width 2 adds one ring outside the width-1 outline.
INSTANTIATE_TEST_SUITE_P(
    Boxes, ShapeTest,
    ::testing::Values(ShapeCase{"RectangleWidth1",
                                false,
                                1,
                                BrushStyle::Solid,
                                2,
                                2,
                                7,
                                5,
                                {"........", "........", "..PPPPP.", "..PBBBP.", "..PPPPP.",
                                 "........", "........", "........"}},
                      ShapeCase{"RectangleGivenBackwards",
                                false,
                                1,
                                BrushStyle::Solid,
                                7,
                                5,
                                2,
                                2,
                                {"........", "........", "..PPPPP.", "..PBBBP.", "..PPPPP.",
                                 "........", "........", "........"}},
                      ShapeCase{"RectangleWidth2",
                                false,
                                2,
                                BrushStyle::Solid,
                                2,
                                2,
                                6,
                                6,
                                {"........", ".PPPPPP.", ".PPPPPP.", ".PPBBPP.", ".PPBBPP.",
                                 ".PPPPPP.", ".PPPPPP.", "........"}},
                      ShapeCase{"RectangleClearBrush",
                                false,
                                1,
                                BrushStyle::Clear,
                                1,
                                1,
                                5,
                                4,
                                {"........", ".PPPP...", ".P..P...", ".PPPP...", "........",
                                 "........", "........", "........"}},
                      ShapeCase{"EllipseRadius1",
                                true,
                                1,
                                BrushStyle::Solid,
                                3,
                                3,
                                5,
                                5,
                                {"........", "........", "........", "...PP...", "...PP...",
                                 "........", "........", "........"}},
                      ShapeCase{"EllipseRadius1Width2",
                                true,
                                2,
                                BrushStyle::Solid,
                                3,
                                3,
                                5,
                                5,
                                {"........", "........", "...PP...", "..PPPP..", "..PPPP..",
                                 "...PP...", "........", "........"}},
                      ShapeCase{"EllipseRadius2",
                                true,
                                1,
                                BrushStyle::Solid,
                                2,
                                2,
                                6,
                                6,
                                {"........", "........", "...PP...", "..PBBP..", "..PBBP..",
                                 "...PP...", "........", "........"}},
                      ShapeCase{"EllipseRadius2Clear",
                                true,
                                1,
                                BrushStyle::Clear,
                                2,
                                2,
                                6,
                                6,
                                {"........", "........", "...PP...", "..P..P..", "..P..P..",
                                 "...PP...", "........", "........"}},
                      ShapeCase{"EllipseRadius3",
                                true,
                                1,
                                BrushStyle::Solid,
                                1,
                                1,
                                7,
                                7,
                                {"........", "..PPPP..", ".PBBBBP.", ".PBBBBP.", ".PBBBBP.",
                                 ".PBBBBP.", "..PPPP..", "........"}},
                      ShapeCase{"EllipseRadius2Width2",
                                true,
                                2,
                                BrushStyle::Solid,
                                2,
                                2,
                                6,
                                6,
                                {"........", "..PPPP..", ".PPPPPP.", ".PPBBPP.", ".PPBBPP.",
                                 ".PPPPPP.", "..PPPP..", "........"}},
                      ShapeCase{"EmptyBox",
                                true,
                                2,
                                BrushStyle::Solid,
                                3,
                                3,
                                3,
                                6,
                                {"........", "........", "........", "........", "........",
                                 "........", "........", "........"}}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

struct LineCase {
  const char* name;
  int penWidth;
  // Drawn from (x0, y0) to (x1, y1); the direction matters, since the start is painted and the end
  // is not. From column 4 to column 1 the pixels are 4, 3 and 2.
  int x0, y0, x1, y1;
  std::vector<std::string> expected;
  friend void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }
};

class LineTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(LineTest, CoversExactlyThesePixels) {
  const LineCase& c = GetParam();
  DrawingSurface s = Fixture(6, c.penWidth, BrushStyle::Solid);
  s.MoveTo(c.x0, c.y0);
  s.LineTo(c.x1, c.y1);
  // The pen moves to the end point although that pixel stays unpainted, so a following LineTo
  // paints it as its own start and joined segments leave no gap.
  EXPECT_EQ(s.penPosition(), QPoint(c.x1, c.y1));
  // Shallow, from (0,1) to (4,3), passes through y = 1, 1.5, 2 and 2.5 at columns 0 to 3 and is
  // painted on rows 1, 2, 2 and 3: the halves go to the larger y here.
  EXPECT_EQ(Picture(s), c.expected);
}

// The end point is never drawn; width 2 adds the neighbour on the −y (or −x) side.
INSTANTIATE_TEST_SUITE_P(
    Lines, LineTest,
    ::testing::Values(
        LineCase{
            "Right", 1, 1, 2, 4, 2, {"......", "......", ".PPP..", "......", "......", "......"}},
        LineCase{
            "Left", 1, 4, 2, 1, 2, {"......", "......", "..PPP.", "......", "......", "......"}},
        LineCase{"Up", 1, 3, 4, 3, 1, {"......", "......", "...P..", "...P..", "...P..", "......"}},
        LineCase{"Diagonal",
                 1,
                 0,
                 0,
                 4,
                 4,
                 {"P.....", ".P....", "..P...", "...P..", "......", "......"}},
        LineCase{
            "Shallow", 1, 0, 1, 4, 3, {"......", "P.....", ".PP...", "...P..", "......", "......"}},
        LineCase{"ZeroLength",
                 1,
                 2,
                 2,
                 2,
                 2,
                 {"......", "......", "......", "......", "......", "......"}},
        LineCase{"RightWidth2",
                 2,
                 1,
                 3,
                 5,
                 3,
                 {"......", "......", ".PPPP.", ".PPPP.", "......", "......"}},
        LineCase{"DownWidth2",
                 2,
                 2,
                 1,
                 2,
                 5,
                 {"......", ".PP...", ".PP...", ".PP...", ".PP...", "......"}}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

// A line on row 2 adds row 1, and the box's ring above its top outline is row 1 too, so both cover
// the same two rows. At the bottom they would differ: the box paints rows 5 and 6, a line on row 5
// paints 4 and 5.
TEST(DrawingSurfaceTest, WidthTwoLineAlongATopEdgeMatchesTheBoxOutline) {
  DrawingSurface line = Fixture(8, 2, BrushStyle::Clear);
  line.MoveTo(2, 2);
  line.LineTo(6, 2);
  DrawingSurface box = Fixture(8, 2, BrushStyle::Clear);
  box.Rectangle(2, 2, 6, 6);
  for (int x = 2; x < 6; ++x) {
    for (int y : {1, 2}) {
      EXPECT_EQ(line.PixelAt(x, y), kPen) << x << "," << y;
      EXPECT_EQ(box.PixelAt(x, y), kPen) << x << "," << y;
    }
  }
}

// A drawing on a small surface equals the same drawing on a larger one, cut out: clipping
// loses nothing and adds nothing, whichever edge the shape crosses.
struct ClipCase {
  const char* name;
  // Box corners for the ellipse and the rectangle; the line takes the other diagonal, from (x1,
  // y2) to (x2, y1).
  int x1, y1, x2, y2;
  friend void PrintTo(const ClipCase& c, std::ostream* os) { *os << c.name; }
};

class ClipTest : public ::testing::TestWithParam<ClipCase> {};

TEST_P(ClipTest, SmallSurfaceShowsTheCutOfALargeOne) {
  constexpr int kSize = 12;
  // Must exceed the furthest reach of a case, ring included. The cases reach from -8 to 19, which
  // becomes 12 to 39 on the large surface of 52 pixels, so nothing is clipped there. A case
  // reaching beyond the margin would compare two clipped drawings.
  constexpr int kMargin = 20;
  const ClipCase& c = GetParam();
  for (int penWidth : {1, 2}) {
    DrawingSurface small = Fixture(kSize, penWidth, BrushStyle::Solid);
    DrawingSurface large = Fixture(kSize + 2 * kMargin, penWidth, BrushStyle::Solid);
    auto draw = [&](DrawingSurface& s, int d) {
      s.Ellipse(c.x1 + d, c.y1 + d, c.x2 + d, c.y2 + d);
      s.SetPenColour(kLime);
      // One column narrower on either side than the ellipse, so the ellipse's outermost columns
      // stay visible beside the filled rectangle at both pen widths.
      s.Rectangle(c.x1 + d + 1, c.y1 + d, c.x2 + d - 1, c.y2 + d);
      s.SetPenColour(kYellow);
      s.MoveTo(c.x1 + d, c.y2 + d);
      s.LineTo(c.x2 + d, c.y1 + d);
      s.SetPenColour(kPen);
    };
    draw(small, 0);
    draw(large, kMargin);
    for (int y = 0; y < kSize; ++y) {
      for (int x = 0; x < kSize; ++x) {
        // Stops at the first differing pixel, which is enough to locate the fault and avoids a
        // message for each of the 144.
        ASSERT_EQ(small.PixelAt(x, y), large.PixelAt(x + kMargin, y + kMargin))
            << c.name << " width " << penWidth << " at " << x << "," << y;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Edges, ClipTest,
    ::testing::Values(ClipCase{"Left", -6, 2, 5, 9}, ClipCase{"Top", 3, -7, 9, 4},
                      ClipCase{"Right", 8, 1, 17, 10}, ClipCase{"Bottom", 2, 9, 10, 19},
                      ClipCase{"AllAround", -5, -4, 16, 18}, ClipCase{"Outside", 14, 14, 18, 18}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

// The box sides are 2^32 - 1 long, which does not fit an int, so extents and centres have to be
// computed in a wider type.
TEST(DrawingSurfaceTest, HugeCoordinatesClipWithoutOverflow) {
  DrawingSurface s = Fixture(8, 2, BrushStyle::Solid);
  // The whole int32 range: outline outside, the surface all brush.
  s.Rectangle(INT_MIN, INT_MIN, INT_MAX, INT_MAX);
  EXPECT_EQ(s.PixelAt(0, 0), kFill);
  EXPECT_EQ(s.PixelAt(7, 7), kFill);
  s.Ellipse(INT_MIN, INT_MIN, INT_MAX, INT_MAX);
  EXPECT_EQ(s.PixelAt(7, 0), kFill);

  // A line across the whole range on row 5, width 2: rows 4 and 5.
  s.SetPenColour(kLime);
  s.MoveTo(INT_MIN, 5);
  s.LineTo(INT_MAX, 5);
  for (int x = 0; x < 8; ++x) {
    EXPECT_EQ(s.PixelAt(x, 4), kLime);
    EXPECT_EQ(s.PixelAt(x, 5), kLime);
    // Row 6 keeps the brush colour because the second row of a width 2 line lies above it, not
    // below.
    EXPECT_EQ(s.PixelAt(x, 6), kFill);
  }

  // Nothing on the surface at all.
  const QImage before = s.image();
  // Empties what the drawings above have collected, so that the check at the end sees only the
  // calls that follow.
  s.TakeDirtyRect();
  s.Ellipse(INT_MAX - 4, INT_MAX - 4, INT_MAX, INT_MAX);
  // A steep line of width 2 adds its neighbour on the -x side, here INT_MIN - 1, which an int
  // cannot hold.
  s.MoveTo(INT_MIN, INT_MIN);
  s.LineTo(INT_MIN + 3, INT_MAX);
  s.SetPixel(INT_MIN, 3, kLime);
  s.TextOut(INT_MAX, INT_MAX, "Erde");
  // Row 0 is on the surface, so this text has to be rejected by its column alone.
  s.TextOut(INT_MIN, 0, "Erde");
  EXPECT_EQ(s.image(), before);
  EXPECT_TRUE(s.TakeDirtyRect().isEmpty());
}

TEST(DrawingSurfaceTest, CircleOfAThousandMillionPixelsBendsByNothingOnTheSurface) {
  // Bottom row of the box is 4; the centre lies far above the surface.
  constexpr int kRadius = 1000000000;
  DrawingSurface s = Fixture(20, 1, BrushStyle::Solid);
  // Ten pixels from the middle the circle rises by only 10²/(2·10⁹), about 0.00000005 of a pixel,
  // so row 4 is outline all the way across. The products in the ellipse's inequality reach W²·H² =
  // 1.6·10³⁷ here, far beyond 64 bits.
  s.Ellipse(10 - kRadius, 5 - 2 * kRadius, 10 + kRadius, 5);
  for (int x = 0; x < 20; ++x) {
    EXPECT_EQ(s.PixelAt(x, 3), kFill) << x;
    EXPECT_EQ(s.PixelAt(x, 4), kPen) << x;
    EXPECT_EQ(s.PixelAt(x, 5), kWhite) << x;
  }
}

// Pen and brush together cover exactly the pixels whose centres lie inside the inscribed
// ellipse, u²·H² + v²·W² ≤ W²·H² in doubled coordinates, for every box up to 40 × 40.
TEST(DrawingSurfaceTest, EllipseRegionIsThePixelCentresInside) {
  for (int w = 1; w <= 40; ++w) {
    for (int h = 1; h <= 40; ++h) {
      // The box starts at 2 and ends at 42 at most, which leaves a margin of at least two pixels
      // on every side where paint outside the ellipse would show.
      DrawingSurface s = Fixture(44, 1, BrushStyle::Solid);
      s.Ellipse(2, 2, 2 + w, 2 + h);
      for (int y = 0; y < 44; ++y) {
        for (int x = 0; x < 44; ++x) {
          // Doubling keeps the arithmetic in integers: a pixel's centre is 2x + 1 and the box's
          // centre is 2 + (2 + w). For a 4 x 4 box, pixel (2,2) has u = v = -3 and 144 + 144 >
          // 256, so it is outside; pixel (3,2) has u = -1 and 16 + 144 ≤ 256, so it is inside.
          const std::int64_t u = 2 * x + 1 - (4 + w);
          const std::int64_t v = 2 * y + 1 - (4 + h);
          const bool inside = u * u * h * h + v * v * w * w <= std::int64_t{w} * w * h * h;
          ASSERT_EQ(s.PixelAt(x, y) != kWhite, inside)
              << w << " x " << h << " at " << x << ", " << y;
        }
      }
    }
  }
}

// The pen is two wide and the brush solid, yet exactly one pixel changes, and in the colour passed
// in.
TEST(DrawingSurfaceTest, SetPixelIgnoresPenAndBrush) {
  DrawingSurface s = Fixture(4, 2, BrushStyle::Solid);
  s.SetPixel(1, 2, kYellow);
  EXPECT_EQ(Picture(s), (std::vector<std::string>{"....", "....", ".?..", "...."}));
  EXPECT_EQ(s.PixelAt(1, 2), kYellow);
}

// A new surface counts as changed all over. TakeDirtyRect hands out the bounding rectangle and
// empties it, so each check covers only the drawing since the one before.
TEST(DrawingSurfaceTest, DirtyRectCollectsWhatChanged) {
  DrawingSurface s(20, 20);
  EXPECT_EQ(s.TakeDirtyRect(), QRect(0, 0, 20, 20));
  EXPECT_TRUE(s.TakeDirtyRect().isEmpty());
  s.SetPixel(3, 4, kRed);
  s.Ellipse(8, 8, 12, 12);
  // The pixel at (3,4) and the ellipse, whose last row and column are 11, join into one rectangle.
  // QRect built from two points includes both corners.
  EXPECT_EQ(s.TakeDirtyRect(), QRect(QPoint(3, 4), QPoint(11, 11)));
  s.SetPenWidth(2);
  s.MoveTo(-5, 15);
  s.LineTo(5, 15);
  // Clipped to the surface: columns -5 to -1 fall away, 4 is the last one painted, and the width 2
  // pen adds row 14.
  EXPECT_EQ(s.TakeDirtyRect(), QRect(QPoint(0, 14), QPoint(4, 15)));
  s.Rectangle(18, 18, 30, 30);
  // The ring begins one pixel outside the box, at 17, and the surface ends at 19.
  EXPECT_EQ(s.TakeDirtyRect(), QRect(QPoint(17, 17), QPoint(19, 19)));
}

TEST(DrawingSurfaceTest, FontPixelSizesAtNinetySixDpi) {
  // Pixels are points · 96 / 72, rounded to the nearest: 8 points give 10.67 and so 11, 10 points
  // give 13.33 and so 13.
  const std::vector<std::pair<int, int>> sizes = {{8, 11},  {10, 13}, {12, 16},
                                                  {14, 19}, {16, 21}, {18, 24}};
  for (const auto& [points, pixels] : sizes) {
    EXPECT_EQ(FontPixelSize(points), pixels) << points;
  }
}

// QRect's bottom() and right() are the last row and column inside, hence the ≤ in both loops. The
// callers pass areas that lie within the surface.
int CountColour(const DrawingSurface& s, Colour c, const QRect& area) {
  int count = 0;
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) {
      count += s.PixelAt(x, y) == c ? 1 : 0;
    }
  }
  return count;
}

// A yellow track on row 10, then text over it at (5, 3) in the 12-point font.
DrawingSurface TrackUnderText(BrushStyle brush) {
  DrawingSurface s(80, 30);
  s.SetPenColour(kYellow);
  s.MoveTo(0, 10);
  // The end point is left out, so going to 80 paints the track up to the last column, 79.
  s.LineTo(80, 10);
  s.SetBrushColour(kNavy);
  // After the colour, as in Fixture, or the clear variant would turn solid.
  s.SetBrushStyle(brush);
  s.SetFontSize(12);
  s.SetFontColour(kOffWhite);
  s.TextOut(5, 3, "MMM");
  return s;
}

TEST(DrawingSurfaceTest, SolidBrushTextHidesTheTrackInItsCell) {
  const DrawingSurface s = TrackUnderText(BrushStyle::Solid);
  // "MMM" is far wider than 20 px; the cell starts at the text position.
  EXPECT_EQ(CountColour(s, kYellow, QRect(5, 10, 20, 1)), 0);
  // Column 4 is just left of the cell and 79 is far to its right, so the track must survive at
  // both.
  EXPECT_EQ(s.PixelAt(4, 10), kYellow);
  EXPECT_EQ(s.PixelAt(79, 10), kYellow);
  EXPECT_EQ(s.PixelAt(5, 3), kNavy);
  EXPECT_EQ(s.PixelAt(4, 3), kWhite);
  EXPECT_EQ(s.PixelAt(5, 2), kWhite);
  // The cell is the line height of a 16-pixel font: more than 16 rows, fewer than 22.
  EXPECT_EQ(s.PixelAt(5, 3 + 16), kNavy);
  EXPECT_EQ(s.PixelAt(5, 3 + 22), kWhite);
  // The glyphs' exact pixels depend on the font in use, so the ink is only bounded from below.
  EXPECT_GT(CountColour(s, kOffWhite, QRect(5, 3, 40, 20)), 30);
}

TEST(DrawingSurfaceTest, ClearBrushTextLeavesTheBackground) {
  const DrawingSurface s = TrackUnderText(BrushStyle::Clear);
  EXPECT_EQ(CountColour(s, kNavy, s.image().rect()), 0);
  // The letters' strokes cross the track and cover some of it, so more than half of the 40 pixels
  // is asked for, not all.
  EXPECT_GT(CountColour(s, kYellow, QRect(5, 10, 40, 1)), 20);
  EXPECT_GT(CountColour(s, kOffWhite, QRect(5, 3, 40, 20)), 30);
}

// Both inks come from the same word, size and position on fresh surfaces, so the weight is the
// only difference between the two counts.
TEST(DrawingSurfaceTest, TextIsCrispAndBoldHasMoreInk) {
  auto ink = [](bool bold) {
    DrawingSurface s(80, 30);
    s.SetFontSize(12);
    s.SetFontColour(kRed);
    s.SetFontBold(bold);
    s.TextOut(2, 2, "Erde");
    // The brush is still the initial white, so the text's cell does not stand out from the
    // background. A blended edge pixel would be neither red nor white, and the sum would fall
    // short of 2400.
    const int red = CountColour(s, kRed, s.image().rect());
    // Not antialiased: the only colours are the font's and the brush's.
    EXPECT_EQ(red + CountColour(s, kWhite, s.image().rect()), 80 * 30);
    return red;
  };
  EXPECT_GT(ink(true), ink(false));
}

}  // namespace
}  // namespace orvask
