#pragma once

#include "analysis/encounter_observer.hpp"
#include "analysis/rotating_track.hpp"

#include <optional>
#include <string>
#include <string_view>
#include "flight/constants.hpp"
#include "geometry/view_geometry.hpp"
#include "views/drawing_surface.hpp"

// The picture of the whole flight in the frame turning with the Moon: Earth and Moon fixed on
// the x axis, distances in Earth radii from the Earth's centre, y upwards.

namespace orvask {

inline constexpr int kRotatingViewWidth = 900;
inline constexpr int kRotatingViewHeight = 600;
// 12 px per Earth radius; the Earth's centre at (96, 300): x from −8 to 67 Earth radii, y
// from −25 to 25.
inline constexpr double kRotatingViewScale = 12;
inline constexpr Pixel kRotatingViewEarth = {96, 300};

// The pixel of the point u, v (Earth radii from the Earth's centre).
Pixel RotatingViewPixel(double u, double v);
// The pixel of a point of the rotating frame (km from the barycentre).
Pixel RotatingViewPixel(const FramePoint& p, const PhysicalConstants& c);

// "Einschlag Erde nach 115,7 h": the first impact and its time, as the picture labels it (with
// ',' whatever the locale) and the explorer's texts (with the locale's separator).
std::string ImpactLabel(const Impact& impact, std::string_view separator = ",");

// The zero-velocity curve of Jacobi integral `jacobi` (km²/s²): the pixels where the effective
// potential crosses it, the border of the region a probe of that integral can reach.
void DrawZeroVelocityCurve(DrawingSurface& s, const PhysicalConstants& c, double jacobi);
// Another flight of the same start values (the other model's) to draw over the first.
struct ComparedFlight {
  const RotatingTrack& track;
  std::string_view caption;  // its model
};

// The whole picture on a kRotatingViewWidth × kRotatingViewHeight surface: navy ground, grid
// every 10 Earth radii with its scale numbers, the track (a pixel per step boundary, a ring and
// its number at every day tick after the start), Earth and Moon as discs to scale, the closest
// Moon approach with its altitude and side, the return's perigee and the first impact with its
// time marked (nothing at or after the impact, where the flight ended);
// with `jacobi` also the zero-velocity curve of that integral and L1 to L5 (a cross and its name
// inside the picture, else its name with an arrow at the edge it lies beyond); `caption` (the
// model) in the top left corner when not empty. With `compared` its track is drawn over the
// flight's in cyan, and the top left corner holds a legend of both tracks. Every label stands
// at the first free place round its point (LabelPlacer), over no other label or mark.
void DrawRotatingView(DrawingSurface& s, const PhysicalConstants& c, const RotatingTrack& track,
                      const EncounterResults& r, std::optional<double> jacobi = std::nullopt,
                      std::string_view caption = {}, const ComparedFlight* compared = nullptr);

}  // namespace orvask
