#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "analysis/encounter_observer.hpp"
#include "analysis/jacobi.hpp"
#include "converged/model.hpp"
#include "flight/fp_fault.hpp"
#include "flight/probe_state.hpp"
#include "run/run_loop.hpp"
#include "sweep/sweep_outcome.hpp"

namespace orvask::cli {

// Collects the figures of a run that the summary prints, the encounters among them.
class FlightStatistics : public RunObserver {
 public:
  void RunStarting(const Simulation& sim) override {
    encounters.RunStarting(sim);
    jacobi.RunStarting(sim);
  }
  void BeforeStep(const Simulation& sim) override;
  void AfterStep(const Simulation& sim, std::int32_t index, const TrackEntry& entry,
                 const StepEvents& events) override;
  void RunEnded(const Simulation& sim) override {
    encounters.RunEnded(sim);
    jacobi.RunEnded(sim);
  }
  bool TakesSpans() const override { return true; }
  // The figures of a span's steps as their BeforeStep and AfterStep calls would make them: the
  // ticks counted from the times, the Moon distance at the step starts looked at exactly where
  // the span may hold its minimum (see NoteMoonSpan).
  void Steps(const Simulation& sim, const StepSpan& span) override;

  std::vector<std::int32_t> dayTickTimes;
  int hourTicks = 0;
  long double qMax = -1;
  std::int32_t qMaxStep = -1;
  std::int32_t moonMinTime = -1;  // s, the first step start nearest the Moon's centre
  std::int32_t lastStepTime = -1;
  std::int32_t brakingTime = -1;
  // Every burn the flight met, in its order.
  struct BurnMet {
    int burn = 0;                 // its index in the parameters' burns
    long double speedBefore = 0;  // km/s, barycentric, after any braking of the same step
    long double speedAfter = 0;
  };
  std::vector<BurnMet> burns;
  EncounterObserver encounters;
  JacobiObserver jacobi;

  // km, the Moon centre distance at moonMinTime; infinite before a step.
  long double MoonMin() const;

 private:
  // The step start at time t, the probe at (x, y) and the Moon at (xM, yM): kept when it is the
  // nearest so far (the earlier in a tie).
  void NoteMoonAt(long double x, long double y, long double xM, long double yM, std::int32_t t);
  // The span's step starts: its first always; the others only where a minimum of the distance
  // may lie among them, that is where the distance, falling or flat at the span's start, rises or
  // is flat at its end (r·v relative to the Moon, with a margin far above its rounding), or
  // when the span ends the run. Elsewhere the distance is monotonic over the span and its
  // nearest start is the first or lies beyond the span, at the next step start looked at. The
  // span's steps are shorter than any orbit, so no two extrema lie within one.
  void NoteMoonSpan(const Simulation& sim, const StepSpan& span);

  // Far more than the rounding of a squared sum and of hypot: a step whose squared distance
  // is not below the kept one's times this cannot have a smaller or equal hypot.
  static constexpr long double kMoonTieMargin = 1 + 1e-12L;

  // The step at moonMinTime: its offset from the Moon, squared distance and that widened by
  // the margin; the root is taken only when asked for or in a near tie.
  long double moonDx_ = 0;
  long double moonDy_ = 0;
  long double moonSquared_ = std::numeric_limits<long double>::infinity();
  long double moonBound_ = std::numeric_limits<long double>::infinity();
  // The rate of the Moon distance's square at the end of the last span (km²/s, in double) and
  // that end's time (s): the next span's start, when it follows at once.
  double spanEndRate_ = 0;
  double spanEndScale_ = 0;  // |r|·|v| there, the rate's scale
  std::int32_t spanEndTime_ = -1;
};

// The probe at the start of step `step` (0-based) of the flight of `texts` and sim's burns, by
// running it again
// in a simulation sharing sim's memo: the state a fault in that step leaves to report, found
// without keeping a copy at every step.
ProbeState ProbeAtStepStart(const Simulation& sim, ParameterTexts texts, std::int32_t step);

// The summary's line for a run that ended in `fault` at step `step` (0-based, as q_max_step):
// fault=<kind> at step <step>.
std::string FaultLine(FloatingPointError::Kind fault, std::int32_t step);

// The summary's lines of the encounters (after the others), "none" where there is nothing to
// report or no step was taken.
std::vector<std::string> EncounterLines(const EncounterResults& r, bool anyStep);

// The summary's lines of the pass and the return (after the encounters), "none" where a figure
// does not exist.
std::vector<std::string> PassLines(const EncounterResults& r, bool anyStep);

// outcome=CLASS of the flight as a sweep classes it, fault for a run that ended in one.
std::string OutcomeLine(const EncounterResults& r, const Corridor& corridor, bool fault);

// The flight of `texts` and sim's burns run again more finely, in a simulation sharing sim's memo:
// the designed model at half the step (8 s, as long as no logged step sets it back to 16), the
// converged one with a tenfold tighter tolerance. Its lines step_check_moon_km and
// step_check_earth_km say how far the closest Moon approach and the Earth return moved against `r`
// (none where either run has no such figure, or both have it at or after an impact).
std::vector<std::string> StepCheckLines(Model model, const Simulation& sim, ParameterTexts texts,
                                        const EncounterResults& r);

// The summary's lines of the burns the flight met: burn_N_h (the step time they act at the end
// of), the Δv components, the speed before and after (N from 1), and delta_v_km_s, the sum of
// their |Δv|. None for a flight without burns.
std::vector<std::string> BurnLines(const StartParameters& p, const FlightStatistics& stats);

// The summary's lines of the Jacobi integral: at the start, after a braking that changed it and
// after each burn, its drift, and whether it lets the flight pass L1.
std::vector<std::string> JacobiLines(const PhysicalConstants& c, const JacobiResults& r);

// The key=value lines of the summary, numbers with '.'. The converged model has no step ratio:
// q_max and q_max_step are none.
std::vector<std::string> SummaryLines(const Simulation& sim, const FlightStatistics& stats,
                                      const ParameterTexts& texts, Model model = Model::Designed);

// The figures of a run as the summary prints them, key=value lines: SummaryLines, the outcome
// under `corridor` (fault when the run ended in one), the Jacobi lines and the model.
std::string FiguresText(const Simulation& sim, const FlightStatistics& stats,
                        const ParameterTexts& texts, Model model, const Corridor& corridor,
                        bool fault);

}  // namespace orvask::cli
