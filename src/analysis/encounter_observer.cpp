#include "analysis/encounter_observer.hpp"

#include <cmath>

#include "flight/constants.hpp"
#include "flight/earth_moon.hpp"

namespace orvask {
namespace {

Encounter ToEncounter(const RelativePoint& p) {
  return {p.t, std::sqrt(p.x * p.x + p.y * p.y), p.x, p.y};
}

Encounter ToEncounter(const RelativeState& s) {
  return ToEncounter(RelativePoint{s.t, s.x, s.y});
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
  if (minimum && minimum->x * minimum->x + minimum->y * minimum->y < r2)
    return SurfaceCrossing(start, end, radius, minimum->t);
  return std::nullopt;
}

}  // namespace

void EncounterObserver::RunStarting(const Simulation& sim) {
  results_ = {};
  omega_ = sim.constants.omega;
  stepPending_ = false;
  anySample_ = false;
  earthReturnFound_ = false;
}

EncounterObserver::Sample EncounterObserver::SampleAt(std::int32_t t, long double x, long double y,
                                                      long double vx, long double vy,
                                                      const EarthMoonState& b) const {
  const auto time = static_cast<long double>(t);
  return {RelativeTo(time, x, y, vx, vy, b.xM, b.yM, omega_),
          RelativeTo(time, x, y, vx, vy, b.xE, b.yE, omega_)};
}

void EncounterObserver::BeforeStep(const Simulation& sim) {
  if (stepPending_)
    CloseStep(sim.counters.t, sim.bodies);
  const ProbeState& p = sim.probe;
  start_ = SampleAt(sim.counters.t, p.X, p.Y, p.VX, p.VY, sim.bodies);
  if (!anySample_)
    FirstSample(start_);
}

void EncounterObserver::AfterStep(const Simulation& sim, std::int32_t, const TrackEntry&,
                                  const StepEvents& events) {
  if (events.fault)
    return;  // the loop throws: the step is not part of the run
  const ProbeState& p = sim.probe;
  endX_ = p.X;
  endY_ = p.Y;
  endVx_ = events.braking ? events.vxBeforeBraking : p.VX;
  endVy_ = events.braking ? events.vyBeforeBraking : p.VY;
  stepPending_ = true;
}

void EncounterObserver::RunEnded(const Simulation& sim) {
  if (!stepPending_)
    return;  // no step: nothing to report
  const EarthMoonState bodies =
      EarthMoonPosition(sim.constants, static_cast<long double>(sim.counters.t));
  CloseStep(sim.counters.t, bodies);
  // Still approaching the Earth at the end, with no minimum since the closest Moon approach.
  // The end sample carries the final velocity (after any braking).
  const ProbeState& p = sim.probe;
  const Sample end = SampleAt(sim.counters.t, p.X, p.Y, p.VX, p.VY, bodies);
  if (!earthReturnFound_ && results_.moonClosest && end.earth.t > results_.moonClosest->t &&
      RadialRate(end.earth) < 0) {
    results_.earthReturn = ToEncounter(end.earth);
    results_.earthReturnAtEnd = true;
  }
}

void EncounterObserver::CloseStep(std::int32_t t, const EarthMoonState& bodies) {
  const Sample end = SampleAt(t, endX_, endY_, endVx_, endVy_, bodies);
  Segment(start_, end);
  stepPending_ = false;
}

void EncounterObserver::FirstSample(const Sample& s) {
  anySample_ = true;
  NoteMoonCandidate(ToEncounter(s.moon));
  if (SquaredDistance(s.earth) < kEarthRadius * kEarthRadius)
    NoteImpact(Body::Earth, ToEncounter(s.earth));
  else if (SquaredDistance(s.moon) < kMoonRadius * kMoonRadius)
    NoteImpact(Body::Moon, ToEncounter(s.moon));
}

void EncounterObserver::Segment(const Sample& start, const Sample& end) {
  const std::optional<RelativePoint> moonMinimum = MinimumInside(start.moon, end.moon);
  if (moonMinimum)
    NoteMoonCandidate(ToEncounter(*moonMinimum));
  if (!results_.moonClosest ||
      SquaredDistance(end.moon) < results_.moonClosest->distance * results_.moonClosest->distance)
    NoteMoonCandidate(ToEncounter(end.moon));

  const std::optional<RelativePoint> earthMinimum = MinimumInside(start.earth, end.earth);
  if (earthMinimum)
    NoteEarthMinimum(ToEncounter(*earthMinimum));

  if (results_.impact)
    return;
  const std::optional<RelativePoint> intoEarth =
      SurfaceEntry(start.earth, end.earth, earthMinimum, kEarthRadius);
  const std::optional<RelativePoint> intoMoon =
      SurfaceEntry(start.moon, end.moon, moonMinimum, kMoonRadius);
  if (intoEarth && (!intoMoon || intoEarth->t <= intoMoon->t))
    NoteImpact(Body::Earth, ToEncounter(*intoEarth));
  else if (intoMoon)
    NoteImpact(Body::Moon, ToEncounter(*intoMoon));
}

void EncounterObserver::NoteMoonCandidate(const Encounter& e) {
  if (results_.moonClosest && !(e.distance < results_.moonClosest->distance))
    return;
  results_.moonClosest = e;
  // The return is the first Earth minimum after this approach: start looking afresh.
  results_.earthReturn.reset();
  earthReturnFound_ = false;
}

void EncounterObserver::NoteEarthMinimum(const Encounter& e) {
  if (earthReturnFound_ || !results_.moonClosest || !(e.t > results_.moonClosest->t))
    return;
  results_.earthReturn = e;
  earthReturnFound_ = true;
}

void EncounterObserver::NoteImpact(Body body, const Encounter& point) {
  results_.impact = Impact{body, point};
}

}  // namespace orvask
