#pragma once

#include "views/drawing_surface.hpp"

// Backgrounds and marks of the two close-ups: the Earth view (500 × 500, ±4 Earth radii round
// the barycentre) and the Moon view (700 × 700, ±10 Earth radii round the Moon). The
// backgrounds leave the outermost two pixel rows and columns as they are, apart from the grid
// lines crossing them; the frames are outlined with whatever pen the surface holds.

namespace orvask {

void DrawEarthBackground(DrawingSurface& s);

// Outline of the Earth at (x, y) km, at sE px per Earth radius; clear brush, so earlier marks
// inside stay visible.
void DrawEarthDisc(DrawingSurface& s, long double x, long double y, long double sE);

// A small circle at the probe position (X, Y) km with the pen and brush the surface holds.
void DrawProbeNearEarth(DrawingSurface& s, long double X, long double Y, long double sE);

void DrawMoonBackground(DrawingSurface& s);

}  // namespace orvask
