#pragma once

#include "geometry/view_geometry.hpp"
#include "views/drawing_surface.hpp"
#include "views/transfer_background.hpp"

namespace orvask {

// The pictures of the three views and the kept transfer background.
struct ViewSurfaces {
  DrawingSurface transfer{kTransferViewSize, kTransferViewSize};
  DrawingSurface moon{kMoonViewSize, kMoonViewSize};
  DrawingSurface earth{kEarthViewSize, kEarthViewSize};
  BackgroundStore background;
};

}  // namespace orvask
