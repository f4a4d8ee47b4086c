#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "flight/constants.hpp"
#include "flight/earth_moon.hpp"
#include "run/run_loop.hpp"

// The Jacobi integral: with Earth and Moon moving uniformly on their circles the true motion
// of the probe keeps J = ½v² − ω·(x·v_y − y·v_x) − GM_E/r_E − GM_M/r_M (barycentric position
// and velocity, distances from the bodies at the same time) exactly, so its change over a
// flight is the integration's error. Braking changes it once, and so does every burn.

namespace orvask {

// km²/s², of the probe at (x, y) with velocity (vx, vy) and the bodies `b` of the same time.
double JacobiIntegral(const PhysicalConstants& c, const EarthMoonState& b, double x, double y,
                      double vx, double vy);

struct JacobiResults {
  double start = 0;  // km²/s², at the start state
  // After a braking with a factor other than 1, from when on the drift is measured against it.
  std::optional<double> afterBraking;
  double drift = 0;  // km²/s², largest |J − J_reference| at the step boundaries
  // After each burn the flight met, in their order; the drift is measured from the last one.
  std::vector<double> afterBurns;
};

// Follows J over a run's step boundaries. A step's end is evaluated when the next step starts,
// with the bodies the loop has just put in place for it (the memo's entry of that time), or at
// the run's end; the memo is asked only where the two times differ (a step-control change) and
// at the end, so that a summary's run pays little for its witness. In the converged model only
// the last step of each span (the steps that end within one step of its integrator, StepEvents::
// span) is looked at, whether the steps come one by one or in spans: one look per integrator
// step, where a look at every step would cost a converged run more than its integration.
class JacobiObserver : public RunObserver {
 public:
  void RunStarting(const Simulation& sim) override;
  void BeforeStep(const Simulation& sim) override;
  void AfterStep(const Simulation& sim, std::int32_t index, const TrackEntry& entry,
                 const StepEvents& events) override;
  void RunEnded(const Simulation& sim) override;
  bool TakesSpans() const override { return true; }
  void Steps(const Simulation& sim, const StepSpan& span) override;

  // Complete once the run has ended, or after a faulting step (up to the last step before it).
  const JacobiResults& results() const { return results_; }

 private:
  void Note(double j);
  // J of the held step end with the bodies `b` of its time.
  void NoteHeld(const PhysicalConstants& c, const EarthMoonState& b);

  JacobiResults results_;
  double reference_ = 0;
  bool held_ = false;          // a step end waits for its bodies
  std::int32_t heldTime_ = 0;  // s, its time
  double x_ = 0, y_ = 0, vx_ = 0, vy_ = 0;
};

}  // namespace orvask
