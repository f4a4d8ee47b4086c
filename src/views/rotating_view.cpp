#include "views/rotating_view.hpp"

#include <QFontMetrics>
#include <QString>
#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "analysis/lagrange_points.hpp"
#include "analysis/pass_figures.hpp"
#include "run/number_text.hpp"
#include "views/label_placement.hpp"
#include "views/text_runs.hpp"

namespace orvask {
namespace {

constexpr int kGridStep = 10;  // Earth radii
constexpr int kUMin = 0;       // first and last grid lines, Earth radii
constexpr int kUMax = 60;
constexpr int kVMax = 20;
constexpr int kOverhang = 2;  // the grid lines reach this far beyond the last ones

}  // namespace

std::string ImpactLabel(const Impact& impact, std::string_view separator) {
  return std::string(impact.body == Body::Moon ? "Einschlag Mond" : "Einschlag Erde") + " nach " +
         FormatFixed(impact.point.t / 3600, 1, separator) + " h";
}

Pixel RotatingViewPixel(double u, double v) {
  return {RoundToPixel(kRotatingViewEarth.x + kRotatingViewScale * static_cast<long double>(u)),
          RoundToPixel(kRotatingViewEarth.y - kRotatingViewScale * static_cast<long double>(v))};
}

Pixel RotatingViewPixel(const FramePoint& p, const PhysicalConstants& c) {
  const auto earthRadius = static_cast<double>(kEarthRadius);
  return RotatingViewPixel((p.x + static_cast<double>(c.earthDistance)) / earthRadius,
                           p.y / earthRadius);
}

namespace {

// A text of the grid drawn at (x, y), which no label may cover afterwards; left out where it
// would cover a mark of the flight.
void FixedText(DrawingSurface& s, LabelPlacer& labels, int x, int y, const std::string& text) {
  const QRect box = s.TextBox(text).translated(x, y);
  if (!labels.Free(box.intersected(QRect(0, 0, kRotatingViewWidth, kRotatingViewHeight))))
    return;
  labels.Take(box);
  s.TextOut(x, y, text);
}

// The grid with its scale numbers, the axes through the Earth's centre and the captions.
void DrawGrid(DrawingSurface& s, LabelPlacer& labels) {
  s.SetPenWidth(1);
  s.SetPenColour(palette::kNavy);
  s.SetBrushColour(palette::kNavy);
  s.Rectangle(0, 0, kRotatingViewWidth, kRotatingViewHeight);

  s.SetFontSize(9);
  s.SetFontBold(false);
  s.SetFontColour(palette::kOffWhite);
  for (int u = kUMin; u <= kUMax; u += kGridStep) {
    const Pixel top = RotatingViewPixel(u, kVMax + kOverhang);
    const Pixel bottom = RotatingViewPixel(u, -kVMax - kOverhang);
    s.SetPenColour(u == 0 ? palette::kOlive : palette::kMidGrey);
    s.MoveTo(top.x, top.y);
    s.LineTo(bottom.x, bottom.y);
    FixedText(s, labels, bottom.x - 6, bottom.y + 4, FormatInteger(u));
  }
  for (int v = -kVMax; v <= kVMax; v += kGridStep) {
    const Pixel left = RotatingViewPixel(-6, v);
    const Pixel right = RotatingViewPixel(kUMax + kOverhang + 2, v);
    s.SetPenColour(v == 0 ? palette::kOlive : palette::kMidGrey);
    s.MoveTo(left.x, left.y);
    s.LineTo(right.x, right.y);
    FixedText(s, labels, left.x - 20, left.y - 7, FormatInteger(v));
  }

  s.SetFontSize(12);
  s.SetFontBold(true);
  FixedText(s, labels, 300, 6, "Mitrotierendes System Erde–Mond");
  s.SetFontSize(10);
  s.SetFontBold(false);
  const Pixel unit = RotatingViewPixel(kUMax, -kVMax - kOverhang);
  FixedText(s, labels, unit.x + 16, unit.y + 2, "Erdradien");
  const Pixel xAxis = RotatingViewPixel(kUMax + kOverhang + 2, 0);
  FixedText(s, labels, xAxis.x + 4, xAxis.y - 8, "X");
  const Pixel yAxis = RotatingViewPixel(0, kVMax + kOverhang);
  FixedText(s, labels, yAxis.x + 6, yAxis.y - 4, "Y");
}

// Earth and Moon, their discs to scale and their names.
struct Bodies {
  Pixel earth;
  Pixel moon;
  std::int32_t moonRadius = 0;
  QRect earthName;  // where the names are drawn: their text boxes
  QRect moonName;
};

Bodies BodiesOf(const PhysicalConstants& c) {
  Bodies b;
  b.earth = RotatingViewPixel(0, 0);
  b.moon = RotatingViewPixel(FramePoint{static_cast<double>(c.moonDistance), 0}, c);
  b.moonRadius =
      static_cast<std::int32_t>(std::lround(kRotatingViewScale * kMoonRadius / kEarthRadius));
  return b;
}

// Their names below the Earth and beside the Moon, or where the placer finds room round them.
void PlaceBodyNames(DrawingSurface& s, LabelPlacer& labels, Bodies& b) {
  s.SetFontSize(10);
  s.SetFontBold(false);
  b.earthName = labels
                    .PlaceAt(s.TextBox("Erde").translated(b.earth.x - 14, b.earth.y + 16), b.earth,
                             static_cast<int>(kRotatingViewScale), LabelPlacer::Side::Below)
                    .box;
  b.moonName =
      labels.PlaceAt(s.TextBox("Mond").translated(b.moon.x + 6, b.moon.y + 4), b.moon, b.moonRadius)
          .box;
}

// The top left corner where TextOut puts a text whose box is to lie at `box`.
QPoint TextOrigin(DrawingSurface& s, const std::string& text, const QRect& box) {
  return box.topLeft() - s.TextBox(text).topLeft();
}

// The bodies over the track. The point where the two pulls are equal is not marked: in this
// frame the balance point that matters is L1, and a second cross beside it would mislead.
void DrawBodies(DrawingSurface& s, const Bodies& b) {
  s.SetPenWidth(1);
  s.SetPenColour(palette::kBlueOutline);
  s.SetBrushColour(palette::kBlue);
  Circle(s, b.earth, static_cast<std::int32_t>(kRotatingViewScale));
  s.SetPenColour(palette::kLime);
  s.SetBrushColour(palette::kLime);
  Circle(s, b.moon, b.moonRadius);
  s.SetBrushStyle(BrushStyle::Clear);
  s.SetFontSize(10);
  s.SetFontBold(false);
  s.SetFontColour(palette::kLightBlue);
  const QPoint earth = TextOrigin(s, "Erde", b.earthName);
  s.TextOut(earth.x(), earth.y(), "Erde");
  s.SetFontColour(palette::kLime);
  const QPoint moon = TextOrigin(s, "Mond", b.moonName);
  s.TextOut(moon.x(), moon.y(), "Mond");
  s.SetBrushColour(palette::kNavy);
}

// L1 to L5: a cross and its name where the point lies inside the picture, else its name with
// an arrow at the edge it lies beyond.
struct LagrangeMark {
  Pixel point;
  bool inside = false;
  std::string text;
  QRect name;  // its text box
};

// The marks with their names where they go when nothing is in the way.
std::vector<LagrangeMark> LagrangeMarks(DrawingSurface& s, const PhysicalConstants& c) {
  constexpr int kMargin = 14;  // px between an outside point's label and the edge
  s.SetFontSize(10);
  s.SetFontBold(true);
  std::vector<LagrangeMark> marks;
  const std::array<PlanePoint, 5> points = LagrangePoints(c);
  for (std::size_t i = 0; i < points.size(); ++i) {
    LagrangeMark m;
    m.point = RotatingViewPixel(FramePoint{points[i].x, points[i].y}, c);
    const Pixel& p = m.point;
    const std::string name = "L" + FormatInteger(static_cast<std::int64_t>(i + 1));
    m.inside = p.x >= 0 && p.x < kRotatingViewWidth && p.y >= 0 && p.y < kRotatingViewHeight;
    int x = p.x + 4;
    int y = p.y + 2;
    if (m.inside) {
      m.text = name;
    } else {
      // Below the axis at the side, or clear of the title and the scale numbers.
      x = std::clamp(p.x + 6, kMargin, kRotatingViewWidth - 3 * kMargin);
      y = p.y + 20;  // under the Moon's name
      if (p.x < 0) {
        m.text = "← " + name;
        x = kMargin;
      } else if (p.x >= kRotatingViewWidth) {
        m.text = name + " →";
        x = kRotatingViewWidth - kMargin - s.TextBox(m.text).width();
      } else if (p.y < 0) {
        m.text = "↑ " + name;
        y = 22;
      } else {
        m.text = "↓ " + name;
        y = kRotatingViewHeight - 16;
      }
    }
    m.name = s.TextBox(m.text).translated(x, y);
    marks.push_back(m);
  }
  return marks;
}

// Each name where it would go, or as near as is free (the crosses are taken already).
void PlaceLagrangeNames(LabelPlacer& labels, std::vector<LagrangeMark>& marks) {
  for (LagrangeMark& m : marks) {
    const QPoint centre = m.name.center();
    m.name = m.inside
                 ? labels.PlaceAt(m.name, m.point, 4).box
                 : labels
                       .PlaceAt(m.name, {centre.x(), centre.y()}, 0,
                                m.point.y < 0 ? LabelPlacer::Side::Below : LabelPlacer::Side::Above)
                       .box;
  }
}

void DrawLagrangeMarks(DrawingSurface& s, const std::vector<LagrangeMark>& marks) {
  s.SetPenWidth(1);
  s.SetPenColour(palette::kOffWhite);
  s.SetFontSize(10);
  s.SetFontBold(true);
  s.SetFontColour(palette::kOffWhite);
  s.SetBrushStyle(BrushStyle::Clear);
  for (const LagrangeMark& m : marks) {
    if (m.inside) {
      const Pixel& p = m.point;
      s.MoveTo(p.x - 3, p.y);
      s.LineTo(p.x + 4, p.y);
      s.MoveTo(p.x, p.y - 3);
      s.LineTo(p.x, p.y + 4);
    }
    const QPoint at = TextOrigin(s, m.text, m.name);
    s.TextOut(at.x(), at.y(), m.text);
  }
  s.SetBrushColour(palette::kNavy);
}

// A label of the marks: its point, mark radius, colour, lines and where it went.
struct MarkLabel {
  Pixel point;
  int radius = 0;
  Colour colour = 0;
  std::vector<std::string> lines;
  LabelSpot spot;
};

constexpr int kMarkLineHeight = 16;  // px from one line of a mark's label to the next
constexpr int kDayRing = 6;          // radius of a day tick's ring

// The closest Moon approach with its altitude and side, the return's perigee and the first
// impact, each with its mark's radius and colour.
std::vector<MarkLabel> EncounterLabels(const PhysicalConstants& c, const EncounterResults& r) {
  const PassFigures f = FiguresOf(r);
  std::vector<MarkLabel> labels;
  // Nothing at or after an impact: the flight ended there.
  if (r.moonClosest && !AfterImpact(r, r.moonClosest->t)) {
    std::vector<std::string> lines{"Größte Mondnähe " +
                                   FormatInteger(std::llround(r.moonClosest->distance)) + " km"};
    if (f.perilune) {
      std::string pass = "Periselen " + FormatInteger(std::llround(f.perilune->km)) + " km Höhe";
      if (f.side)
        pass += *f.side == MoonSide::Far ? ", hinter dem Mond" : ", vor dem Mond";
      else
        pass += ", außerhalb der Einflusssphäre";
      lines.push_back(pass);
    }
    labels.push_back({RotatingViewPixel(EncounterInFrame(*r.moonClosest, Body::Moon, c), c),
                      5,
                      palette::kLightBlue,
                      lines,
                      {}});
  }
  if (f.perigee) {
    labels.push_back({RotatingViewPixel(EncounterInFrame(*r.earthReturn, Body::Earth, c), c),
                      4,
                      palette::kYellow,
                      {"Perigäum " + FormatInteger(std::llround(f.perigee->km)) + " km Höhe"},
                      {}});
  }
  if (r.impact) {
    labels.push_back({RotatingViewPixel(EncounterInFrame(r.impact->point, r.impact->body, c), c),
                      3,
                      palette::kRed,
                      {ImpactLabel(*r.impact)},
                      {}});
  }
  return labels;
}

// The size of a label's lines in the current font.
QSize LinesSize(DrawingSurface& s, const std::vector<std::string>& lines) {
  int width = 0;
  for (const std::string& line : lines)
    width = std::max(width, s.TextBox(line).width());
  const int height = s.TextBox(lines.front()).height();
  return {width, height + kMarkLineHeight * static_cast<int>(lines.size() - 1)};
}

void DrawMark(DrawingSurface& s, const MarkLabel& m) {
  s.SetPenWidth(1);
  s.SetPenColour(m.colour);
  if (m.colour == palette::kRed) {  // the impact: a dot
    s.SetBrushColour(palette::kRed);
    Circle(s, m.point, m.radius);
  } else {
    s.SetBrushStyle(BrushStyle::Clear);
    Circle(s, m.point, m.radius);
  }
}

// A label's lines at its spot, with its leader line when it stands away from its point.
void DrawLabel(DrawingSurface& s, const MarkLabel& m) {
  if (m.spot.leader) {
    s.SetPenWidth(1);
    s.SetPenColour(m.colour);
    s.MoveTo(m.spot.lineFrom.x, m.spot.lineFrom.y);
    s.LineTo(m.spot.lineTo.x, m.spot.lineTo.y);
  }
  s.SetFontColour(m.colour);
  s.SetBrushColour(palette::kNavy);
  const QPoint at = TextOrigin(s, m.lines.front(), m.spot.box);
  for (std::size_t k = 0; k < m.lines.size(); ++k)
    s.TextOut(at.x(), at.y() + kMarkLineHeight * static_cast<int>(k), m.lines[k]);
}

}  // namespace

void DrawZeroVelocityCurve(DrawingSurface& s, const PhysicalConstants& c, double jacobi) {
  const auto earthRadius = static_cast<double>(kEarthRadius);
  const auto earthDistance = static_cast<double>(c.earthDistance);
  // Whether the pixel's centre lies where a probe of this integral cannot go.
  const auto forbidden = [&](int px, int py) {
    const double u = (px - kRotatingViewEarth.x) / kRotatingViewScale;
    const double v = (kRotatingViewEarth.y - py) / kRotatingViewScale;
    return EffectivePotential(c, u * earthRadius - earthDistance, v * earthRadius) > jacobi;
  };
  std::vector<bool> above(static_cast<std::size_t>(kRotatingViewWidth));
  for (int px = 0; px < kRotatingViewWidth; ++px)
    above[static_cast<std::size_t>(px)] = forbidden(px, 0);
  for (int py = 0; py < kRotatingViewHeight; ++py) {
    bool left = forbidden(0, py);
    for (int px = 0; px < kRotatingViewWidth; ++px) {
      const bool here = px == 0 ? left : forbidden(px, py);
      const auto k = static_cast<std::size_t>(px);
      if (here != left || here != above[k])
        s.SetPixel(px, py, palette::kOrange);
      left = here;
      above[k] = here;
    }
  }
}

void DrawRotatingView(DrawingSurface& s, const PhysicalConstants& c, const RotatingTrack& track,
                      const EncounterResults& r, std::optional<double> jacobi,
                      std::string_view caption, const ComparedFlight* compared) {
  LabelPlacer labels(kRotatingViewWidth, kRotatingViewHeight);

  // What no label may cover: the caption or legend, the bodies, the Lagrange points, the marks
  // and the day rings. Then the names of the Lagrange points and the bodies, the marks' labels
  // and the days'.
  constexpr int kCaptionX = 12;
  constexpr int kCaptionY = 8;
  constexpr int kLegendLine = 18;  // px between the legend's lines
  constexpr int kLegendText = 26;  // px from its line's start to its text
  s.SetFontSize(11);
  s.SetFontBold(true);
  const std::string own(caption);
  const std::string other = compared ? std::string(compared->caption) : std::string();
  // A legend in the top right corner under the title, clear of the axis's name; a caption
  // alone top left.
  constexpr int kLegendY = 30;
  const int legendX = kRotatingViewWidth - kCaptionX - kLegendText -
                      std::max(s.TextBox(own).width(), compared ? s.TextBox(other).width() : 0);
  if (compared) {
    labels.Take(QRect(legendX, kLegendY, kRotatingViewWidth - kCaptionX - legendX,
                      kLegendLine + s.TextBox(other).height()));
  } else if (!own.empty()) {
    labels.Take(s.TextBox(own).translated(kCaptionX, kCaptionY));
  }
  Bodies bodies = BodiesOf(c);
  labels.TakeMark(bodies.earth, static_cast<int>(kRotatingViewScale));
  labels.TakeMark(bodies.moon, bodies.moonRadius);
  std::vector<MarkLabel> marks = EncounterLabels(c, r);
  for (const MarkLabel& m : marks)
    labels.TakeMark(m.point, m.radius);
  struct DayLabel {
    Pixel point;
    std::string text;
    LabelSpot spot;
  };
  std::vector<DayLabel> days;
  for (const RotatingTrack::DayTick& tick : track.dayTicks()) {
    if (tick.day == 0)
      continue;  // at the start, on the Earth
    days.push_back({RotatingViewPixel(track.points()[tick.point], c),
                    tick.day == 1 ? std::string("1.Tag") : FormatInteger(tick.day),
                    {}});
    labels.TakeMark(days.back().point, kDayRing);
  }
  std::vector<LagrangeMark> lagrange;
  if (jacobi) {
    lagrange = LagrangeMarks(s, c);
    for (const LagrangeMark& m : lagrange) {
      if (m.inside)
        labels.TakeMark(m.point, 4);
    }
  }
  DrawGrid(s, labels);
  if (jacobi)
    DrawZeroVelocityCurve(s, c, *jacobi);
  PlaceLagrangeNames(labels, lagrange);
  PlaceBodyNames(s, labels, bodies);
  s.SetFontSize(10);
  s.SetFontBold(true);
  for (MarkLabel& m : marks)
    m.spot = labels.Place(m.point, m.radius, LinesSize(s, m.lines));
  s.SetFontSize(16);
  for (DayLabel& d : days)
    d.spot = labels.Place(d.point, kDayRing, s.TextBox(d.text).size());

  // The track, one pixel per step boundary, the compared one over it, and a ring with its
  // number at every day tick after the start.
  for (const FramePoint& p : track.points()) {
    const Pixel px = RotatingViewPixel(p, c);
    s.SetPixel(px.x, px.y, palette::kYellow);
  }
  if (compared) {
    for (const FramePoint& p : compared->track.points()) {
      const Pixel px = RotatingViewPixel(p, c);
      s.SetPixel(px.x, px.y, palette::kCyan);
    }
  }
  s.SetFontColour(palette::kYellow);
  s.SetFontSize(16);
  s.SetFontBold(true);
  for (const DayLabel& d : days) {
    // A clear brush: ring and number leave the track visible.
    s.SetBrushStyle(BrushStyle::Clear);
    s.SetPenColour(palette::kYellow);
    s.SetPenWidth(2);
    Circle(s, d.point, kDayRing);
    if (d.spot.leader) {
      s.SetPenWidth(1);
      s.MoveTo(d.spot.lineFrom.x, d.spot.lineFrom.y);
      s.LineTo(d.spot.lineTo.x, d.spot.lineTo.y);
    }
    const QPoint at = TextOrigin(s, d.text, d.spot.box);
    s.TextOut(at.x(), at.y(), d.text);
  }
  s.SetPenWidth(1);
  s.SetBrushColour(palette::kNavy);

  DrawBodies(s, bodies);
  DrawLagrangeMarks(s, lagrange);
  s.SetFontSize(10);
  s.SetFontBold(true);
  for (const MarkLabel& m : marks)
    DrawMark(s, m);
  for (const MarkLabel& m : marks)
    DrawLabel(s, m);

  s.SetFontSize(11);
  s.SetFontBold(true);
  s.SetBrushStyle(BrushStyle::Clear);
  if (compared) {
    // A short line of each track's colour before its model's name.
    s.SetPenWidth(2);
    const auto entry = [&](int y, Colour colour, const std::string& name) {
      s.SetPenColour(colour);
      s.MoveTo(legendX, y + 8);
      s.LineTo(legendX + 20, y + 8);
      s.SetFontColour(colour);
      s.TextOut(legendX + kLegendText, y, name);
    };
    entry(kLegendY, palette::kYellow, own);
    entry(kLegendY + kLegendLine, palette::kCyan, other);
    s.SetPenWidth(1);
  } else if (!own.empty()) {
    s.SetFontColour(palette::kOrange);
    s.TextOut(kCaptionX, kCaptionY, own);
  }
  s.SetBrushColour(palette::kNavy);
}

}  // namespace orvask
