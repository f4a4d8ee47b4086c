#pragma once

#include <cstdint>
#include <optional>

#include "analysis/relative_motion.hpp"
#include "flight/earth_moon.hpp"
#include "flight/probe_state.hpp"
#include "run/run_loop.hpp"

// Closest approaches and impacts of a flight, located inside the steps.

namespace orvask {

enum class Body { Earth, Moon };

// The Moon's sphere of influence, D·(m_M/m_E)^(2/5): inside it the Moon's pull shapes the path.
inline constexpr long double kMoonSphereOfInfluence = 66100;  // km from the Moon's centre
// The entry interface of a return: where the atmosphere begins to act.
inline constexpr long double kEntryAltitude = 122;  // km above the Earth's surface

// A refined point of the flight relative to a body's centre.
struct Encounter {
  long double t = 0;         // s
  long double distance = 0;  // km from the body's centre
  long double x = 0;         // km, probe relative to the body, barycentric axes
  long double y = 0;
};

struct Impact {
  Body body = Body::Earth;
  Encounter point;  // where the distance first fell below the body's radius
};

struct EncounterResults {
  // Closest approach to the Moon's centre over the whole flight.
  std::optional<Encounter> moonClosest;
  // The probe's angular momentum about the Moon there (as earthReturnMomentum; km²/s).
  long double moonClosestMomentum = 0;
  // The first local minimum of the Earth distance after moonClosest; or, when there is none
  // and the probe still approaches the Earth at the end, the end (earthReturnAtEnd).
  std::optional<Encounter> earthReturn;
  bool earthReturnAtEnd = false;
  // The probe's angular momentum about the Earth there, x·v_y − y·v_x relative to it (km²/s):
  // positive when it passes the Earth counter-clockwise. Its root goes smoothly through a path
  // across the Earth's centre, where the return's distance has a kink.
  long double earthReturnMomentum = 0;
  // The first time the distance from a centre fell below that body's radius.
  std::optional<Impact> impact;
  // The probe relative to the Earth (km, km/s) where it first fell below the entry interface
  // after moonClosest and not after the return's minimum.
  std::optional<RelativeState> entry;
  // The probe crossed the Earth–Moon line beyond the Moon (in the frame turning with it) while
  // inside the sphere of influence, on the pass that holds moonClosest.
  bool farSideCrossing = false;
};

// Watches a run and locates its encounters by cubic Hermite interpolation of the probe's
// motion relative to each body between the two ends of every step. The bodies of a step's end
// are those the next step starts with, so steps are looked at later, a group at a time (the
// last ones at the end of the run). A step whose fault ends the run is not part of it. Results
// are complete after RunEnded, with at least one step.
//
// The observer must cost little beside the loop. Of every group of step boundaries one is read
// in double (far finer than the 0.1 km and 0.1 s the results need) into a ring of two and
// tested against the last one read: squared distances and the signs of r·v; the others are
// only copied as the loop holds them. Only when the steps between bracket a minimum, end near
// a surface or change the velocity (braking, a burn) are the copies read too and each step tested
// and refined on its own. Testing a group as a whole assumes no two extrema of a distance within
// it: at kGroup steps of at most 120 s that takes an orbit of under 16 minutes, deep inside the
// body.
class EncounterObserver : public RunObserver {
 public:
  static constexpr int kGroup = 4;  // steps per group, and the most there may be
  // `group` steps per group, 1 to kGroup; with 1 every step is tested on its own. The results
  // are the same for each.
  explicit EncounterObserver(int group = kGroup);

  void RunStarting(const Simulation& sim) override;
  void BeforeStep(const Simulation&) override {}
  void AfterStep(const Simulation& sim, std::int32_t index, const TrackEntry& entry,
                 const StepEvents& events) override;
  void RunEnded(const Simulation& sim) override;
  // A span is tested as a group from its start to its last step's end, the steps between read
  // from the span only where they must be looked at one by one.
  bool TakesSpans() const override { return true; }
  void Steps(const Simulation& sim, const StepSpan& span) override;

  const EncounterResults& results() const { return results_; }

