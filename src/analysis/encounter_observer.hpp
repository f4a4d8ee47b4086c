#pragma once

#include <cstdint>
#include <optional>

#include "analysis/relative_motion.hpp"
#include "run/run_loop.hpp"

// Closest approaches and impacts of a flight, located inside the steps.

namespace orvask {

enum class Body { Earth, Moon };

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
  // The first local minimum of the Earth distance after moonClosest; or, when there is none
  // and the probe still approaches the Earth at the end, the end (earthReturnAtEnd).
  std::optional<Encounter> earthReturn;
  bool earthReturnAtEnd = false;
  // The first time the distance from a centre fell below that body's radius.
  std::optional<Impact> impact;
};

// Watches a run and locates its encounters by cubic Hermite interpolation of the probe's
// motion relative to each body between the two ends of every step. The per-step test uses
// squared distances and r·v only; a step is refined only when it brackets a minimum or ends
// inside a body. The bodies of a step's end are those the next step starts with, so a step is
// looked at when the next one starts (the last one at the end of the run). A step whose fault
// ends the run is not part of it. Results are complete after RunEnded, with at least one step.
// The per-step work is one relative state per body and a few comparisons.
class EncounterObserver : public RunObserver {
 public:
  void RunStarting(const Simulation& sim) override;
  void BeforeStep(const Simulation& sim) override;
  void AfterStep(const Simulation& sim, std::int32_t index, const TrackEntry& entry,
                 const StepEvents& events) override;
  void RunEnded(const Simulation& sim) override;

  const EncounterResults& results() const { return results_; }

 private:
  // A step boundary as the loop holds it: time, probe, bodies.
  struct Boundary {
    std::int32_t t = 0;  // s
    ProbeState probe;
    EarthMoonState bodies;
  };
  struct Sample {
    RelativeState moon;
    RelativeState earth;
  };
  Sample Relative(const Boundary& b) const;
  void FirstBoundary(const Boundary& b);
  // The step from `start_` to `end` (with the velocity the step ended with).
  void CloseStep(const Simulation& sim, const EarthMoonState& bodies);
  // The refinements, for the rare steps that bracket a minimum or may reach a surface.
  void RefineStep(const Boundary& end, bool moonBracket, bool earthBracket, bool mayEnter);
  void NoteEarthMinimum(const RelativePoint& p);

  EncounterResults results_;
  long double omega_ = 0;
  Boundary start_;  // the current step's start
  // The cheap test runs in double: r·v relative to the Moon and the Earth at start_.
  double moonRateStart_ = 0;
  double earthRateStart_ = 0;
  // Closest Moon approach so far, kept squared; results_.moonClosest is set at the end.
  RelativePoint moonBest_;
  double moonBestSquared_ = 0;
  bool stepPending_ = false;
  bool earthReturnFound_ = false;  // a minimum after the current closest Moon approach
  // The braking step's end velocity before braking.
  bool braked_ = false;
  long double endVx_ = 0;
  long double endVy_ = 0;
};

}  // namespace orvask
