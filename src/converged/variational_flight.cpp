/*
 * Integrates the 4×4 transition matrix Φ beside the probe's motion and records both at every tick,
 * so that TransitionRecord::At can give Φ at a chosen time. A state holds the four planar values
 * first, then Φ row by row. TickLoop drives the system: Start files the first entry with Φ as
 * identity, Tick appends one per step, and Changed overwrites the entry just appended when braking
 * or a burn alters the velocity at that tick. The record must be cleared before the loop starts,
 * because its times have to ascend.
 */
#include "converged/variational_flight.hpp"

#include <algorithm>
#include <cmath>

#include "converged/tick_loop.hpp"

namespace orvask {
namespace {

using State = TransitionRecord::AugmentedState;

// dΦ/dt = A·Φ with A = [[0, I], [G, 0]]: the position rows take the velocity rows, the velocity
// rows the gravity gradient times the position rows.
void Variations(const ConvergedEquations& equations, const State& s, double t, State& d) {
  // Element Φ[i][j] lies at s[4 + 4·i + j], so Φ[2][1] is s[13]. The first four elements of d are
  // left alone: operator() fills them itself, and At does not use them.
  const PlanarState x{s[0], s[1], s[2], s[3]};
  const auto g = equations.Gradient(x, t);
  for (std::size_t j = 0; j < 4; ++j) {
    d[4 + j] = s[4 + 8 + j];       // row 0 from row 2
    d[4 + 4 + j] = s[4 + 12 + j];  // row 1 from row 3
    d[4 + 8 + j] = g[0][0] * s[4 + j] + g[0][1] * s[4 + 4 + j];
    d[4 + 12 + j] = g[1][0] * s[4 + j] + g[1][1] * s[4 + 4 + j];
  }
}

State WithIdentity(const PlanarState& x) {
  State s{};
  std::copy(x.begin(), x.end(), s.begin());
  // The diagonal of Φ: elements 4, 9, 14 and 19.
  for (std::size_t i = 0; i < 4; ++i)
    s[4 + 5 * i] = 1;
  return s;
}

// The equations of motion and their variational equations, one state of 20.
class VariationalSystem {
 public:
  using State = orvask::State;

  VariationalSystem(const PhysicalConstants& c, const StartParameters& p, TransitionRecord& r)
      : equations_(c), parameters_(p), record_(r) {}

  void operator()(const State& s, State& d, double t) const {
    const PlanarState x{s[0], s[1], s[2], s[3]};
    PlanarState dx;
    equations_(x, dx, t);
    std::copy(dx.begin(), dx.end(), d.begin());
    Variations(equations_, s, t, d);
  }

  State Start(const ProbeState& p) {
    const State s = WithIdentity(converged_detail::ToPlanar(p));
    // Filed under time 0 whatever the loop's clock says, so the run has to start there. This entry
    // also gives ReplaceLast something to replace.
    record_.Note(0, s);
    return s;
  }

  // Also keeps TickLoop from handing over spans, which would skip Tick.
  static constexpr bool kSeesTicks = true;  // Φ at every tick
  void Tick(std::int32_t t, const State& s) { record_.Note(t, s); }

