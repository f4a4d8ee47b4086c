#include "analysis/encounter_observer.hpp"

#include <cmath>

#include "flight/constants.hpp"
#include "flight/earth_moon.hpp"
#include "run/simulation.hpp"

namespace orvask {
namespace {

constexpr long double kEarthRadiusSquared = kEarthRadius * kEarthRadius;
constexpr long double kMoonRadiusSquared = kMoonRadius * kMoonRadius;

Encounter ToEncounter(const RelativePoint& p) {
  return {p.t, std::sqrt(p.x * p.x + p.y * p.y), p.x, p.y};
}

constexpr RelativePoint ToPoint(const RelativeState& s) {
  return {s.t, s.x, s.y};
}

constexpr long double SquaredDistance(const RelativePoint& p) {
  return p.x * p.x + p.y * p.y;
}

// Where the distance first falls below `radius` within the step, if it does; a start already
// inside was entered earlier.
std::optional<RelativePoint> SurfaceEntry(const RelativeState& start, const RelativeState& end,
                                          const std::optional<RelativePoint>& minimum,
                                          long double radius) {
  const long double r2 = radius * radius;
  if (SquaredDistance(start) < r2)
    return std::nullopt;
  if (SquaredDistance(end) < r2)
    return SurfaceCrossing(start, end, radius, end.t);
  if (minimum && SquaredDistance(*minimum) < r2)
    return SurfaceCrossing(start, end, radius, minimum->t);
  return std::nullopt;
}

}  // namespace

void EncounterObserver::RunStarting(const Simulation& sim) {
  results_ = {};
  omega_ = sim.constants.omega;
  stepPending_ = false;
  earthReturnFound_ = false;
  braked_ = false;
}

EncounterObserver::Sample EncounterObserver::Relative(const Boundary& b) const {
  const auto t = static_cast<long double>(b.t);
  const ProbeState& p = b.probe;
  return {RelativeTo(t, p.X, p.Y, p.VX, p.VY, b.bodies.xM, b.bodies.yM, omega_),
          RelativeTo(t, p.X, p.Y, p.VX, p.VY, b.bodies.xE, b.bodies.yE, omega_)};
}

void EncounterObserver::BeforeStep(const Simulation& sim) {
  if (stepPending_)
    CloseStep(sim, sim.bodies);
  else
    FirstBoundary({sim.counters.t, sim.probe, sim.bodies});
}

void EncounterObserver::AfterStep(const Simulation&, std::int32_t, const TrackEntry&,
                                  const StepEvents& events) {
  if (events.fault)
    return;  // the loop throws: the step is not part of the run
  stepPending_ = true;
  if (events.braking) {
    braked_ = true;
    endVx_ = events.vxBeforeBraking;
    endVy_ = events.vyBeforeBraking;
  }
}

void EncounterObserver::RunEnded(const Simulation& sim) {
  if (!stepPending_)
    return;  // no step: nothing to report
  CloseStep(sim, EarthMoonPosition(sim.constants, static_cast<long double>(sim.counters.t)));
  results_.moonClosest = ToEncounter(moonBest_);
  // No Earth minimum since the closest Moon approach, but still approaching at the end (with
  // the final velocity, after any braking).
  const RelativeState end = Relative(start_).earth;
  if (!earthReturnFound_ && end.t > moonBest_.t && RadialRate(end) < 0) {
    results_.earthReturn = ToEncounter(ToPoint(end));
    results_.earthReturnAtEnd = true;
  }
}

void EncounterObserver::FirstBoundary(const Boundary& b) {
  const Sample s = Relative(b);
  start_ = b;
  moonRateStart_ = static_cast<double>(RadialRate(s.moon));
  earthRateStart_ = static_cast<double>(RadialRate(s.earth));
  moonBest_ = ToPoint(s.moon);
  moonBestSquared_ = static_cast<double>(SquaredDistance(s.moon));
  if (SquaredDistance(s.earth) < kEarthRadiusSquared)
    results_.impact = Impact{Body::Earth, ToEncounter(ToPoint(s.earth))};
  else if (SquaredDistance(s.moon) < kMoonRadiusSquared)
    results_.impact = Impact{Body::Moon, ToEncounter(ToPoint(s.moon))};
}

void EncounterObserver::CloseStep(const Simulation& sim, const EarthMoonState& bodies) {
  // The cheap test on the step's end, in double: distances squared and the signs of r·v. A
  // bracket it finds is checked again in extended precision by the refinement.
  const ProbeState& p = sim.probe;
  const auto x = static_cast<double>(p.X);
  const auto y = static_cast<double>(p.Y);
  // With braking, the step ended with the velocity before it; the next starts with the one after.
  const auto vx = static_cast<double>(braked_ ? endVx_ : p.VX);
  const auto vy = static_cast<double>(braked_ ? endVy_ : p.VY);
  const auto xM = static_cast<double>(bodies.xM);
  const auto yM = static_cast<double>(bodies.yM);
  const auto xE = static_cast<double>(bodies.xE);
  const auto yE = static_cast<double>(bodies.yE);
  const auto omega = static_cast<double>(omega_);
  const double mx = x - xM;
  const double my = y - yM;
  const double ex = x - xE;
  const double ey = y - yE;
  const double moonRate = mx * (vx + omega * yM) + my * (vy - omega * xM);
  const double earthRate = ex * (vx + omega * yE) + ey * (vy - omega * xE);
  const double moonSquared = mx * mx + my * my;
  const double earthSquared = ex * ex + ey * ey;

  const bool moonBracket = moonRateStart_ < 0 && moonRate >= 0;
  const bool earthBracket = earthRateStart_ < 0 && earthRate >= 0;
  // A margin covers the rounding to double.
  const bool mayEnter =
      !results_.impact && (earthSquared < 1.000001 * static_cast<double>(kEarthRadiusSquared) ||
                           moonSquared < 1.000001 * static_cast<double>(kMoonRadiusSquared));
  if (moonBracket || earthBracket || mayEnter) [[unlikely]]
    RefineStep({sim.counters.t, p, bodies}, moonBracket, earthBracket, mayEnter);
  if (moonSquared < moonBestSquared_) {
    moonBest_ = {static_cast<long double>(sim.counters.t), p.X - bodies.xM, p.Y - bodies.yM};
    moonBestSquared_ = moonSquared;
    if (earthReturnFound_) {  // the return is the first Earth minimum after this approach
      results_.earthReturn.reset();
      earthReturnFound_ = false;
    }
  }

  start_.t = sim.counters.t;
  start_.probe = p;
  start_.bodies = bodies;
  if (braked_) [[unlikely]] {
    const Sample s = Relative(start_);
    moonRateStart_ = static_cast<double>(RadialRate(s.moon));
    earthRateStart_ = static_cast<double>(RadialRate(s.earth));
    braked_ = false;
  } else {
    moonRateStart_ = moonRate;
    earthRateStart_ = earthRate;
  }
  stepPending_ = false;
}

void EncounterObserver::RefineStep(const Boundary& next, bool moonBracket, bool earthBracket,
                                   bool mayEnter) {
  Boundary end = next;
  if (braked_) {
    end.probe.VX = endVx_;
    end.probe.VY = endVy_;
  }
  const Sample a = Relative(start_);
  const Sample b = Relative(end);
  std::optional<RelativePoint> moonMinimum;
  if (moonBracket) {
    moonMinimum = MinimumInside(a.moon, b.moon);
    if (moonMinimum && static_cast<double>(SquaredDistance(*moonMinimum)) < moonBestSquared_) {
      moonBest_ = *moonMinimum;
      moonBestSquared_ = static_cast<double>(SquaredDistance(*moonMinimum));
      if (earthReturnFound_) {
        results_.earthReturn.reset();
        earthReturnFound_ = false;
      }
    }
  }
  std::optional<RelativePoint> earthMinimum;
  if (earthBracket) {
    earthMinimum = MinimumInside(a.earth, b.earth);
    if (earthMinimum)
      NoteEarthMinimum(*earthMinimum);
  }
  if (results_.impact || !(mayEnter || moonMinimum || earthMinimum))
    return;
  const std::optional<RelativePoint> intoEarth =
      SurfaceEntry(a.earth, b.earth, earthMinimum, kEarthRadius);
  const std::optional<RelativePoint> intoMoon =
      SurfaceEntry(a.moon, b.moon, moonMinimum, kMoonRadius);
  if (intoEarth && (!intoMoon || intoEarth->t <= intoMoon->t))
    results_.impact = Impact{Body::Earth, ToEncounter(*intoEarth)};
  else if (intoMoon)
    results_.impact = Impact{Body::Moon, ToEncounter(*intoMoon)};
}

void EncounterObserver::NoteEarthMinimum(const RelativePoint& p) {
  if (earthReturnFound_ || !(p.t > moonBest_.t))
    return;
  results_.earthReturn = ToEncounter(p);
  earthReturnFound_ = true;
}

}  // namespace orvask
