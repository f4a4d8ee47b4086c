#include "run/run_loop.hpp"

#include <cmath>

#include "flight/rk4_step.hpp"
#include "geometry/view_geometry.hpp"

namespace orvask {
namespace {

// Whether the probe's pixels on the transfer and Moon views surely round: beyond about
// 5.8·10^21 km (transfer view) or 1.6·10^21 km (Moon view) from the origin they no longer do.
bool SurelyMappable(const ProbeState& probe) {
  constexpr long double kMappable = 1e21L;  // km
  return std::fabs(probe.X) < kMappable && std::fabs(probe.Y) < kMappable;
}

// RunLoop, with or without the track: without it the pixel mappings are made only where they
// fault, so that such a run ends where the recording one does.
template <bool kRecordTrack>
void Loop(Simulation& sim, RunObserver& observer) {
  StartParameters& p = sim.parameters;
  RunCounters& n = sim.counters;
  ProbeState& probe = sim.probe;
  BurnSchedule burns(p.burns);

  while (p.T > static_cast<long double>(n.t)) {
    sim.bodies = sim.memo->At(n.t);
    observer.BeforeStep(sim);
    // q reads only the stage values: it is formed with the step (one test of the flags for
    // both), and a fault in it is raised below, after the observer has seen the step.
    const StepRatioResult ratio = StepWithRatio(sim.bodies, p.dt, p.h, probe);

    TrackEntry entry;
    const bool mapped = kRecordTrack || !SurelyMappable(probe);
    if (mapped)
      entry.probeTransfer = TransferPoint(probe.X, probe.Y);
    if constexpr (kRecordTrack) {
      entry.moonTransfer = TransferPoint(sim.bodies.xM, sim.bodies.yM);
      entry.speed = std::sqrt(probe.VX * probe.VX + probe.VY * probe.VY);
    }

    const bool braking = n.t == p.tLOI;
    StepEvents events = EventsOfStep(n, braking, burns.At(n.t), probe, ratio.q, ratio.fault);
    if (events.VelocityChanges())
      ApplyVelocityChanges(p, events, probe);
    if (mapped)
      entry.probeMoon = MoonViewPoint(probe.X, probe.Y, sim.bodies.xM, sim.bodies.yM);
    // The entry is stored now but counted only at the end of the step.
    const std::int32_t index = n.steps;
    const bool recorded = kRecordTrack && index < TrackRecord::kCapacity;
    if (recorded)
      sim.track.AppendEntry(entry);
    observer.AfterStep(sim, index, entry, events);

    if (events.fault) {
      if (recorded)
        sim.track.DropLastEntry();
      throw FloatingPointError(*events.fault);
    }
    if (StepIsLogged(events.q)) {
      sim.log.lines.push_back({index, events.q, p.dt, n.t});
      p.dt = 16;
      p.h = static_cast<long double>(p.dt / 2);
    }
    n.t += p.dt;
    ++n.steps;
  }
}

}  // namespace

void RunLoop(Simulation& sim, RunObserver& observer) {
  Loop<true>(sim, observer);
}

void RunLoopWithoutTrack(Simulation& sim, RunObserver& observer) {
  Loop<false>(sim, observer);
}

}  // namespace orvask
