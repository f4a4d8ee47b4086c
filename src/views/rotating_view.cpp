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
#include "views/text_runs.hpp"

namespace orvask {
namespace {

constexpr int kGridStep = 10;  // Earth radii
constexpr int kUMin = 0;       // first and last grid lines, Earth radii
constexpr int kUMax = 60;
constexpr int kVMax = 20;
constexpr int kOverhang = 2;  // the grid lines reach this far beyond the last ones

// The advance of a text in the surface's current font.
int TextWidth(const DrawingSurface& s, const std::string& utf8Text) {
  const QFontMetrics metrics(TextFont(FontPixelSize(s.fontSize()), s.fontBold()));
  return metrics.horizontalAdvance(QString::fromStdString(utf8Text));
}

// Where a label goes beside the point p: to the right, or to the left when it would run off
// the picture there.
int LabelX(const DrawingSurface& s, Pixel p, const std::string& label) {
  const int width = TextWidth(s, label);
  return p.x + 10 + width < kRotatingViewWidth ? p.x + 10 : p.x - 10 - width;
}

}  // namespace

Pixel RotatingViewPixel(double u, double v) {
  return {RoundToPixel(kRotatingViewEarth.x + kRotatingViewScale * static_cast<long double>(u)),
          RoundToPixel(kRotatingViewEarth.y - kRotatingViewScale * static_cast<long double>(v))};
}

Pixel RotatingViewPixel(const FramePoint& p, const PhysicalConstants& c) {
  const auto earthRadius = static_cast<double>(kEarthRadius);
  return RotatingViewPixel((p.x + static_cast<double>(c.earthDistance)) / earthRadius,
                           p.y / earthRadius);
}

void DrawRotatingGrid(DrawingSurface& s) {
  s.SetPenWidth(1);
  s.SetPenColour(palette::kNavy);
  s.SetBrushColour(palette::kNavy);
  s.Rectangle(0, 0, kRotatingViewWidth, kRotatingViewHeight);

  s.SetFontSize(8);
  s.SetFontBold(false);
  s.SetFontColour(palette::kOffWhite);
  for (int u = kUMin; u <= kUMax; u += kGridStep) {
    const Pixel top = RotatingViewPixel(u, kVMax + kOverhang);
    const Pixel bottom = RotatingViewPixel(u, -kVMax - kOverhang);
    s.SetPenColour(u == 0 ? palette::kOlive : palette::kMidGrey);
    s.MoveTo(top.x, top.y);
    s.LineTo(bottom.x, bottom.y);
    s.TextOut(bottom.x - 6, bottom.y + 4, FormatInteger(u));
  }
  for (int v = -kVMax; v <= kVMax; v += kGridStep) {
    const Pixel left = RotatingViewPixel(-6, v);
    const Pixel right = RotatingViewPixel(kUMax + kOverhang + 2, v);
    s.SetPenColour(v == 0 ? palette::kOlive : palette::kMidGrey);
    s.MoveTo(left.x, left.y);
    s.LineTo(right.x, right.y);
    s.TextOut(left.x - 18, left.y - 6, FormatInteger(v));
  }

  s.SetFontSize(12);
  s.SetFontBold(true);
  s.TextOut(300, 6, "Mitrotierendes System Erde–Mond");
  s.SetFontSize(10);
  s.SetFontBold(false);
  const Pixel unit = RotatingViewPixel(kUMax, -kVMax - kOverhang);
  s.TextOut(unit.x + 16, unit.y + 2, "Erdradien");
  const Pixel xAxis = RotatingViewPixel(kUMax + kOverhang + 2, 0);
  s.TextOut(xAxis.x + 4, xAxis.y - 8, "X");
  const Pixel yAxis = RotatingViewPixel(0, kVMax + kOverhang);
  s.TextOut(yAxis.x + 6, yAxis.y - 4, "Y");
}

void DrawRotatingBodies(DrawingSurface& s, const PhysicalConstants& c) {
  const Pixel earth = RotatingViewPixel(0, 0);
  const Pixel moon = RotatingViewPixel(FramePoint{static_cast<double>(c.moonDistance), 0}, c);
  const auto moonRadius =
      static_cast<std::int32_t>(std::lround(kRotatingViewScale * kMoonRadius / kEarthRadius));

  s.SetPenWidth(1);
  s.SetPenColour(palette::kBlueOutline);
  s.SetBrushColour(palette::kBlue);
  Circle(s, earth, static_cast<std::int32_t>(kRotatingViewScale));
  s.SetPenColour(palette::kLime);
  s.SetBrushColour(palette::kLime);
  Circle(s, moon, moonRadius);

  // The equilibrium point: a cross on the x axis.
  const Pixel q = RotatingViewPixel(static_cast<double>(c.equilibrium), 0);
  s.SetPenColour(palette::kLavender);
  s.MoveTo(q.x - 4, q.y - 4);
  s.LineTo(q.x + 5, q.y + 5);
  s.MoveTo(q.x - 4, q.y + 4);
  s.LineTo(q.x + 5, q.y - 5);

  s.SetBrushStyle(BrushStyle::Clear);
  s.SetFontSize(10);
  s.SetFontBold(false);
  s.SetFontColour(palette::kLightBlue);
  s.TextOut(earth.x - 14, earth.y + 16, "Erde");
  s.SetFontColour(palette::kLime);
  s.TextOut(moon.x + 6, moon.y + 4, "Mond");
  // Left of the cross, above the axis: the marks of a close pass lie beyond it and below.
  s.SetFontColour(palette::kLavender);
  const std::string equilibrium = "Gleichgewichtspunkt";
  s.TextOut(q.x - 8 - TextWidth(s, equilibrium), q.y - 15, equilibrium);
  s.SetBrushColour(palette::kNavy);
}

void DrawRotatingTrack(DrawingSurface& s, const PhysicalConstants& c, const RotatingTrack& track) {
  for (const FramePoint& p : track.points()) {
    const Pixel px = RotatingViewPixel(p, c);
    s.SetPixel(px.x, px.y, palette::kYellow);
  }
  s.SetPenColour(palette::kYellow);
  s.SetPenWidth(2);
  s.SetFontSize(16);
  s.SetFontBold(true);
  s.SetFontColour(palette::kYellow);
  for (const RotatingTrack::DayTick& tick : track.dayTicks()) {
    if (tick.day == 0)
      continue;  // at the start, on the Earth
    const Pixel t = RotatingViewPixel(track.points()[tick.point], c);
    // A clear brush: ring and number leave the track visible.
    s.SetBrushStyle(BrushStyle::Clear);
    Circle(s, t, 6);
    s.TextOut(t.x + 5, t.y - 5, tick.day == 1 ? std::string("1.Tag") : FormatInteger(tick.day));
  }
  s.SetPenWidth(1);
  s.SetBrushColour(palette::kNavy);
}

std::string ImpactLabel(const Impact& impact, std::string_view separator) {
  return std::string(impact.body == Body::Moon ? "Einschlag Mond" : "Einschlag Erde") + " nach " +
         FormatFixed(impact.point.t / 3600, 1, separator) + " h";
}

void DrawEncounterMarks(DrawingSurface& s, const PhysicalConstants& c, const EncounterResults& r) {
  const PassFigures f = FiguresOf(r);
  s.SetPenWidth(1);
  s.SetFontSize(10);
  s.SetFontBold(true);
  // Nothing at or after an impact: the flight ended there.
  if (r.moonClosest && !AfterImpact(r, r.moonClosest->t)) {
    const Pixel p = RotatingViewPixel(EncounterInFrame(*r.moonClosest, Body::Moon, c), c);
    const std::string label =
        "Größte Mondnähe " + FormatInteger(std::llround(r.moonClosest->distance)) + " km";
    s.SetPenColour(palette::kLightBlue);
    s.SetBrushStyle(BrushStyle::Clear);
    Circle(s, p, 5);
    s.SetFontColour(palette::kLightBlue);
    s.SetBrushColour(palette::kNavy);
    s.TextOut(LabelX(s, p, label), p.y + 10, label);
    if (f.perilune) {
      std::string pass = "Periselen " + FormatInteger(std::llround(f.perilune->km)) + " km Höhe";
      if (f.side)
        pass += *f.side == MoonSide::Far ? ", hinter dem Mond" : ", vor dem Mond";
      else
        pass += ", außerhalb der Einflusssphäre";
      s.TextOut(LabelX(s, p, pass), p.y + 26, pass);
    }
  }
  if (f.perigee) {
    // The return's perigee, with its height above the surface.
    const Pixel p = RotatingViewPixel(EncounterInFrame(*r.earthReturn, Body::Earth, c), c);
    const std::string label = "Perigäum " + FormatInteger(std::llround(f.perigee->km)) + " km Höhe";
    s.SetPenColour(palette::kYellow);
    s.SetBrushStyle(BrushStyle::Clear);
    Circle(s, p, 4);
    s.SetFontColour(palette::kYellow);
    s.SetBrushColour(palette::kNavy);
    s.TextOut(LabelX(s, p, label), p.y - 46, label);
  }
  if (r.impact) {
    const Pixel p = RotatingViewPixel(EncounterInFrame(r.impact->point, r.impact->body, c), c);
    const std::string label = ImpactLabel(*r.impact);
    s.SetPenColour(palette::kRed);
    s.SetBrushColour(palette::kRed);
    Circle(s, p, 3);
    s.SetFontColour(palette::kRed);
    s.SetBrushColour(palette::kNavy);
    s.TextOut(LabelX(s, p, label), p.y - 30, label);
  }
}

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

void DrawLagrangePoints(DrawingSurface& s, const PhysicalConstants& c) {
  constexpr int kMargin = 14;  // px between an outside point's label and the edge
  s.SetPenWidth(1);
  s.SetPenColour(palette::kOffWhite);
  s.SetFontSize(10);
  s.SetFontBold(true);
  s.SetFontColour(palette::kOffWhite);
  s.SetBrushStyle(BrushStyle::Clear);
  const std::array<PlanePoint, 5> points = LagrangePoints(c);
  for (std::size_t i = 0; i < points.size(); ++i) {
    const Pixel p = RotatingViewPixel(FramePoint{points[i].x, points[i].y}, c);
    const std::string name = "L" + FormatInteger(static_cast<std::int64_t>(i + 1));
    const bool inside =
        p.x >= 0 && p.x < kRotatingViewWidth && p.y >= 0 && p.y < kRotatingViewHeight;
    if (inside) {
      s.MoveTo(p.x - 3, p.y);
      s.LineTo(p.x + 4, p.y);
      s.MoveTo(p.x, p.y - 3);
      s.LineTo(p.x, p.y + 4);
      s.TextOut(p.x + 4, p.y + 2, name);
      continue;
    }
    // Below the axis at the side, or clear of the title and the scale numbers.
    std::string label;
    int x = std::clamp(p.x + 6, kMargin, kRotatingViewWidth - 3 * kMargin);
    int y = p.y + 20;  // under the Moon's name
    if (p.x < 0) {
      label = "← " + name;
      x = kMargin;
    } else if (p.x >= kRotatingViewWidth) {
      label = name + " →";
      x = kRotatingViewWidth - kMargin - TextWidth(s, label);
    } else if (p.y < 0) {
      label = "↑ " + name;
      y = 22;
    } else {
      label = "↓ " + name;
      y = kRotatingViewHeight - 16;
    }
    s.TextOut(x, y, label);
  }
  s.SetBrushColour(palette::kNavy);
}

void DrawRotatingView(DrawingSurface& s, const PhysicalConstants& c, const RotatingTrack& track,
                      const EncounterResults& r, std::optional<double> jacobi,
                      std::string_view caption) {
  DrawRotatingGrid(s);
  if (jacobi)
    DrawZeroVelocityCurve(s, c, *jacobi);
  DrawRotatingTrack(s, c, track);
  DrawRotatingBodies(s, c);
  if (jacobi)
    DrawLagrangePoints(s, c);
  DrawEncounterMarks(s, c, r);
  if (!caption.empty()) {
    s.SetFontSize(11);
    s.SetFontBold(true);
    s.SetFontColour(palette::kOrange);
    s.SetBrushStyle(BrushStyle::Clear);
    s.TextOut(12, 8, std::string(caption));
    s.SetBrushColour(palette::kNavy);
  }
}

}  // namespace orvask
