#include "views/sweep_map.hpp"

#include <QFontMetrics>
#include <QString>
#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "run/number_text.hpp"
#include "run/start_parameters.hpp"
#include "sweep/map_subtitle.hpp"
#include "views/text_runs.hpp"

namespace orvask {
namespace {

// The window's default start values.
constexpr auto kDefaultSpeed = static_cast<double>(RuleOf(Field::StartGeschw).initial);
constexpr auto kDefaultAngle = static_cast<double>(RuleOf(Field::StartWinkel).initial);

constexpr int kSubtitleLine = 18;  // px from one line of the subtitle to the next

constexpr Colour kFreeReturn = 0x1A9850;
constexpr Colour kFreeReturnInFront = 0x91CF60;  // a free return whose pass went before the Moon
constexpr Colour kSteepReturn = 0xF46D43;
constexpr Colour kHighReturn = 0xFEE08B;
constexpr Colour kNoLunarPass = 0xB8CCE4;
constexpr Colour kNoReturn = 0x4575B4;
constexpr Colour kMoonImpact = 0x8C8C8C;
constexpr Colour kFault = 0xE8175D;
constexpr Colour kEarthImpact = 0x8C510A;  // on the figure maps, whatever the class
constexpr Colour kNoFigure = 0xFFFFFF;
constexpr Colour kInk = 0x202020;
constexpr Colour kFrame = 0x606060;

constexpr std::array<Colour, kOutcomeClasses> kOutcomeColours{
    kFreeReturn, kSteepReturn, kHighReturn, kMoonImpact, kNoLunarPass, kNoReturn, kFault};
constexpr std::array<const char*, kOutcomeClasses> kOutcomeCaptions{
    "freie Rückkehr",
    "zu steile Rückkehr",
    "zu hohe Rückkehr",
    "Mondeinschlag",
    "kein Mondvorbeiflug",
    "keine Rückkehr",
    "Rechnung abgebrochen (Gleitkommafehler)"};
constexpr const char* kFreeReturnAround = "freie Rückkehr um den Mond";
constexpr const char* kFreeReturnInFrontCaption = "freie Rückkehr vor dem Mond";

// A perceptually uniform scale from dark violet over blue and green to yellow, at tenths.
constexpr std::array<Colour, 11> kScale{0x440154, 0x482475, 0x414487, 0x355F8D, 0x2A788E, 0x21918C,
                                        0x22A884, 0x44BF70, 0x7AD151, 0xBDDF26, 0xFDE725};

// The figures the logarithmic scale spans at most; beyond, a figure takes the scale's end. A
// run's figures lie far inside (below 10^22 km), and the scale, its colour bar and its ticks
// stay finite and few for any figure.
constexpr double kScaleLowest = 1e-30;
constexpr double kScaleHighest = 1e30;

Colour ScaleColour(double t) {
  t = (t >= 0 ? std::min(t, 1.0) : 0.0) * static_cast<double>(kScale.size() - 1);  // NaN to 0
  const auto i = std::min(static_cast<std::size_t>(t), kScale.size() - 2);
  const double f = t - static_cast<double>(i);
  Colour c = 0;
  for (const int shift : {16, 8, 0}) {
    const double a = static_cast<double>((kScale[i] >> shift) & 0xFF);
    const double b = static_cast<double>((kScale[i + 1] >> shift) & 0xFF);
    c |= static_cast<Colour>(std::lround(a + (b - a) * f)) << shift;
  }
  return c;
}

struct MapText {
  const char* title;
  const char* unit;
};

MapText TextOf(SweepMapKind kind) {
  switch (kind) {
    case SweepMapKind::Moon:
      return {"Engster Abstand vom Mondmittelpunkt", "km"};
    case SweepMapKind::Return:
      return {"Erdabstand im Perigäum nach dem Mond", "km"};
    case SweepMapKind::Final:
      return {"Erdabstand am Ende der Flugdauer", "Erdradien"};
    case SweepMapKind::Perigee:
      return {"Perigäumshöhe nach dem Mondvorbeiflug", "km Höhe"};
    case SweepMapKind::Outcome:
      break;
  }
  return {"Ergebnis der Flüge", ""};
}

// German number text: ',' as decimal separator.
std::string German(double v, int decimals) {
  std::string t = FormatFixed(v, decimals, ",");
  return t;
}

// Text on the picture as it is, without a cell background.
void Text(DrawingSurface& s, int x, int y, const std::string& text) {
  s.SetBrushStyle(BrushStyle::Clear);
  s.TextOut(x, y, text);
}

int TextWidth(DrawingSurface& s, const std::string& text) {
  return RenderTextRuns(text, FontPixelSize(s.fontSize()), s.fontBold(), s.fontStretch())
      .cell.width();
}

int TextHeight(DrawingSurface& s) {
  return RenderTextRuns("Ag", FontPixelSize(s.fontSize()), s.fontBold(), s.fontStretch())
      .cell.height();
}

void FilledBox(DrawingSurface& s, int x1, int y1, int x2, int y2, Colour c) {
  s.SetPenColour(c);
  s.SetBrushColour(c);
  s.Rectangle(x1, y1, x2, y2);
}

void Line(DrawingSurface& s, int x1, int y1, int x2, int y2) {
  s.MoveTo(x1, y1);
  s.LineTo(x2, y2);
  s.SetPixel(x2, y2, s.penColour());
}

// Tick spacing of 1, 2 or 5 times a power of ten giving about five to ten ticks over `span`.
double TickStep(double span) {
  const double raw = span / 7;
  const double power = std::pow(10.0, std::floor(std::log10(raw)));
  for (const double m : {1.0, 2.0, 5.0, 10.0}) {
    if (m * power >= raw)
      return m * power;
  }
  return 10 * power;
}

int Decimals(double step) {
  int d = 0;
  while (d < 6 && std::fabs(step * std::pow(10.0, d) - std::round(step * std::pow(10.0, d))) > 1e-6)
    ++d;
  return d;
}

// Pixel mapping of one axis: value v of the grid's axis to the pixel across the cells.
struct AxisMap {
  double first = 0;
  double step = 1;
  std::int64_t count = 1;
  int from = 0;                     // pixel of the first cell's outer edge
  int to = 0;                       // pixel of the last cell's outer edge
  int Edge(std::int64_t i) const {  // edge before cell i
    return from + static_cast<int>((static_cast<std::int64_t>(to - from) * i) / count);
  }
  double Pixel(double v) const {
    const double cell = (v - first) / step + 0.5;
    return from + (to - from) * cell / static_cast<double>(count);
  }
  double Low() const { return first - step / 2; }
  double High() const { return first + step * (static_cast<double>(count) - 0.5); }
};

AxisMap MapOf(const GridAxis& a, int from, int to) {
  return {static_cast<double>(a.Value(0)),
          static_cast<double>(a.count > 1 ? a.Value(1) - a.Value(0)
                                          : static_cast<long double>(std::pow(10.0, -a.decimals))),
          a.count, from, to};
}

void DrawAxes(DrawingSurface& s, const SweepMapLayout& L, const AxisMap& x, const AxisMap& y) {
  s.SetFontColour(kInk);
  s.SetFontSize(10);
  s.SetFontBold(false);
  s.SetPenColour(kInk);
  s.SetPenWidth(1);
  const int h = TextHeight(s);
  for (const bool horizontal : {true, false}) {
    const AxisMap& a = horizontal ? x : y;
    // The range's step, or a coarser one of 1, 2 and 5 times a power of ten where the numbers
    // would crowd the axis.
    double step = TickStep(a.High() - a.Low());
    for (int coarser = 0; coarser < 6; ++coarser) {
      const double pixels = std::fabs(a.Pixel(a.Low() + step) - a.Pixel(a.Low()));
      const int room = horizontal ? TextWidth(s, German(a.High(), Decimals(step))) + 12 : h + 4;
      if (pixels >= room)
        break;
      const double mantissa = step / std::pow(10.0, std::floor(std::log10(step) + 1e-9));
      step *= mantissa < 1.5 || mantissa > 4 ? 2 : 2.5;
    }
    const int decimals = Decimals(step);
    for (double v = std::ceil(a.Low() / step - 1e-9) * step; v <= a.High() + 1e-9 * step;
         v += step) {
      const int p = static_cast<int>(std::lround(a.Pixel(v)));
      const std::string label = German(v, decimals);
      if (horizontal) {
        Line(s, p, L.plotBottom, p, L.plotBottom + 6);
        Text(s, p - TextWidth(s, label) / 2, L.plotBottom + 8, label);
      } else {
        Line(s, L.plotLeft - 6, p, L.plotLeft - 1, p);
        Text(s, L.plotLeft - 9 - TextWidth(s, label), p - h / 2, label);
      }
    }
  }
  s.SetFontSize(11);
  s.SetFontBold(true);
  const std::string xCaption = "Startgeschwindigkeit (km/s)";
  Text(s, (L.plotLeft + L.plotRight - TextWidth(s, xCaption)) / 2, L.plotBottom + 32, xCaption);
  Text(s, 12, L.plotTop - 28, "Startwinkel (Grad)");
  s.SetFontBold(false);
  s.SetBrushStyle(BrushStyle::Clear);
  s.SetPenColour(kFrame);
  s.Rectangle(L.plotLeft - 1, L.plotTop - 1, L.plotRight + 1, L.plotBottom + 1);
}

// A swatch and its caption; returns the next line's y.
int LegendEntry(DrawingSurface& s, const SweepMapLayout& L, int y, Colour c,
                const std::string& caption) {
  FilledBox(s, L.barLeft, y, L.barLeft + 18, y + 14, c);
  s.SetBrushStyle(BrushStyle::Clear);
  s.SetPenColour(kFrame);
  s.Rectangle(L.barLeft, y, L.barLeft + 18, y + 14);
  // A caption of two lines ('\n' between them) takes a line more.
  const std::size_t newline = caption.find('\n');
  Text(s, L.barLeft + 26, y - 1, caption.substr(0, newline));
  if (newline == std::string::npos)
    return y + 22;
  Text(s, L.barLeft + 26, y + 15, caption.substr(newline + 1));
  return y + 38;
}

// The legend's caption of a fault: what happened, then the fault's name below.
std::string FaultCaption(std::int64_t count) {
  return "Rechnung abgebrochen (" + FormatInteger(count) + ")\n(Gleitkommafehler)";
}

// The colour bar of a logarithmic scale from lo to hi; `band`, when given, marked beside it.
void DrawColourBar(DrawingSurface& s, const SweepMapLayout& L, double lo, double hi,
                   const char* unit, const std::optional<Corridor>& band) {
  const double span = std::log(hi / lo);
  for (int y = L.barTop; y < L.barBottom; ++y) {
    const double t = 1 - (y - L.barTop + 0.5) / (L.barBottom - L.barTop);
    FilledBox(s, L.barLeft, y, L.barRight, y + 1, ScaleColour(t));
  }
  s.SetBrushStyle(BrushStyle::Clear);
  s.SetPenColour(kFrame);
  s.Rectangle(L.barLeft - 1, L.barTop - 1, L.barRight + 1, L.barBottom + 1);
  s.SetFontSize(10);
  s.SetFontColour(kInk);
  s.SetPenColour(kInk);
  const int h = TextHeight(s);
  // 1, 2 and 5 times the powers of ten inside the range; only the powers when those crowd.
  std::vector<double> ticks;
  for (const std::vector<double>& mantissas :
       {std::vector<double>{1, 2, 3, 4, 5, 6, 7, 8, 9}, std::vector<double>{1, 2, 5},
        std::vector<double>{1}}) {
    ticks.clear();
    for (double power = std::pow(10.0, std::floor(std::log10(lo))); power <= hi; power *= 10) {
      for (const double m : mantissas) {
        if (m * power >= lo * (1 - 1e-9) && m * power <= hi * (1 + 1e-9))
          ticks.push_back(m * power);
      }
    }
    if (ticks.size() <= 10 && (ticks.size() >= 3 || mantissas.size() == 9))
      break;
  }
  // Every tick marked; the powers of ten numbered first, the others where their numbers find
  // room, so that no number covers another on a short bar.
  std::vector<QRect> numbered;
  for (const bool powers : {true, false}) {
    for (const double v : ticks) {
      const double mantissa = v / std::pow(10.0, std::floor(std::log10(v) + 1e-9));
      if ((std::fabs(mantissa - 1) < 1e-6) != powers)
        continue;
      const int y =
          L.barBottom -
          static_cast<int>(std::lround((L.barBottom - L.barTop) * std::log(v / lo) / span));
      Line(s, L.barRight + 1, y, L.barRight + 6, y);
      const std::string number = German(v, v < 10 ? 1 : 0);
      const QRect box = s.TextBox(number).translated(L.barRight + 10, y - h / 2);
      if (std::any_of(numbered.begin(), numbered.end(),
                      [&](const QRect& b) { return b.intersects(box); }))
        continue;
      numbered.push_back(box);
      Text(s, L.barRight + 10, y - h / 2, number);
    }
  }
  s.SetFontBold(true);
  s.SetFontSize(11);
  Text(s, L.barLeft, L.barTop - 28, unit);
  s.SetFontBold(false);
  s.SetFontSize(10);
  if (band) {
    // The corridor as a black bracket left of the bar, cut to the scale.
    const auto at = [&](double v) {
      v = std::clamp(v, lo, hi);
      return L.barBottom -
             static_cast<int>(std::lround((L.barBottom - L.barTop) * std::log(v / lo) / span));
    };
    const int top = at(static_cast<double>(band->high));
    const int bottom = std::max(at(static_cast<double>(band->low)), top + 2);
    s.SetPenColour(kInk);
    s.SetPenWidth(1);
    FilledBox(s, L.barLeft - 8, top, L.barLeft - 4, bottom, kInk);
    FilledBox(s, L.barLeft, top, L.barRight, top + 1, kInk);
    FilledBox(s, L.barLeft, bottom - 1, L.barRight, bottom, kInk);
  }
}

}  // namespace

SweepMapLayout SweepMapLayoutFor(int width, int height) {
  SweepMapLayout l;
  const SweepMapLayout cli;
  l.width = width;
  l.height = height;
  l.plotBottom = height - (cli.height - cli.plotBottom);
  l.barLeft = width - (cli.width - cli.barLeft);
  l.barRight = l.barLeft + (cli.barRight - cli.barLeft);
  l.plotRight = l.barLeft - (cli.barLeft - cli.plotRight);
  // Room below the bar for the legend of the continuous maps.
  l.barBottom = std::min(cli.barBottom, height - 230);
  return l;
}

namespace {

// A figure on the colour scale: of a run that has one, positive, neither impact nor fault; on
// the perigee map, whose figure follows the lunar pass, of a run that had one.
std::optional<double> ScaledFigure(const SweepMapEntry& r, SweepMapKind kind) {
  if (r.outcome == OutcomeClass::MoonImpact || r.outcome == OutcomeClass::Fault ||
      IntoEarth(r, kind) ||
      (kind == SweepMapKind::Perigee && r.outcome == OutcomeClass::NoLunarPass))
    return std::nullopt;
  const std::optional<double> v = r.Figure();
  if (v && *v > 0 && std::isfinite(*v))
    return std::clamp(*v, kScaleLowest, kScaleHighest);
  return std::nullopt;
}

// The colour scale's range over the scaled figures (on the perigee map with the corridor),
// widened when they are (nearly) all equal.
struct FigureRange {
  double lo = 0;
  double hi = 0;
  bool any = false;
};

FigureRange RangeOf(const SweepMapEntries& table, SweepMapKind kind) {
  double lo = 0;
  double hi = 0;
  bool anyFigure = false;
  for (const SweepMapEntry& r : table.entries) {
    if (const std::optional<double> v = ScaledFigure(r, kind)) {
      lo = anyFigure ? std::min(lo, *v) : *v;
      hi = anyFigure ? std::max(hi, *v) : *v;
      anyFigure = true;
    }
  }
  if (anyFigure && kind == SweepMapKind::Perigee) {  // the scale holds the corridor
    lo = std::min(lo, std::max(static_cast<double>(table.corridor.low), 1.0));
    hi = std::max(hi, static_cast<double>(table.corridor.high));
  }
  if (anyFigure && hi <= lo * 1.01) {
    lo /= 1.1;
    hi *= 1.1;
  }
  return {lo, hi, anyFigure};
}

// What the cells showed, for the legend.
struct CellCounts {
  bool anyWithoutFigure = false;  // a scaled run without its figure
};

// Every run's cell in its class colour or, on the figure maps, its figure's colour.
CellCounts DrawCells(DrawingSurface& s, const SweepMapEntries& table, SweepMapKind kind,
                     const FigureRange& range, const AxisMap& x, const AxisMap& y) {
  const SweepGrid& grid = table.header.grid;
  const double lo = range.lo;
  const double hi = range.hi;
  CellCounts cells;
  std::int64_t index = 0;
  for (const SweepMapEntry& r : table.entries) {
    Colour c = kOutcomeColours[static_cast<std::size_t>(r.outcome)];
    if (r.outcome == OutcomeClass::FreeReturn && r.nearSide)
      c = kFreeReturnInFront;
    if (kind != SweepMapKind::Outcome && r.outcome != OutcomeClass::MoonImpact &&
        r.outcome != OutcomeClass::Fault) {
      const std::optional<double> v = ScaledFigure(r, kind);
      if (IntoEarth(r, kind)) {
        c = kEarthImpact;
      } else {
        cells.anyWithoutFigure = cells.anyWithoutFigure || !v;
        c = v ? ScaleColour(std::log(*v / lo) / std::log(hi / lo)) : kNoFigure;
      }
    }
    const auto [i, j] = grid.CellOf(index++);
    FilledBox(s, x.Edge(i), y.Edge(j + 1), x.Edge(i + 1), y.Edge(j), c);
  }
  return cells;
}

// The border of the free returns, on the figure maps.
void DrawFreeReturnBorder(DrawingSurface& s, const SweepMapEntries& table, const AxisMap& x,
                          const AxisMap& y) {
  const SweepGrid& grid = table.header.grid;
  s.SetPenColour(palette::kWhite);
  s.SetPenWidth(1);
  const auto free = [&](std::int64_t i, std::int64_t j) {
    if (i < 0 || j < 0 || i >= grid.speed.count || j >= grid.angle.count)
      return false;
    return table.entries[static_cast<std::size_t>(grid.IndexOf({i, j}))].outcome ==
           OutcomeClass::FreeReturn;
  };
  for (std::int64_t i = 0; i < grid.speed.count; ++i) {
    for (std::int64_t j = 0; j < grid.angle.count; ++j) {
      if (!free(i, j))
        continue;
      const int l = x.Edge(i), r = x.Edge(i + 1) - 1, b = y.Edge(j) - 1, t = y.Edge(j + 1);
      if (!free(i - 1, j))
        Line(s, l, t, l, b);
      if (!free(i + 1, j))
        Line(s, r, t, r, b);
      if (!free(i, j - 1))
        Line(s, l, b, r, b);
      if (!free(i, j + 1))
        Line(s, l, t, r, t);
    }
  }
}

// The default start values: a ring with a cross where they lie on the plot; whether they do.
bool DrawDefaultMarker(DrawingSurface& s, const SweepMapLayout& L, const AxisMap& x,
                       const AxisMap& y) {
  const double mx = x.Pixel(kDefaultSpeed);
  const double my = y.Pixel(kDefaultAngle);
  const bool inside =
      mx >= L.plotLeft && mx <= L.plotRight && my >= L.plotTop && my <= L.plotBottom;
  if (inside) {
    const Pixel c{static_cast<std::int32_t>(std::lround(mx)),
                  static_cast<std::int32_t>(std::lround(my))};
    s.SetBrushStyle(BrushStyle::Clear);
    s.SetPenWidth(4);
    s.SetPenColour(palette::kWhite);
    Circle(s, c, 9);
    s.SetPenWidth(2);
    s.SetPenColour(palette::kBlack);
    Circle(s, c, 9);
    Line(s, c.x - 4, c.y, c.x + 4, c.y);
    Line(s, c.x, c.y - 4, c.x, c.y + 4);
    s.SetPenWidth(1);
  }
  return inside;
}

// Title, and what the runs share.
// The subtitle's lines on a map `width` pixels wide: a line that would run beyond it is broken
// after the " · " nearest the edge.
std::vector<std::string> SubtitleLines(const std::string& subtitle, int width) {
  const QFontMetrics metrics(TextFont(FontPixelSize(10), false));
  const auto fits = [&](const std::string& text) {
    return 12 + metrics.horizontalAdvance(QString::fromStdString(text)) <= width - 12;
  };
  const std::string dot = " · ";
  std::vector<std::string> lines;
  for (std::size_t at = 0; at <= subtitle.size();) {
    const std::size_t end = std::min(subtitle.find('\n', at), subtitle.size());
    std::string rest = subtitle.substr(at, end - at);
    while (!fits(rest)) {
      std::size_t cut = std::string::npos;
      for (std::size_t d = rest.find(dot); d != std::string::npos; d = rest.find(dot, d + 1)) {
        if (!fits(rest.substr(0, d)))
          break;
        cut = d;
      }
      if (cut == std::string::npos)
        break;  // no place to break it: one line however long
      lines.push_back(rest.substr(0, cut));
      rest = rest.substr(cut + dot.size());
    }
    lines.push_back(rest);
    at = end + 1;
  }
  return lines;
}

// The style's subtitle, or the whole grid's flights and the options they share.
std::string SubtitleOf(const SweepMapEntries& table, const SweepMapStyle& style) {
  if (style.subtitle)
    return *style.subtitle;
  const SweepGrid& grid = table.header.grid;
  return MapSubtitle(grid.size(), grid.size(), grid, 0, table.header.fixedOptions);
}

void DrawTitle(DrawingSurface& s, const SweepMapEntries& table, SweepMapKind kind,
               const SweepMapStyle& style) {
  s.SetFontColour(kInk);
  s.SetFontSize(13);
  s.SetFontBold(true);
  Text(s, 12, 10, TextOf(kind).title);
  s.SetFontBold(false);
  s.SetFontSize(10);
  // A line each, 18 pixels apart.
  const std::vector<std::string> lines =
      SubtitleLines(SubtitleOf(table, style), style.layout.width);
  for (std::size_t k = 0; k < lines.size(); ++k)
    Text(s, 12, 34 + kSubtitleLine * static_cast<int>(k), lines[k]);
}

// Colour bar or class legend, then the colours every map shares and the default values.
void DrawLegend(DrawingSurface& s, const SweepMapEntries& table, SweepMapKind kind,
                const SweepMapStyle& style, const MapCounts& all, const FigureRange& range,
                const CellCounts& cells, bool inside) {
  const SweepMapLayout& L = style.layout;
  const std::array<std::int64_t, kOutcomeClasses>& counts = all.classes;
  const auto listed = [&](std::size_t c) { return !style.omitEmptyClasses || counts[c] > 0; };

  // Colour bar or class legend, then the colours every map shares.
  int legendY = L.barTop;
  if (kind == SweepMapKind::Outcome) {
    s.SetFontSize(11);
    s.SetFontBold(true);
    Text(s, L.barLeft, L.barTop - 28, "Ergebnis");
    s.SetFontBold(false);
    s.SetFontSize(10);
    for (std::size_t c = 0; c < kOutcomeClasses; ++c) {
      if (!listed(c))
        continue;
      if (c == static_cast<std::size_t>(OutcomeClass::Fault)) {
        legendY = LegendEntry(s, L, legendY, kOutcomeColours[c], FaultCaption(counts[c]));
        continue;
      }
      if (c == static_cast<std::size_t>(OutcomeClass::FreeReturn)) {
        // Round the far side and in front of the Moon apart: both are free returns.
        const std::int64_t inFront = all.freeReturnsInFront;
        if (!style.omitEmptyClasses || counts[c] > inFront) {
          legendY = LegendEntry(
              s, L, legendY, kFreeReturn,
              std::string(kFreeReturnAround) + " (" + FormatInteger(counts[c] - inFront) + ")");
        }
        if (!style.omitEmptyClasses || inFront > 0) {
          legendY = LegendEntry(
              s, L, legendY, kFreeReturnInFront,
              std::string(kFreeReturnInFrontCaption) + " (" + FormatInteger(inFront) + ")");
        }
        continue;
      }
      legendY =
          LegendEntry(s, L, legendY, kOutcomeColours[c],
                      std::string(kOutcomeCaptions[c]) + " (" + FormatInteger(counts[c]) + ")");
    }
    legendY += 10;
  } else {
    if (range.any)
      DrawColourBar(s, L, range.lo, range.hi, TextOf(kind).unit,
                    kind == SweepMapKind::Perigee ? std::optional(table.corridor) : std::nullopt);
    legendY = L.barBottom + 24;
    const auto k = [](OutcomeClass c) { return static_cast<std::size_t>(c); };
    if (listed(k(OutcomeClass::MoonImpact))) {
      legendY =
          LegendEntry(s, L, legendY, kMoonImpact,
                      "Mondeinschlag (" + FormatInteger(counts[k(OutcomeClass::MoonImpact)]) + ")");
    }
    if ((!style.omitEmptyClasses && kind != SweepMapKind::Moon) || all.intoEarth > 0) {
      legendY = LegendEntry(s, L, legendY, kEarthImpact,
                            "Erdeinschlag (" + FormatInteger(all.intoEarth) + ")");
    }
    if (listed(k(OutcomeClass::Fault))) {
      legendY = LegendEntry(s, L, legendY, kFault, FaultCaption(counts[k(OutcomeClass::Fault)]));
    }
    if (kind == SweepMapKind::Perigee) {
      const auto km = [](long double v) {
        return German(static_cast<double>(v), v == std::round(v) ? 0 : 1);
      };
      FilledBox(s, L.barLeft + 7, legendY, L.barLeft + 11, legendY + 14, kInk);
      Text(s, L.barLeft + 26, legendY - 1,
           "Korridor " + km(table.corridor.low) + " bis " + km(table.corridor.high) + " km");
      legendY += 22;
    }
    if (cells.anyWithoutFigure)
      legendY = LegendEntry(s, L, legendY, kNoFigure, "kein Wert");
    s.SetPenColour(palette::kWhite);
    FilledBox(s, L.barLeft, legendY, L.barLeft + 18, legendY + 14, 0x404040);
    s.SetPenColour(palette::kWhite);
    Line(s, L.barLeft + 3, legendY + 3, L.barLeft + 14, legendY + 3);
    Line(s, L.barLeft + 3, legendY + 3, L.barLeft + 3, legendY + 10);
    Text(s, L.barLeft + 26, legendY - 1,
         "Rand der freien Rückkehr (" +
             FormatInteger(counts[static_cast<std::size_t>(OutcomeClass::FreeReturn)]) + ")");
    legendY += 32;
  }
  s.SetBrushStyle(BrushStyle::Clear);
  s.SetPenWidth(2);
  s.SetPenColour(palette::kBlack);
  Circle(s, {L.barLeft + 9, legendY + 7}, 7);
  s.SetPenWidth(1);
  Text(s, L.barLeft + 26, legendY - 1, inside ? "Standardwerte" : "Standardwerte (außerhalb)");
  Text(s, L.barLeft + 26, legendY + 15,
       InitialFieldText(Field::StartGeschw, ",") + " km/s, " +
           InitialFieldText(Field::StartWinkel, ",") + "°");
}

}  // namespace

DrawingSurface DrawSweepMap(const SweepTable& table, SweepMapKind kind,
                            const SweepMapStyle& style) {
  return DrawSweepMap(MapEntriesOf(table, kind), style);
}

SweepMapLayout LayoutForSubtitle(SweepMapLayout layout, std::string_view subtitle) {
  const auto lines = static_cast<int>(SubtitleLines(std::string(subtitle), layout.width).size());
  layout.plotTop += kSubtitleLine * (lines - 1);
  layout.barTop += kSubtitleLine * (lines - 1);
  return layout;
}

DrawingSurface DrawSweepMap(const SweepMapEntries& table, const SweepMapStyle& given) {
  SweepMapStyle style = given;
  style.layout = LayoutForSubtitle(given.layout, SubtitleOf(table, given));
  const SweepMapLayout& L = style.layout;
  const SweepGrid& grid = table.header.grid;
  const SweepMapKind kind = table.kind;
  if (static_cast<std::int64_t>(table.entries.size()) != grid.size())
    throw std::invalid_argument("a map needs every row of the sweep");
  DrawingSurface s(L.width, L.height);
  s.SetLog(style.log);
  const AxisMap x = MapOf(grid.speed, L.plotLeft, L.plotRight);
  const AxisMap y = MapOf(grid.angle, L.plotBottom, L.plotTop);  // angle upwards
  const FigureRange range = RangeOf(table, kind);
  const MapCounts counts = style.counts ? *style.counts : CountRuns(table);
  const CellCounts cells = DrawCells(s, table, kind, range, x, y);
  if (kind != SweepMapKind::Outcome)
    DrawFreeReturnBorder(s, table, x, y);
  DrawAxes(s, L, x, y);
  const bool inside = DrawDefaultMarker(s, L, x, y);
  DrawTitle(s, table, kind, style);
  DrawLegend(s, table, kind, style, counts, range, cells, inside);
  s.SetLog(nullptr);
  return s;
}

SweepMapCellBox SweepMapCell(const SweepGrid& grid, std::int64_t index, const SweepMapLayout& L) {
  const AxisMap x = MapOf(grid.speed, L.plotLeft, L.plotRight);
  const AxisMap y = MapOf(grid.angle, L.plotBottom, L.plotTop);
  const auto [i, j] = grid.CellOf(index);
  return {x.Edge(i), y.Edge(j + 1), x.Edge(i + 1), y.Edge(j)};
}

Pixel SweepMapCellCentre(const SweepGrid& grid, std::int64_t index, const SweepMapLayout& L) {
  const SweepMapCellBox box = SweepMapCell(grid, index, L);
  return {(box.left + box.right) / 2, (box.bottom + box.top) / 2};
}

std::optional<std::int64_t> SweepMapCellAt(const SweepGrid& grid, int px, int py,
                                           const SweepMapLayout& L) {
  const AxisMap x = MapOf(grid.speed, L.plotLeft, L.plotRight);
  const AxisMap y = MapOf(grid.angle, L.plotBottom, L.plotTop);
  // The cell whose edges enclose the pixel: a first guess by proportion, then the neighbours.
  const auto find = [](const AxisMap& a, int p) -> std::optional<std::int64_t> {
    const int lo = std::min(a.from, a.to);
    const int hi = std::max(a.from, a.to);
    if (p < lo || p >= hi)
      return std::nullopt;
    const auto guess = static_cast<std::int64_t>(static_cast<double>(p - a.from) / (a.to - a.from) *
                                                 static_cast<double>(a.count));
    for (std::int64_t i = std::max<std::int64_t>(0, guess - 1);
         i <= std::min(a.count - 1, guess + 1); ++i) {
      const int e0 = a.Edge(i);
      const int e1 = a.Edge(i + 1);
      if (p >= std::min(e0, e1) && p < std::max(e0, e1))
        return i;
    }
    return std::nullopt;
  };
  const std::optional<std::int64_t> i = find(x, px);
  const std::optional<std::int64_t> j = find(y, py);
  if (!i || !j)
    return std::nullopt;
  return grid.IndexOf({*i, *j});
}

std::string_view OutcomeCaption(OutcomeClass c) {
  return kOutcomeCaptions[static_cast<std::size_t>(c)];
}

std::string_view OutcomeCaption(OutcomeClass c, bool inFront) {
  if (c != OutcomeClass::FreeReturn)
    return OutcomeCaption(c);
  return inFront ? kFreeReturnInFrontCaption : kFreeReturnAround;
}

}  // namespace orvask
