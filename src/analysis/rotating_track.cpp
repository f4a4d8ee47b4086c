/*
 * Gathers the probe's path in axes that turn with the Moon. The start position is stored before
 * the first step, then one end position per step without a fault. Starting a run clears both
 * lists, so one object can serve several runs.
 */
#include "analysis/rotating_track.hpp"

#include <cmath>

#include "run/simulation.hpp"

namespace orvask {

FramePoint ToRotatingFrame(long double x, long double y, long double theta) {
  const long double c = std::cos(theta);
  const long double s = std::sin(theta);
  return {static_cast<double>(c * x + s * y), static_cast<double>(c * y - s * x)};
}

FramePoint EncounterInFrame(const Encounter& e, Body body, const PhysicalConstants& c) {
  // Turning the offset alone is enough, because the body's centre stays fixed on the x axis.
  const FramePoint relative = ToRotatingFrame(e.x, e.y, c.omega * e.t);
  const long double centre = body == Body::Moon ? c.moonDistance : -c.earthDistance;
  return {static_cast<double>(centre) + relative.x, relative.y};
}

void RotatingTrack::RunStarting(const Simulation& sim) {
  points_.clear();
  dayTicks_.clear();
  points_.reserve(static_cast<std::size_t>(sim.parameters.T / 16) + 2);
}

void RotatingTrack::BeforeStep(const Simulation& sim) {
  if (points_.empty())
    points_.push_back(ToRotatingFrame(sim.probe.X, sim.probe.Y, sim.bodies.theta));
}

void RotatingTrack::AfterStep(const Simulation& sim, std::int32_t, const TrackEntry&,
                              const StepEvents& events) {
  if (events.fault)
    return;  // the loop throws: the step is not part of the run
  // The step's end, at its own phase angle.
  const auto tEnd = static_cast<long double>(sim.counters.t + sim.parameters.dt);
  points_.push_back(ToRotatingFrame(sim.probe.X, sim.probe.Y, sim.constants.omega * tEnd));
  // After the first step the list holds start and end, so its tick gets index 1.
  if (events.dayTick)
    dayTicks_.push_back({events.day, points_.size() - 1});
}

}  // namespace orvask
