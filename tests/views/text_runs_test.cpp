/*
 * Compares text drawn through a DrawingSurface with the same text drawn by QPainter alone, and
 * checks the font choice, the cache and the dirty rectangle behind it. In the main test each
 * TextCase goes down both paths from the same Background picture, and the two images must be equal
 * in every pixel. The remaining tests cover what that comparison does not show: which area is
 * reported as changed, which font face is picked for a stretch, and what the cache returns once it
 * has been overfilled.
 */
#include "views/text_runs.hpp"

#include <gtest/gtest.h>

#include <ostream>

#include <QFontMetrics>
#include <QPainter>
#include <QRawFont>
#include <string>

#include "views/drawing_surface.hpp"

namespace orvask {
namespace {

using namespace palette;

// Background stores four times the coordinate in one colour byte, so the size may not exceed 64;
// at 60 the largest value is 59 * 4 = 236.
constexpr int kSize = 60;

// A background on which untouched pixels and ink cannot be confused.
QImage Background() {
  // Red stays 0, green holds the column and blue the row, so pixel (10, 5) is (0, 40, 20). The
  // yellow ink has red 0xF0 and therefore differs from every background pixel.
  QImage picture(kSize, kSize, QImage::Format_RGB32);
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x)
      picture.setPixel(x, y, 0xFF000000u | static_cast<QRgb>(x * 4 << 8 | y * 4));
  return picture;
}

// The text drawn straight onto the picture with QPainter, the brush filling the cell first.
QImage DirectText(QImage picture, int x, int y, const std::string& text, int pixelSize, bool bold,
                  int stretch, bool solidBrush) {
  const QFont font = TextFont(pixelSize, bold, stretch);
  const QString q = QString::fromStdString(text);
  // Measured against the picture itself, so that the metrics follow the resolution of the device
  // being painted.
  const QFontMetrics metrics(font, &picture);
  QPainter painter(&picture);
  if (solidBrush)
    painter.fillRect(QRect(x, y, metrics.horizontalAdvance(q), metrics.height()),
                     QColor(0, 0, 0x40));
  // Without antialiasing a pixel is either full pen colour or untouched, which makes an exact
  // image comparison possible.
  painter.setRenderHint(QPainter::TextAntialiasing, false);
  painter.setFont(font);
  painter.setPen(QColor(0xF0, 0xF0, 0));
  // QPainter places text by its baseline, while x and y name the cell's top left corner; adding
  // the ascent converts one into the other.
  painter.drawText(QPoint(x, y + metrics.ascent()), q);
  return picture;
}

struct TextCase {
  // Serves as the test's name suffix too, so it must be unique in the table and made of letters,
  // digits or underscores.
  const char* name;
  std::string text;
  int points;
  bool bold;
  int stretch = kNormalFontStretch;
  friend void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }
};

class TextRunsTest : public testing::TestWithParam<TextCase> {};

