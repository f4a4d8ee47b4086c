#include "run/run_loop.hpp"

#include <cmath>

#include "flight/rk4_step.hpp"
#include "geometry/view_geometry.hpp"

namespace orvask {

void RunLoop(Simulation& sim, RunObserver& observer) {
  StartParameters& p = sim.parameters;
  RunCounters& n = sim.counters;
  ProbeState& probe = sim.probe;

  while (p.T > static_cast<long double>(n.t)) {
    sim.bodies = sim.memo->At(n.t);
    observer.BeforeStep(sim);
    // q reads only the stage values: it is formed with the step (one test of the flags for
    // both), and a fault in it is raised below, after the observer has seen the step.
    const StepRatioResult ratio = StepWithRatio(sim.bodies, p.dt, p.h, probe);

    TrackEntry entry;
    entry.probeTransfer = TransferPoint(probe.X, probe.Y);
    entry.moonTransfer = TransferPoint(sim.bodies.xM, sim.bodies.yM);
    entry.speed = std::sqrt(probe.VX * probe.VX + probe.VY * probe.VY);

    StepEvents events;
    events.q = ratio.q;
    events.fault = ratio.fault;
    if (n.t % 86400 == 0) {
      events.dayTick = true;
      events.day = n.days++;
    }
    if (n.t == p.tLOI) {
      events.braking = true;
      events.vxBeforeBraking = probe.VX;
      events.vyBeforeBraking = probe.VY;
      probe.VX = probe.VX * p.k;
      probe.VY = probe.VY * p.k;
    }
    entry.probeMoon = MoonViewPoint(probe.X, probe.Y, sim.bodies.xM, sim.bodies.yM);
    if (IsTwoHourMark(n.t)) {
      events.twoHourTick = true;
      events.hourLabel = HourLabel(n.t);
    }
    // The entry is stored now but counted only at the end of the step.
    const std::int32_t index = n.steps;
    const bool recorded = index < TrackRecord::kCapacity;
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

}  // namespace orvask
