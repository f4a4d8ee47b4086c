#include "analysis/pass_figures.hpp"

#include <cmath>

#include "flight/constants.hpp"

namespace orvask {

PassFigures FiguresOf(const EncounterResults& r) {
  PassFigures f;
  if (r.moonClosest) {
    f.perilune = Altitude{r.moonClosest->distance - kMoonRadius, r.moonClosest->t};
    f.lunarPass = r.moonClosest->distance < kMoonSphereOfInfluence;
    if (f.lunarPass)
      f.side = r.farSideCrossing ? MoonSide::Far : MoonSide::Near;
  }
  if (r.earthReturn && !r.earthReturnAtEnd)
    f.perigee = Altitude{r.earthReturn->distance - kEarthRadius, r.earthReturn->t};
  if (f.perigee && f.perigee->km < kEntryAltitude && r.entry && r.entry->t <= f.perigee->t) {
    const RelativeState& e = *r.entry;
    const long double speed = std::hypot(e.vx, e.vy);
    const long double radius = std::hypot(e.x, e.y);
    f.entry = EntryState{e.t, speed, std::asin(RadialRate(e) / (radius * speed)) * kRadToDeg};
  }
  return f;
}

}  // namespace orvask