 private:
  // A step boundary as read: time, probe (barycentric, km and km/s) and Moon (km).
  struct Reading {
    std::int32_t t = 0;  // s
    double x = 0;
    double y = 0;
    double vx = 0;
    double vy = 0;
    double xM = 0;
    double yM = 0;
  };
  // The probe relative to one body: km, km/s.
  struct Relative {
    double x = 0;
    double y = 0;
    double vx = 0;
    double vy = 0;
  };
  // The probe relative to each body at a boundary.
  struct Boundary {
    double t = 0;  // s
    Relative moon;
    Relative earth;
  };
  struct Point {
    double t = 0;  // s
    double x = 0;  // km
    double y = 0;
  };
  Reading& Start() { return ring_[startSlot_]; }
  Reading& End() { return ring_[startSlot_ ^ 1]; }
  void ReadProbe(Reading& r, const ProbeState& p);
  // The probe relative to each body; the Earth is opposite the Moon on its circle.
  Boundary Relate(const Reading& r) const;
  // End() against Start(): what the cheap test of a step needs.
  struct StepEnd {
    double mx = 0;  // km, the probe relative to the Moon at End()
    double my = 0;
    double moonRate = 0;  // r·v relative to the Moon and the Earth at End()
    double earthRate = 0;
    double moonSide = 0;        // its sign: the side of the Earth–Moon line at End()
    double moonSquared = 0;     // km²
    double moonMomentum = 0;    // km²/s, x·v_y − y·v_x relative to the Moon
    bool moonBracket = false;   // a minimum of the Moon distance lies between
    bool earthBracket = false;  // one of the Earth distance
    bool mayEnter = false;      // End() so near a surface that the step may cross it
  };
  // Completes End() with time t and the Moon at (xM, yM), and relates it to Start().
  StepEnd ReadEnd(std::int32_t t, double xM, double yM);
  // The step from Start() to End(), once the End()'s Moon is known.
  void CloseStep(std::int32_t t, double xM, double yM);
  // The steps from Start() over the copied boundaries to End(), once End()'s Moon is known.
  void CloseGroup(std::int32_t t, double xM, double yM);
  // The steps from Start() over the copied boundaries, one by one.
  void CloseCopies();
  // A group from Start() to End() with neither minimum nor surface between: End() starts the
  // next step.
  void AcceptQuietEnd(std::int32_t t, const StepEnd& e);
  // Closes what the steps one by one left waiting, with the bodies of the current step's start.
  void CloseWaiting(const Simulation& sim);
  // The refinements, for the rare steps that bracket a minimum or may reach a surface.
  void RefineStep(bool moonBracket, bool earthBracket, bool mayEnter);
  void NoteMoonApproach(const Point& p, double squared, double momentum);
  // The minimum p of the step from `start` to `end` (relative to the Earth).
  void NoteEarthMinimum(const RelativePoint& p, const RelativeState& start,
                        const RelativeState& end);
  // The sphere of influence and the Earth–Moon line at End(), against Start().
  void NotePassAt(const StepEnd& e);
  void NoteEntry(const RelativeState& start, const RelativeState& end,
                 const std::optional<RelativePoint>& minimum);

  EncounterResults results_;
  double omega_ = 0;          // rad/s
  double earthPerMoon_ = 0;   // Earth's distance from the barycentre over the Moon's
  Reading ring_[2];           // the ends of the step in hand
  unsigned startSlot_ = 0;    // the slot of the step's start
  double startMoonRate_ = 0;  // r·v relative to the Moon and the Earth at Start()
  double startEarthRate_ = 0;
  bool stepPending_ = false;  // End() holds a step's end not yet looked at
  bool anyStep_ = false;      // a step of the run was seen
  // The step that brakes or burns ended with End()'s velocity; the next one starts with this
  // one.
  bool braked_ = false;
  double nextVx_ = 0;
  double nextVy_ = 0;
  // The boundaries between Start() and End(), as the loop holds them.
  struct Copy {
    std::int32_t t = 0;  // s
    ProbeState probe;
    EarthMoonState bodies;
    bool braked = false;  // the step ending here brakes or burns; it ended with this velocity:
    double vx = 0;
    double vy = 0;
  };
  int copiesPerGroup_ = kGroup - 1;
  Copy copies_[kGroup - 1];
  int copied_ = 0;
  bool copyAwaitsBodies_ = false;  // the last copy's time and bodies come with the next step
  bool copyBraked_ = false;        // one of the copies brakes or burns
  Point moonBest_;                 // closest Moon approach so far; results_.moonClosest at the end
  double moonBestSquared_ = 0;
  double moonBestMomentum_ = 0;    // km²/s, about the Moon there
  bool earthReturnFound_ = false;  // a minimum after the current closest Moon approach
  double startMoonSide_ = 0;       // StepEnd::moonSide at Start()
  bool insideSphere_ = false;      // Start() inside the sphere of influence
  int pass_ = 0;                   // passes through the sphere begun so far
  int moonBestPass_ = 0;           // the pass of the closest approach so far
  std::uint64_t farPasses_ = 0;    // bit p: a crossing beyond the Moon on pass p (< 64)
};

}  // namespace orvask
