#include "views/vicinity_views.hpp"

#include "geometry/palette.hpp"
#include "geometry/view_geometry.hpp"

namespace orvask {
namespace {

struct ScaleLabel {
  int x, y;
  const char* text;
};

// Three grid lines each way at multiples of `spacing` with a grey pen of width 1, the row
// labels after the horizontal lines and the column labels after the vertical ones, in 12-point
// off-white. The surface keeps that pen and font.
void DrawScaleGrid(DrawingSurface& s, int spacing, int extent, const ScaleLabel (&rows)[3],
                   const ScaleLabel (&columns)[3]) {
  s.SetPenWidth(1);
  s.SetPenColour(palette::kGrey);
  s.SetFontColour(palette::kOffWhite);
  s.SetFontSize(12);
  for (int i = 0; i <= 2; ++i) {
    s.MoveTo(0, spacing * i + spacing);
    s.LineTo(extent, spacing * i + spacing);
  }
  for (const ScaleLabel& l : rows)
    s.TextOut(l.x, l.y, l.text);
  for (int i = 0; i <= 2; ++i) {
    s.MoveTo(spacing * i + spacing, 0);
    s.LineTo(spacing * i + spacing, extent);
  }
  for (const ScaleLabel& l : columns)
    s.TextOut(l.x, l.y, l.text);
}

}  // namespace

void DrawEarthBackground(DrawingSurface& s) {
  s.SetBrushColour(palette::kNavy);
  s.Rectangle(2, 2, 498, 498);
  // Dot at the barycentre.
  s.SetBrushColour(palette::kOffWhite);
  s.Ellipse(245, 245, 255, 255);

  s.SetBrushColour(palette::kNavy);
  DrawScaleGrid(s, 125, 500, {{5, 115, "+2"}, {5, 240, " 0"}, {5, 365, "-2"}},
                {{115, 470, "-2"}, {245, 470, "0"}, {370, 470, "+2"}});

  s.TextOut(10, 10, "Position Erde bei Anfang");
  s.TextOut(10, 30, "und Ende der Flugdauer");
  s.TextOut(10, 50, "Einheit: Erdradien");
}

void DrawEarthDisc(DrawingSurface& s, long double x, long double y, long double sE) {
  s.SetBrushStyle(BrushStyle::Clear);
  s.SetPenColour(palette::kOffWhite);
  const std::int32_t r = RoundToPixel(sE * 1.0L);
  const Pixel c = EarthViewPoint(x, y, sE);
  Circle(s, c, r);
}

void DrawProbeNearEarth(DrawingSurface& s, long double X, long double Y, long double sE) {
  const Pixel c = EarthViewPoint(X, Y, sE);
  Circle(s, c, 2);
}

void DrawMoonBackground(DrawingSurface& s) {
  s.SetBrushColour(palette::kNavy);
  s.Rectangle(2, 2, 698, 698);

  // Earth radii from the Moon's centre.
  DrawScaleGrid(s, 175, 700, {{5, 163, "+5"}, {5, 341, " 0"}, {5, 513, "-5"}},
                {{165, 670, "-5"}, {345, 670, "0"}, {515, 670, "+5"}});

  s.SetFontColour(palette::kWhite);
  s.SetFontSize(16);
  s.TextOut(210, 5, "BAHN IN MONDNÄHE");
  s.SetFontSize(12);
  s.TextOut(210, 25, "(Stunden ab Trans Lunar Insertion)");

  // The white pen outlines the two discs below.
  s.SetPenColour(palette::kWhite);
  s.TextOut(85, 10, "Größe der");
  s.TextOut(85, 30, "Erde");
  // The Earth's diameter at this scale (70 px) as a size reference, then the Moon.
  s.SetBrushColour(palette::kMidGrey);
  s.Ellipse(5, 5, 75, 75);
  s.SetBrushColour(palette::kLightGrey);
  s.Ellipse(341, 341, 359, 359);

  s.SetBrushColour(palette::kNavy);
  s.SetFontSize(10);
  s.TextOut(325, 650, "Erdradien");
}

}  // namespace orvask
