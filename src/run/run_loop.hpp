#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>

#include "flight/fp_fault.hpp"
#include "run/simulation.hpp"
#include "run/track_record.hpp"

namespace orvask {

// Two-hour marks: at the multiples of two hours before the 80th hour, labelled with the hour.
inline constexpr std::int32_t kTwoHours = 7200;        // s
inline constexpr std::int32_t kHourMarksEnd = 288000;  // s, no mark from here on
constexpr bool IsTwoHourMark(std::int32_t t) {
  return t % kTwoHours == 0 && t < kHourMarksEnd;
}
constexpr std::int32_t HourLabel(std::int32_t t) {
  return (t / kTwoHours) * 2;
}

// Where a step stands among the steps that end within one step of the converged model's
// integrator (its spans, RunObserver::Steps): inside one, or its last step (also a step that
// changes the velocity, which is a span of its own). The designed loop, whose steps are its
// integration's own, has none.
enum class SpanPlace : std::uint8_t { None, Inside, Last };

// What happened in one step, by its start time t, and the step's ratio.
struct StepEvents {
  bool dayTick = false;  // t mod 86400 = 0
  std::int32_t day = 0;  // day counter before the tick
  bool braking = false;  // t = tLOI
  // The index of the burn that acts at the end of this step (its time is t), or -1.
  int burn = -1;
  // With `braking` or a burn: the velocity the step ended with, before the braking factor and
  // the burn were applied (in that order).
  long double vxBeforeBraking = 0;
  long double vyBeforeBraking = 0;
  bool twoHourTick = false;    // t mod 7200 = 0 and t < 288000
  std::int32_t hourLabel = 0;  // (t div 7200)·2
  long double q = 0;           // step ratio; meaningless when `fault` is set
  // A fault raised while q was formed (or a burn at rest, whose directions do not exist): the
  // loop throws it after the observer, uncounting the step, which therefore is not part of the
  // run.
  std::optional<FloatingPointError::Kind> fault;
  SpanPlace span = SpanPlace::None;

  // Whether the velocity may jump at the end of the step: braking or a burn.
  bool VelocityChanges() const { return braking || burn >= 0; }
};

// The events of the step that starts at n.t, advancing the day counter at a day tick; `probe`
// is the state the step ended with, before any braking or burn (`burn` its index, or -1).
// Every field is set once: zeroing the whole record first would cost a string store a step.
inline StepEvents EventsOfStep(RunCounters& n, bool braking, int burn, const ProbeState& probe,
                               long double q, std::optional<FloatingPointError::Kind> fault,
                               SpanPlace span = SpanPlace::None) {
  const bool dayTick = n.t % 86400 == 0;
  const bool twoHourTick = IsTwoHourMark(n.t);
  const bool jump = braking || burn >= 0;
  return StepEvents{
      .dayTick = dayTick,
      .day = dayTick ? n.days++ : 0,
      .braking = braking,
      .burn = burn,
      .vxBeforeBraking = jump ? probe.VX : 0,
      .vyBeforeBraking = jump ? probe.VY : 0,
      .twoHourTick = twoHourTick,
      .hourLabel = twoHourTick ? HourLabel(n.t) : 0,
      .q = q,
      .fault = fault,
      .span = span,
  };
}

// The times among t0, t0 + dt, …, t0 + (count − 1)·dt that are multiples of `period` and lie
// before `before`, in order, each given to f: the day and two-hour ticks of a span of steps
// without looking at every step (t0 ≥ 0, dt > 0).
template <typename F>
void ForEachMultipleAmong(std::int32_t t0, std::int32_t count, std::int32_t dt, std::int32_t period,
                          std::int32_t before, F f) {
  const std::int64_t last = std::min<std::int64_t>(
      static_cast<std::int64_t>(t0) + static_cast<std::int64_t>(count - 1) * dt, before - 1);
  for (std::int64_t m = (static_cast<std::int64_t>(t0) + period - 1) / period * period; m <= last;
       m += period) {
    if ((m - t0) % dt == 0)
      f(static_cast<std::int32_t>(m));
  }
}

// Steps a loop hands on at once (RunObserver::Steps): the converged loop's steps that end within
// one step of its integrator, where every state between comes from the integrator's dense
// output. None of them changes the velocity, and each is a whole step of the run.
class StepSpan {
 public:
  using State = std::array<double, 4>;  // x, y (km), vx, vy (km/s), barycentric

  std::int32_t count = 0;  // steps; the first starts at sim.counters.t, index sim.counters.steps
  std::int32_t dt = 0;     // s, each step's

