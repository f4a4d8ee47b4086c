#pragma once

#include <QFont>
#include <QRect>
#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

// Texts of the drawing surface as rows of ink runs, rendered once per text and font through
// QPainter and then filled in like any other span.

namespace orvask {

// The width of the normal face, in percent (QFont's stretch): the face every text has unless set.
constexpr int kNormalFontStretch = 100;

// "DejaVu Sans" at the pixel size, bold when set, never antialiased. A stretch below 100 takes
// the condensed face ("DejaVu Sans Condensed"), narrowed further by Qt where it is wider than
// asked for.
QFont TextFont(int pixelSize, bool bold, int stretch = kNormalFontStretch);

// A horizontal run of ink pixels, x from .. to inclusive, relative to the text's cell corner.
struct InkRun {
  int y = 0;
  int from = 0;
  int to = 0;
};

struct TextRuns {
  QRect cell;    // advance × line height, at (0, 0)
  QRect extent;  // cell united with the font's ink bounds and the ink, relative to the cell
  std::vector<InkRun> ink;
};

// The pixels QPainter sets when it draws the text without antialiasing with the cell's
// top-left corner at (0, 0). Its glyph rendering does not depend on where in a picture the
// text lands (integer positions), so the runs serve for every position.
TextRuns RenderTextRuns(std::string_view utf8Text, int pixelSize, bool bold,
                        int stretch = kNormalFontStretch);

// RenderTextRuns, remembered. The views draw a few dozen distinct texts again and again;
// the cache starts afresh when it holds kMaxTexts (changing texts such as the replay's speed).
class TextRunCache {
 public:
  static constexpr std::size_t kMaxTexts = 512;
  const TextRuns& Get(std::string_view utf8Text, int pixelSize, bool bold,
                      int stretch = kNormalFontStretch);

 private:
  std::map<std::tuple<int, bool, int, std::string>, TextRuns> texts_;
};

}  // namespace orvask
