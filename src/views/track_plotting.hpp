#pragma once

#include "run/run_loop.hpp"
#include "views/drawing_surface.hpp"
#include "views/view_surfaces.hpp"

namespace orvask {

// Paints a run step by step: the track as pixels on the transfer and Moon views and as small
// circles on the Earth view, day marks on the transfer view, two-hour marks on the Moon view
// and a red mark at the braking moment and at every burn on both.
class TrackPlotting : public RunObserver {
 public:
  explicit TrackPlotting(ViewSurfaces& views) : views_(views) {}

  // Earth view: the probe at the step's start while it is less than five Earth radii to the
  // right of the Earth's centre (one-sided, y ignored).
  void BeforeStep(const Simulation& sim) override;
  void AfterStep(const Simulation& sim, std::int32_t index, const TrackEntry& entry,
                 const StepEvents& events) override;

 private:
  ViewSurfaces& views_;
};

// Renders every label a run can draw (day and hour labels, ".Tag") into the views' text
// caches, so that the first run finds them ready.
void PrepareRunTexts(ViewSurfaces& views);

// Final Moon (lime, radius 4) and Earth (blue, radius 10) on the transfer view, at the bodies'
// positions of the last step's start.
void DrawEndMarkers(DrawingSurface& transfer, const EarthMoonState& bodies);

// The mark of a braking or a burn: a red circle of radius 3 at p with red pen and brush; the
// surface's pen and brush stay as they were.
void DrawBrakingMark(DrawingSurface& s, Pixel p);

}  // namespace orvask