// The runs put exactly QPainter's pixels everywhere, including texts cut by every edge.
TEST_P(TextRunsTest, MatchQPainterAtEveryPosition) {
  const TextCase& c = GetParam();
  const QImage background = Background();
  // One position inside, one across each of the four edges, two across opposite corners, and one
  // close to the left edge. Negative values cut the start of the text, as -6 hides its first six
  // columns.
  const int positions[][2] = {{7, 9},
                              {-6, 12},
                              {12, -8},
                              {kSize - 9, 20},
                              {15, kSize - 7},
                              {-4, -5},
                              {kSize - 5, kSize - 4},
                              {1, 30}};
  for (const bool solid : {true, false}) {
    for (const auto& [x, y] : positions) {
      // A new surface each time, so no ink from an earlier position can hide a missing pixel.
      DrawingSurface s(background);
      s.SetFontSize(c.points);
      s.SetFontBold(c.bold);
      s.SetFontStretch(c.stretch);
      s.SetFontColour(kYellow);
      s.SetBrushColour(kNavy);
      if (!solid)
        s.SetBrushStyle(BrushStyle::Clear);
      s.TextOut(x, y, c.text);
      s.TextOut(x, y, c.text);  // the second time from the cache
      EXPECT_EQ(s.image(), DirectText(background, x, y, c.text, FontPixelSize(c.points), c.bold,
                                      c.stretch, solid))
          << c.text << " at " << x << ", " << y << (solid ? " solid" : " clear");
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, TextRunsTest,
    testing::Values(TextCase{"DayNumber", "1", 16, true}, TextCase{"DayCaption", ".Tag", 16, true},
                    TextCase{"HourLabel", "66", 12, false}, TextCase{"ScaleLabel", "-5", 12, false},
                    TextCase{"Umlauts", "Größe der Erde", 10, false},
                    TextCase{"SmallFont", "Equlibrium", 8, false},
                    TextCase{"SpeedCaption", "V [km/s] = ", 18, true},
                    TextCase{"Speed", "10,888", 18, true},
                    TextCase{"SpeedCaptionNarrow", "V [km/s] = ", 18, true, 80},
                    TextCase{"UmlautsCondensed", "Größe der Erde", 10, false, 87}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

// Combining marks set ink beyond the font's bounds; every pixel a text sets must still lie in
// the dirty rectangle, which the window repaints.
TEST(TextOut, DirtyRectangleCoversInkBeyondTheFontsBounds) {
  for (const char* text : {"a\u20DD", "A\u030A\u030A", "i\u0302\u0302\u0302\u0302"}) {
    DrawingSurface s(60, 60);
    s.SetBrushStyle(BrushStyle::Clear);
    s.SetFontSize(12);
    // Taking the rectangle also resets it, so the next call reports just what TextOut touched.
    s.TakeDirtyRect();
    const QImage before = s.image().copy();
    s.TextOut(20, 20, text);
    const QRect dirty = s.TakeDirtyRect();
    int changed = 0;
    for (int y = 0; y < 60; ++y) {
      for (int x = 0; x < 60; ++x) {
        if (s.image().pixel(x, y) == before.pixel(x, y))
          continue;
        ++changed;
        EXPECT_TRUE(dirty.contains(x, y)) << text << " at " << x << ", " << y;
      }
    }
    // Without any ink the containment check above would never run and the test would pass for
    // nothing.
    EXPECT_GT(changed, 0) << text;
  }
}

// A stretch below the normal width takes the condensed face (fonts-dejavu-extra), the normal
// width the regular one.
TEST(TextFont, StretchChoosesTheFace) {
  struct Case {
    bool bold;
    int stretch;
    const char* style;
  };
  for (const Case& c :
       {Case{true, kNormalFontStretch, "Bold"}, Case{false, kNormalFontStretch, "Book"},
        Case{true, 80, "Condensed Bold"}, Case{false, 87, "Condensed"}}) {
    // QFont holds only a request, and Qt silently substitutes another font when it finds no match;
    // QRawFont reveals the face really chosen.
    const QRawFont face = QRawFont::fromFont(TextFont(24, c.bold, c.stretch));
    EXPECT_EQ(face.familyName().toStdString(), "DejaVu Sans") << c.stretch;
    EXPECT_EQ(face.styleName().toStdString(), c.style) << c.stretch;
  }
}

TEST(TextRunCache, StartsAfreshWhenFullAndStaysRight) {
  TextRunCache cache;
  // Rendered without the cache, as the reference for the entry fetched later.
  const TextRuns first = RenderTextRuns("t0", 16, false);
  // The bound is inclusive, so kMaxTexts + 1 different texts go in, one more than the limit, with
  // "t0" as the oldest.
  for (std::size_t i = 0; i <= TextRunCache::kMaxTexts; ++i)
    cache.Get("t" + std::to_string(i), 16, false);
  // A reference into the cache, so the checks on it come before the next Get, which may change the
  // entries.
  const TextRuns& again = cache.Get("t0", 16, false);
  EXPECT_EQ(again.cell, first.cell);
  ASSERT_EQ(again.ink.size(), first.ink.size());
  EXPECT_FALSE(again.ink.empty());
  // Keyed by size, weight and stretch as well as by text.
  EXPECT_GT(cache.Get("t0", 16, true).cell.width(), first.cell.width());
  EXPECT_LT(cache.Get("t0", 16, false, 80).cell.width(), first.cell.width());
  EXPECT_LT(cache.Get("t0", 8, false).cell.height(), first.cell.height());
}

}  // namespace
}  // namespace orvask
