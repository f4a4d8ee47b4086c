/*
 * Reduces a run's refined encounters to the figures of the pass and the return. The Moon's side is
 * settled first; without an Earth return, or with one flagged as at the end, entry and perigee
 * stay empty. Heights below the surface, or from the impact on, are dropped.
 */
#include "analysis/pass_figures.hpp"

#include <cmath>

#include "flight/constants.hpp"

namespace orvask {

bool AfterImpact(const EncounterResults& r, long double t) {
  return r.impact && !(t < r.impact->point.t);
}

PassFigures FiguresOf(const EncounterResults& r) {
  PassFigures f;
  if (r.moonClosest) {
    f.lunarPass = r.moonClosest->distance < kMoonSphereOfInfluence;
    if (f.lunarPass)
      f.side = r.farSideCrossing ? MoonSide::Far : MoonSide::Near;
    const Altitude perilune{r.moonClosest->distance - kMoonRadius, r.moonClosest->t};
    if (perilune.km >= 0 && !AfterImpact(r, perilune.t))
      f.perilune = perilune;
  }
  if (!r.earthReturn || r.earthReturnAtEnd)
    return f;
  const Altitude minimum{r.earthReturn->distance - kEarthRadius, r.earthReturn->t};
  if (minimum.km < kEntryAltitude && r.entry && r.entry->t <= minimum.t) {
    const RelativeState& e = *r.entry;
    const long double speed = std::hypot(e.vx, e.vy);
    const long double radius = std::hypot(e.x, e.y);
    // The ratio is the sine of the angle: −0.1 gives about −5.7 degrees.
    f.entry = EntryState{e.t, speed, std::asin(RadialRate(e) / (radius * speed)) * kRadToDeg};
  }
  if (minimum.km >= 0 && !AfterImpact(r, minimum.t))
    f.perigee = minimum;
  return f;
}

}  // namespace orvask