  // The probe at the end of the span's step i (0 ≤ i < count): exactly the state the loop gives
  // sim.probe there when it takes the steps one by one.
  virtual State End(std::int32_t i) const = 0;
  // End(count − 1), computed once.
  const State& Last() const { return last_; }

 protected:
  StepSpan() = default;
  ~StepSpan() = default;
  State last_{};
};

// Watches a run: the plotting, the CLI's statistics, the tests. Called on the loop's thread.
class RunObserver {
 public:
  virtual ~RunObserver() = default;
  // The start state is built (parameters read, probe on the parking orbit).
  virtual void StartStateReady(const Simulation&) {}
  // Track, log and counters reset, bodies at t = 0; the loop starts next.
  virtual void RunStarting(const Simulation&) {}
  // Bodies of the step known, probe still at the step's start.
  virtual void BeforeStep(const Simulation& sim) = 0;
  // Probe at the step's end, braking and burn applied. `entry` is the step's track entry, also for
  // steps beyond the track's capacity (index >= TrackRecord::kCapacity), which are not stored;
  // empty in a run without track (RunLoopWithoutTrack).
  virtual void AfterStep(const Simulation& sim, std::int32_t index, const TrackEntry& entry,
                         const StepEvents& events) = 0;
  // The loop has ended without an exception and the replay index is back at 0; the bodies are
  // those of the last step's start.
  virtual void RunEnded(const Simulation&) {}

  // Whether Steps may take the place of BeforeStep and AfterStep (the converged loop in a run
  // without track then hands on spans of steps whose states it does not compute one by one).
  virtual bool TakesSpans() const { return false; }
  // The steps of `span` at once, in place of their BeforeStep and AfterStep calls; sim as in the
  // BeforeStep of the span's first step (counters, bodies, the probe at its start). Their events
  // are those EventsOfStep gives them with q = 0, SpanPlace::Inside but the last.
  virtual void Steps(const Simulation&, const StepSpan&) {}
};

// Threshold of the step ratio above which a step is logged.
inline constexpr long double kStepRatioLimit = 0.04L;

// Whether a step with ratio q goes into the step-control log: only above the threshold.
constexpr bool StepIsLogged(long double q) {
  return q > kStepRatioLimit;
}

// The burns' bookkeeping of a loop: the next burn's index and the start time of its step.
class BurnSchedule {
 public:
  explicit BurnSchedule(const Burns& burns) : burns_(burns) { FindNextTime(); }
  // The index of the burn of the step that starts at t, or -1. The loops meet the step times
  // in increasing order; a burn whose time they step over is passed by.
  int At(std::int32_t t) {
    if (t < nextTime_) [[likely]]
      return -1;
    while (nextTime_ < t) {
      ++next_;
      FindNextTime();
    }
    if (t != nextTime_)
      return -1;
    const auto burn = static_cast<int>(next_++);
    FindNextTime();
    return burn;
  }
  // The time of the next burn not yet met (later than any step when there is none).
  std::int32_t NextTime() const { return nextTime_; }

 private:
  void FindNextTime() { nextTime_ = next_ < burns_.size() ? burns_[next_].t : kNever; }
  static constexpr std::int32_t kNever = 0x7fffffff;  // s, later than any step

  const Burns& burns_;
  std::size_t next_ = 0;
  std::int32_t nextTime_ = kNever;
};

// Applies the braking factor and then the burn of a step as the events say, to the probe at the
// step's end; a burn at rest becomes the step's fault (invalid operation).
inline void ApplyVelocityChanges(const StartParameters& p, StepEvents& events, ProbeState& probe) {
  if (events.braking) {
    probe.VX = probe.VX * p.k;
    probe.VY = probe.VY * p.k;
  }
  if (events.burn >= 0 && !ApplyBurn(probe, p.burns[static_cast<std::size_t>(events.burn)]) &&
      !events.fault)
    events.fault = FloatingPointError::Kind::Invalid;
}

// Integrates from the start state while T > t, in steps of dt. Expects the start state set,
// the track cleared, the counters zero and the log empty (ResetRun). A FloatingPointError ends
// the loop at once with the steps so far counted.
void RunLoop(Simulation& sim, RunObserver& observer);

// RunLoop for runs that need no track (the sweeps): nothing recorded, the observer's `entry`
// empty, and the pixel mappings made only for coordinates so far out that they might fault;
// everything else, faults included, as RunLoop.
void RunLoopWithoutTrack(Simulation& sim, RunObserver& observer);

// An observer that draws nothing.
class NullObserver : public RunObserver {
 public:
  void BeforeStep(const Simulation&) override {}
  void AfterStep(const Simulation&, std::int32_t, const TrackEntry&, const StepEvents&) override {}
};

}  // namespace orvask
