/*
 * Finds a flight's closest approach to the Moon, its return to the Earth, the entry and a surface
 * impact from the probe's states at step boundaries. RunStarting sets the first boundary,
 * AfterStep or Steps feed the steps, and RunEnded closes what still waits and completes the
 * results. Two readings, Start() and End(), take turns as the ends of the interval in hand, and
 * the radial rates at its start are carried along. An interval that shows no possible event is
 * accepted from its two ends; otherwise it is worked through step by step, and RefineStep places
 * the events within a step.
 */
#include "analysis/encounter_observer.hpp"

#include <algorithm>
#include <cmath>

#include "flight/constants.hpp"
#include "flight/earth_moon.hpp"
#include "run/simulation.hpp"

namespace orvask {
namespace {

constexpr long double kEarthRadiusSquared = kEarthRadius * kEarthRadius;
constexpr long double kMoonRadiusSquared = kMoonRadius * kMoonRadius;
constexpr long double kEntryRadius = kEarthRadius + kEntryAltitude;
constexpr long double kEntryRadiusSquared = kEntryRadius * kEntryRadius;
constexpr double kSphereSquared =
    static_cast<double>(kMoonSphereOfInfluence * kMoonSphereOfInfluence);

Encounter ToEncounter(const RelativePoint& p) {
  return {p.t, std::sqrt(p.x * p.x + p.y * p.y), p.x, p.y};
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
  // Both ends lie outside but the minimum inside: the probe dips in and out within the step, so
  // the crossing is sought only up to the minimum, while the distance still falls.
  if (minimum && SquaredDistance(*minimum) < r2)
    return SurfaceCrossing(start, end, radius, minimum->t);
  return std::nullopt;
}

}  // namespace

namespace {

// Distance times radial speed: negative while approaching, positive while receding. Only its sign
// matters here, so no square root is taken.
constexpr double Rate(const auto& s) {
  return s.x * s.vx + s.y * s.vy;
}

constexpr double Squared(const auto& s) {
  return s.x * s.x + s.y * s.y;
}

RelativeState ToState(double t, const auto& s) {
  return {t, s.x, s.y, s.vx, s.vy};
}

}  // namespace

void EncounterObserver::ReadProbe(Reading& r, const ProbeState& p) {
  r.x = static_cast<double>(p.X);
  r.y = static_cast<double>(p.Y);
  r.vx = static_cast<double>(p.VX);
  r.vy = static_cast<double>(p.VY);
}

EncounterObserver::Boundary EncounterObserver::Relate(const Reading& r) const {
  const double xE = -earthPerMoon_ * r.xM;
  const double yE = -earthPerMoon_ * r.yM;
  const PlaneVelocity<double> moon = VelocityRelativeTo(r.vx, r.vy, r.xM, r.yM, omega_);
  const PlaneVelocity<double> earth = VelocityRelativeTo(r.vx, r.vy, xE, yE, omega_);
  return {static_cast<double>(r.t),
          {r.x - r.xM, r.y - r.yM, moon.vx, moon.vy},
          {r.x - xE, r.y - yE, earth.vx, earth.vy}};
}

// A group is this many copied steps plus the one read into End(): a group of 4, if kGroup allows
// it, keeps 3 copies; 1 or less keeps none and closes each step by itself.
EncounterObserver::EncounterObserver(int group)
    : copiesPerGroup_(std::clamp(group, 1, kGroup) - 1) {}

void EncounterObserver::RunStarting(const Simulation& sim) {
  results_ = {};
  omega_ = static_cast<double>(sim.constants.omega);
  earthPerMoon_ = static_cast<double>(sim.constants.earthDistance / sim.constants.moonDistance);
  stepPending_ = false;
  anyStep_ = false;
  braked_ = false;
  copied_ = 0;
  copyAwaitsBodies_ = false;
  copyBraked_ = false;
  earthReturnFound_ = false;
  farPasses_ = 0;
  Reading& start = Start();
  start.t = sim.counters.t;
  ReadProbe(start, sim.probe);
  start.xM = static_cast<double>(sim.bodies.xM);
  start.yM = static_cast<double>(sim.bodies.yM);
  const Boundary b = Relate(start);
  startMoonRate_ = Rate(b.moon);
  startEarthRate_ = Rate(b.earth);
  moonBest_ = {b.t, b.moon.x, b.moon.y};
  moonBestSquared_ = Squared(b.moon);
  moonBestMomentum_ = b.moon.x * b.moon.vy - b.moon.y * b.moon.vx;
  startMoonSide_ = start.xM * b.moon.y - start.yM * b.moon.x;
  insideSphere_ = moonBestSquared_ < kSphereSquared;
  // Pass 0 is the time before the sphere of influence is first entered, so a flight starting
  // inside is already in pass 1.
  pass_ = insideSphere_ ? 1 : 0;
  moonBestPass_ = pass_;
  if (Squared(b.earth) < static_cast<double>(kEarthRadiusSquared))
    results_.impact = Impact{Body::Earth, ToEncounter({b.t, b.earth.x, b.earth.y})};
  else if (moonBestSquared_ < static_cast<double>(kMoonRadiusSquared))
    results_.impact = Impact{Body::Moon, ToEncounter({b.t, b.moon.x, b.moon.y})};
}

// During this call the clock and the bodies still stand at the step's start while the probe is
// already at its end, so a step can be completed only at the next call. With a group of 3, step 1
// fills copy 0; step 2 dates it and fills copy 1; step 3 dates that and fills End(); step 4 closes
// the group and begins again at copy 0.
void EncounterObserver::AfterStep(const Simulation& sim, std::int32_t, const TrackEntry&,
                                  const StepEvents& events) {
  if (events.fault)
    return;  // the loop throws: the step is not part of the run
  anyStep_ = true;
  // The bodies of this step's start are those of the previous step's end.
  if (stepPending_) {
    CloseGroup(sim.counters.t, static_cast<double>(sim.bodies.xM),
               static_cast<double>(sim.bodies.yM));
  } else if (copyAwaitsBodies_) {
    Copy& c = copies_[copied_ - 1];
    c.t = sim.counters.t;
    c.bodies = sim.bodies;  // whole-struct copies: plain memory, no extended loads
    copyAwaitsBodies_ = false;
  }
  if (copied_ < copiesPerGroup_) {
    Copy& c = copies_[copied_++];
    c.probe = sim.probe;
    c.braked = events.VelocityChanges();
    if (c.braked) [[unlikely]] {
      c.vx = static_cast<double>(events.vxBeforeBraking);
      c.vy = static_cast<double>(events.vyBeforeBraking);
      copyBraked_ = true;
    }
    copyAwaitsBodies_ = true;
    return;
  }
  Reading& end = End();
  ReadProbe(end, sim.probe);
  if (events.VelocityChanges()) [[unlikely]] {
    // The step ends with the velocity before the braking, which belongs to its motion; the one
    // after it waits here to start the next step. Mixing them could fake a change of sign in the
    // radial rate.
    nextVx_ = end.vx;
    nextVy_ = end.vy;
    end.vx = static_cast<double>(events.vxBeforeBraking);
    end.vy = static_cast<double>(events.vyBeforeBraking);
    braked_ = true;
  }
  stepPending_ = true;
}

void EncounterObserver::RunEnded(const Simulation& sim) {
  if (!anyStep_) {
    results_ = {};  // no step: nothing to report
    return;
  }
  const EarthMoonState bodies =
      EarthMoonPosition(sim.constants, static_cast<long double>(sim.counters.t));
  if (stepPending_) {
    CloseGroup(sim.counters.t, static_cast<double>(bodies.xM), static_cast<double>(bodies.yM));
  } else if (copied_ > 0) {
    // The run stopped within a group, before End() was read: only the last copy still lacks its
    // time and bodies.
    copies_[copied_ - 1].t = sim.counters.t;
    copies_[copied_ - 1].bodies = bodies;
    CloseCopies();
  }
  results_.moonClosest = ToEncounter({moonBest_.t, moonBest_.x, moonBest_.y});
  results_.moonClosestMomentum = moonBestMomentum_;
  // A crossing counts only in the pass that holds the closest approach. farPasses_ has 64 bits, so
  // passes from 64 on report none.
  results_.farSideCrossing = moonBestPass_ < 64 && ((farPasses_ >> moonBestPass_) & 1) != 0;
  // No Earth minimum since the closest Moon approach, but still approaching at the end (with
  // the final velocity, after any braking): the final state, in extended precision.
  const ProbeState& p = sim.probe;
  const RelativeState e = RelativeTo(static_cast<long double>(sim.counters.t), p.X, p.Y, p.VX, p.VY,
                                     bodies.xE, bodies.yE, sim.constants.omega);
  if (!earthReturnFound_ && e.t > moonBest_.t && RadialRate(e) < 0) {
    results_.earthReturn = ToEncounter({e.t, e.x, e.y});
    results_.earthReturnAtEnd = true;
    results_.earthReturnMomentum = e.x * e.vy - e.y * e.vx;
  }
}

// Inline into both callers: it is on the per-step path.
[[gnu::always_inline]] inline EncounterObserver::StepEnd EncounterObserver::ReadEnd(std::int32_t t,
                                                                                    double xM,
                                                                                    double yM) {
  // End() must already hold the probe's position and velocity. Nothing but End() is changed, so
  // CloseGroup and Steps can read an end, reject the short way and let CloseStep read it again.
  Reading& end = End();
  end.t = t;
  end.xM = xM;
  end.yM = yM;
  // The probe relative to the Moon and to the Earth (at −d_E/d_M times the Moon's position).
  StepEnd e;
  e.mx = end.x - xM;
  e.my = end.y - yM;
  const double xE = -earthPerMoon_ * xM;
  const double yE = -earthPerMoon_ * yM;
  const double ex = end.x - xE;
  const double ey = end.y - yE;
  const PlaneVelocity<double> moon = VelocityRelativeTo(end.vx, end.vy, xM, yM, omega_);
  const PlaneVelocity<double> earth = VelocityRelativeTo(end.vx, end.vy, xE, yE, omega_);
  e.moonRate = e.mx * moon.vx + e.my * moon.vy;
  e.earthRate = ex * earth.vx + ey * earth.vy;
  e.moonSide = xM * e.my - yM * e.mx;
  e.moonSquared = e.mx * e.mx + e.my * e.my;
  e.moonMomentum = e.mx * moon.vy - e.my * moon.vx;
  // Zero counts at the end of a step but not at its start, so a minimum exactly on a boundary is
  // found once: of the rates −2, 0, 3 only the first pair is a bracket.
  e.moonBracket = startMoonRate_ < 0 && e.moonRate >= 0;
  e.earthBracket = startEarthRate_ < 0 && e.earthRate >= 0;
  // Near the Earth's entry interface, which lies above its surface, or the Moon's surface; a
  // margin covers the rounding to double.
  e.mayEnter = !results_.impact &&
               (ex * ex + ey * ey < 1.000001 * static_cast<double>(kEntryRadiusSquared) ||
                e.moonSquared < 1.000001 * static_cast<double>(kMoonRadiusSquared));
  return e;
}

// The order matters: the pass is updated first because NoteMoonApproach stores it, RefineStep
// needs Start() and End() before they swap, and the end is compared last because a minimum inside
// the step came earlier and may be nearer.
void EncounterObserver::CloseStep(std::int32_t t, double xM, double yM) {
  const StepEnd e = ReadEnd(t, xM, yM);
  NotePassAt(e);
  if (e.moonBracket || e.earthBracket || e.mayEnter) [[unlikely]]
    RefineStep(e.moonBracket, e.earthBracket, e.mayEnter);
  if (e.moonSquared < moonBestSquared_)
    NoteMoonApproach({static_cast<double>(t), e.mx, e.my}, e.moonSquared, e.moonMomentum);

  startSlot_ ^= 1;  // the end starts the next step
  if (braked_) [[unlikely]] {
    Reading& start = Start();
    start.vx = nextVx_;
    start.vy = nextVy_;
    const Boundary b = Relate(start);
    startMoonRate_ = Rate(b.moon);
    startEarthRate_ = Rate(b.earth);
    braked_ = false;
  } else {
    startMoonRate_ = e.moonRate;
    startEarthRate_ = e.earthRate;
  }
  stepPending_ = false;
}

void EncounterObserver::CloseGroup(std::int32_t t, double xM, double yM) {
  // End() against Start() first, as CloseStep does for one step.
  const StepEnd e = ReadEnd(t, xM, yM);
  const bool quiet = !e.moonBracket && !e.earthBracket && !e.mayEnter && !braked_ && !copyBraked_;
  if (quiet) [[likely]] {
    AcceptQuietEnd(t, e);
    stepPending_ = false;
    copied_ = 0;
    return;
  }
  // Step by step. End() is taken by the boundaries between meanwhile; its own braking waits.
  const Reading last = End();
  // CloseStep uses up braked_ at the first boundary it closes, so the last step's flag is put
  // aside and restored just before that step.
  const bool lastBraked = braked_;
  braked_ = false;
  CloseCopies();
  End() = last;
  braked_ = lastBraked;
  CloseStep(t, xM, yM);
}

// The tail of CloseStep without refinement or braking, both of which the caller must have ruled
// out; the start moves on to the end of the whole interval.
void EncounterObserver::AcceptQuietEnd(std::int32_t t, const StepEnd& e) {
  // Neither distance has a minimum between; the boundaries between lie no nearer.
  NotePassAt(e);
  if (e.moonSquared < moonBestSquared_)
    NoteMoonApproach({static_cast<double>(t), e.mx, e.my}, e.moonSquared, e.moonMomentum);
  startSlot_ ^= 1;
  startMoonRate_ = e.moonRate;
  startEarthRate_ = e.earthRate;
}

// Called before a span, when sim stands at the end of the last single step: its clock and bodies
// complete whatever AfterStep left open.
void EncounterObserver::CloseWaiting(const Simulation& sim) {
  if (stepPending_) {
    CloseGroup(sim.counters.t, static_cast<double>(sim.bodies.xM),
               static_cast<double>(sim.bodies.yM));
  } else if (copied_ > 0) {
    if (copyAwaitsBodies_) {
      Copy& c = copies_[copied_ - 1];
      c.t = sim.counters.t;
      c.bodies = sim.bodies;
      copyAwaitsBodies_ = false;
    }
    CloseCopies();
  }
}

void EncounterObserver::Steps(const Simulation& sim, const StepSpan& span) {
  // This comes first because filling End() would overwrite a waiting reading, and Start() must be
  // the boundary where the span begins.
  CloseWaiting(sim);
  anyStep_ = true;
  const std::int32_t t0 = sim.counters.t;
  const auto fill = [](Reading& r, const StepSpan::State& s) {
    r.x = s[0];
    r.y = s[1];
    r.vx = s[2];
    r.vy = s[3];
  };
  // The span's start against its last step's end, as a group; no span brakes or burns.
  const std::int32_t tEnd = t0 + span.count * span.dt;
  // The bodies come from sim.memo, which must be set. With t0 = 3600 and 8 steps of 10, tEnd is
  // 3680, and the first single step below ends at 3610.
  const EarthMoonState endBodies = sim.memo->At(tEnd);
  fill(End(), span.Last());
  const StepEnd e =
      ReadEnd(tEnd, static_cast<double>(endBodies.xM), static_cast<double>(endBodies.yM));
  if (!e.moonBracket && !e.earthBracket && !e.mayEnter) [[likely]] {
    AcceptQuietEnd(tEnd, e);
    return;
  }
  // Step by step, each step's end from the span.
  for (std::int32_t i = 0; i < span.count; ++i) {
    const std::int32_t t = t0 + (i + 1) * span.dt;
    const bool last = i + 1 == span.count;
    const EarthMoonState bodies = last ? endBodies : sim.memo->At(t);
    fill(End(), last ? span.Last() : span.End(i));
    CloseStep(t, static_cast<double>(bodies.xM), static_cast<double>(bodies.yM));
  }
}

void EncounterObserver::CloseCopies() {
  for (int i = 0; i < copied_; ++i) {
    const Copy& c = copies_[i];
    Reading& next = End();
    ReadProbe(next, c.probe);
    if (c.braked) {
      nextVx_ = next.vx;
      nextVy_ = next.vy;
      next.vx = c.vx;
      next.vy = c.vy;
      braked_ = true;
    }
    CloseStep(c.t, static_cast<double>(c.bodies.xM), static_cast<double>(c.bodies.yM));
  }
  copied_ = 0;
  copyBraked_ = false;
}

// The Moon comes first since an entry or Earth return counts only after the closest approach,
// which may fall in this very step. NoteEntry must precede NoteEarthMinimum because it refuses
// once a return is found.
void EncounterObserver::RefineStep(bool moonBracket, bool earthBracket, bool mayEnter) {
  const Boundary start = Relate(Start());
  const Boundary end = Relate(End());
  const RelativeState moonA = ToState(start.t, start.moon);
  const RelativeState earthA = ToState(start.t, start.earth);
  const RelativeState moonB = ToState(end.t, end.moon);
  const RelativeState earthB = ToState(end.t, end.earth);
  std::optional<RelativePoint> moonMinimum;
  if (moonBracket) {
    moonMinimum = MinimumInside(moonA, moonB);
    if (moonMinimum) {
      const Point p{static_cast<double>(moonMinimum->t), static_cast<double>(moonMinimum->x),
                    static_cast<double>(moonMinimum->y)};
      if (Squared(p) < moonBestSquared_) {
        const RelativeState at = StateInside(moonA, moonB, moonMinimum->t);
        NoteMoonApproach(p, Squared(p), static_cast<double>(at.x * at.vy - at.y * at.vx));
      }
    }
  }
  std::optional<RelativePoint> earthMinimum;
  if (earthBracket)
    earthMinimum = MinimumInside(earthA, earthB);
  // The entry before the minimum that may follow in the same step.
  if (!results_.impact && (mayEnter || earthMinimum))
    NoteEntry(earthA, earthB, earthMinimum);
  if (earthMinimum)
    NoteEarthMinimum(*earthMinimum, earthA, earthB);
  if (results_.impact || !(mayEnter || moonMinimum || earthMinimum))
    return;
  // Each body is tested with its own minimum in this step; the earlier crossing becomes the
  // impact, the Earth's on a tie. Only the first impact of a run is kept.
  const std::optional<RelativePoint> intoEarth =
      SurfaceEntry(earthA, earthB, earthMinimum, kEarthRadius);
  const std::optional<RelativePoint> intoMoon =
      SurfaceEntry(moonA, moonB, moonMinimum, kMoonRadius);
  if (intoEarth && (!intoMoon || intoEarth->t <= intoMoon->t))
    results_.impact = Impact{Body::Earth, ToEncounter(*intoEarth)};
  else if (intoMoon)
    results_.impact = Impact{Body::Moon, ToEncounter(*intoMoon)};
}

// On the way out each boundary nearer the Moon lands here, so a perigee passed soon after the
// start is discarded and the return sought afresh.
void EncounterObserver::NoteMoonApproach(const Point& p, double squared, double momentum) {
  moonBest_ = p;
  moonBestSquared_ = squared;
  moonBestMomentum_ = momentum;
  moonBestPass_ = pass_;
  results_.entry.reset();   // the entry, too, is one after this approach
  if (earthReturnFound_) {  // the return is the first Earth minimum after this approach
    results_.earthReturn.reset();
    results_.earthReturnMomentum = 0;
    earthReturnFound_ = false;
  }
}

void EncounterObserver::NoteEarthMinimum(const RelativePoint& p, const RelativeState& start,
                                         const RelativeState& end) {
  if (earthReturnFound_ || !(p.t > static_cast<long double>(moonBest_.t)))
    return;
  results_.earthReturn = ToEncounter(p);
  const RelativeState at = StateInside(start, end, p.t);
  results_.earthReturnMomentum = at.x * at.vy - at.y * at.vx;
  earthReturnFound_ = true;
}

// With the Moon at (10, 0), a probe going from (2, −1) to (2, 1) relative to it turns moonSide
// from −10 to 10; the product with the Moon's direction is 20, so it crossed beyond the Moon. In
// pass 1 this sets bit 1 of farPasses_.
void EncounterObserver::NotePassAt(const StepEnd& e) {
  const bool inside = e.moonSquared < kSphereSquared;
  if (inside && !insideSphere_) [[unlikely]]
    ++pass_;
  insideSphere_ = inside;
  // A change of side: the line was crossed, beyond the Moon when End() lies ahead of it along
  // the Earth–Moon direction (the Moon's own direction from the barycentre).
  if ((e.moonSide < 0) != (startMoonSide_ < 0)) [[unlikely]] {
    const Reading& end = End();
    if (inside && end.xM * e.mx + end.yM * e.my > 0 && pass_ < 64)
      farPasses_ |= std::uint64_t{1} << pass_;
  }
  startMoonSide_ = e.moonSide;
}

// Only an inward crossing counts: SurfaceEntry ignores a start already inside, so climbing out
// through the entry radius is no entry.
void EncounterObserver::NoteEntry(const RelativeState& start, const RelativeState& end,
                                  const std::optional<RelativePoint>& minimum) {
  if (results_.entry || earthReturnFound_)
    return;
  const std::optional<RelativePoint> at = SurfaceEntry(start, end, minimum, kEntryRadius);
  if (at && at->t > static_cast<long double>(moonBest_.t))
    results_.entry = StateInside(start, end, at->t);
}

}  // namespace orvask