  // The changed state and Φ carried through the velocity's change v → v⁺ (braking by k, then
  // the burn), whose derivative acts on Φ's velocity rows; or Φ anew after the burn it restarts at.
  State Changed(const State& before, const ProbeState& p, const StepEvents& events, std::int32_t) {
    State s = before;
    const PlanarState x = converged_detail::ToPlanar(p);
    std::copy(x.begin(), x.end(), s.begin());
    // `p` already has the new velocity, so the derivative is built from the one saved in the
    // events before braking.
    long double vx = events.vxBeforeBraking;
    long double vy = events.vyBeforeBraking;
    std::array<std::array<long double, 2>, 2> m{{{1, 0}, {0, 1}}};  // ∂v⁺/∂v
    if (events.braking) {
      const long double k = parameters_.k;
      m = {{{k, 0}, {0, k}}};
      vx *= k;
      vy *= k;
    }
    if (events.burn >= 0) {
      const Burn& b = parameters_.burns[static_cast<std::size_t>(events.burn)];
      // The burn's direction is that of the velocity after braking, since vx and vy are already
      // scaled by k here.
      const long double speed = std::hypot(vx, vy);
      const long double ux = vx / speed;
      const long double uy = vy / speed;
      // Restarting drops everything Φ gathered before, braking at this tick included; the
      // direction kept in `prograde` is the one just before the burn.
      if (record_.resetAt && *record_.resetAt == b.t) {
        record_.prograde = std::array<long double, 2>{ux, uy};
        s = WithIdentity(x);
        record_.ReplaceLast(s);
        return s;
      }
      // ∂u/∂v = (I − u·uᵀ)/|v|; the normal is u turned by 90°, its derivative so too.
      const long double du[2][2] = {{(1 - ux * ux) / speed, -ux * uy / speed},
                                    {-ux * uy / speed, (1 - uy * uy) / speed}};
      // With v = (2, 0), a prograde burn of 1 and no normal part, du is zero but for du[1][1] =
      // 0.5, and the matrix becomes diag(1, 1.5): a small sideways velocity grows with the speed,
      // from 2 to 3.
      const long double burn[2][2] = {{1 + b.prograde * du[0][0] - b.normal * du[1][0],
                                       b.prograde * du[0][1] - b.normal * du[1][1]},
                                      {b.prograde * du[1][0] + b.normal * du[0][0],
                                       1 + b.prograde * du[1][1] + b.normal * du[0][1]}};
      // Chain rule with braking first: the burn's matrix multiplies from the left. The copy is
      // needed because m is overwritten while the product is formed.
      const auto before2 = m;
      for (std::size_t i = 0; i < 2; ++i) {
        for (std::size_t j = 0; j < 2; ++j)
          m[i][j] = burn[i][0] * before2[0][j] + burn[i][1] * before2[1][j];
      }
    }
    // Only Φ's velocity rows are multiplied; the position rows stay as copied, since the change of
    // velocity does not move the probe.
    for (std::size_t j = 0; j < 4; ++j) {
      const long double rx = before[4 + 8 + j];
      const long double ry = before[4 + 12 + j];
      s[4 + 8 + j] = static_cast<double>(m[0][0] * rx + m[0][1] * ry);
      s[4 + 12 + j] = static_cast<double>(m[1][0] * rx + m[1][1] * ry);
    }
    // Tick has already noted this moment with the old velocity rows; left in place, they would
    // make At extrapolate from before the change.
    record_.ReplaceLast(s);
    return s;
  }

 private:
  ConvergedEquations equations_;
  const StartParameters& parameters_;
  TransitionRecord& record_;
};

}  // namespace

void TransitionRecord::Note(std::int32_t t, const AugmentedState& s) {
  // Times must come in ascending order, because At finds its entry by binary search.
  times_.push_back(t);
  states_.push_back(s);
}

void TransitionRecord::ReplaceLast(const AugmentedState& s) {
  // Needs at least one entry.
  states_.back() = s;
}

void TransitionRecord::Clear() {
  times_.clear();
  states_.clear();
  // resetAt is kept: it is an input to the next run, while `prograde` is a result of the last.
  prograde.reset();
}

TransitionMatrix TransitionRecord::At(double t) const {
  TransitionMatrix phi{};
  // An empty record gives the zero matrix, not the identity.
  if (times_.empty())
    return phi;
  // Picks the last tick not after t: with ticks 0, 16 and 32, t = 20 finds 32 as the first later
  // one, so k = 1 and dt is 4. A time before the first tick uses entry 0 with a negative dt; one
  // past the last tick extrapolates from the last entry.
  const auto after = std::upper_bound(times_.begin(), times_.end(), t,
                                      [](double x, std::int32_t tick) { return x < tick; });
  const auto k = static_cast<std::size_t>(std::max<std::ptrdiff_t>(after - times_.begin() - 1, 0));
  const State& s = states_[k];
  State d{};
  Variations(equations_, s, static_cast<double>(times_[k]), d);
  const double dt = t - static_cast<double>(times_[k]);
  for (std::size_t i = 0; i < 4; ++i) {
    // One first-order step from the tick, Φ + dt·dΦ/dt, so the error grows with the square of the
    // distance from it.
    for (std::size_t j = 0; j < 4; ++j)
      phi[i][j] = s[4 + 4 * i + j] + dt * d[4 + 4 * i + j];
  }
  return phi;
}

void RunVariationalFlight(Simulation& sim, const StartParameters& parameters, RunObserver& observer,
                          TransitionRecord& record, double tolerance) {
  sim.memo->StartFilling(MemoHelperThreads());
  SetParametersAndStartState(sim, parameters);
  observer.StartStateReady(sim);
  ResetRun(sim);
  observer.RunStarting(sim);
  record.Clear();
  // The system keeps a reference to the parameters and looks burns up by the loop's index, so it
  // gets sim.parameters, the same ones TickLoop reads.
  VariationalSystem system(sim.constants, sim.parameters, record);
  converged_detail::TickLoop(sim, observer, Track::NotRecorded, tolerance, system);
  sim.replayIndex = 0;
  observer.RunEnded(sim);
}

}  // namespace orvask
