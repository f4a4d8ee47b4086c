#pragma once

#include <cstdint>
#include <optional>

#include "flight/constants.hpp"
#include "flight/earth_moon.hpp"
#include "run/run_loop.hpp"

// The Jacobi integral: with Earth and Moon moving uniformly on their circles the true motion
// of the probe keeps J = ½v² − ω·(x·v_y − y·v_x) − GM_E/r_E − GM_M/r_M (barycentric position
// and velocity, distances from the bodies at the same time) exactly, so its change over a
// flight is the integration's error. Braking changes it once.

namespace orvask {

// km²/s², of the probe at (x, y) with velocity (vx, vy) and the bodies `b` of the same time.
double JacobiIntegral(const PhysicalConstants& c, const EarthMoonState& b, double x, double y,
                      double vx, double vy);

struct JacobiResults {
  double start = 0;  // km²/s², at the start state
  // After a braking with a factor other than 1, from when on the drift is measured against it.
  std::optional<double> afterBraking;
  double drift = 0;  // km²/s², largest |J − J_reference| at the step boundaries
};

// Follows J over a run's step boundaries. The bodies of a step's end come from the memo.
class JacobiObserver : public RunObserver {
 public:
  void RunStarting(const Simulation& sim) override;
  void BeforeStep(const Simulation&) override {}
  void AfterStep(const Simulation& sim, std::int32_t index, const TrackEntry& entry,
                 const StepEvents& events) override;

  const JacobiResults& results() const { return results_; }

 private:
  void Note(double j);

  JacobiResults results_;
  double reference_ = 0;
};

}  // namespace orvask
