#include "analysis/jacobi.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "run/burns.hpp"
#include "run/observer_list.hpp"
#include "run/run_flight.hpp"
#include "run/simulation.hpp"

namespace orvask {
namespace {

// Each step's end as the loop leaves it: its time, the state, the velocity before a braking.
class StepEnds : public RunObserver {
 public:
  struct End {
    std::int32_t t;
    ProbeState probe;
    StepEvents events;
  };
  void BeforeStep(const Simulation&) override {}
  void AfterStep(const Simulation& sim, std::int32_t, const TrackEntry&,
                 const StepEvents& events) override {
    if (!events.fault)
      ends.push_back({sim.counters.t + sim.parameters.dt, sim.probe, events});
  }
  std::vector<End> ends;
};

// The largest |J − J_reference| over the step ends, each with the bodies of its own time; a
// braking with a factor other than 1 and every burn set the reference anew (`afterBurns`).
double DriftOfEnds(Simulation& sim, const std::vector<StepEnds::End>& ends, double start,
                   std::vector<double>& afterBurns) {
  const auto j = [&](const EarthMoonState& b, const ProbeState& p, long double vx, long double vy) {
    return JacobiIntegral(sim.constants, b, static_cast<double>(p.X), static_cast<double>(p.Y),
                          static_cast<double>(vx), static_cast<double>(vy));
  };
  double reference = start;
  double drift = 0;
  for (const StepEnds::End& e : ends) {
    const EarthMoonState b = sim.memo->At(e.t);
    const bool jump = e.events.VelocityChanges();
    const long double vx = jump ? e.events.vxBeforeBraking : e.probe.VX;
    const long double vy = jump ? e.events.vyBeforeBraking : e.probe.VY;
    drift = std::max(drift, std::fabs(j(b, e.probe, vx, vy) - reference));
    if (e.events.braking && sim.parameters.k != 1)
      reference = j(b, e.probe, e.probe.VX, e.probe.VY);
    if (e.events.burn >= 0) {
      reference = j(b, e.probe, e.probe.VX, e.probe.VY);
      afterBurns.push_back(reference);
    }
  }
  return drift;
}

// The observer evaluates a step's end only when the next step starts (or at the run's end), with
// the bodies the loop takes then; the figure is that of every end with its own bodies, also
// where a step-control change makes the next start differ from the end's time.
TEST(JacobiObserver, DriftIsThatOfEveryStepEndWithItsOwnBodies) {
  const struct {
    const char* name;
    const char* days;
    const char* brake;
    const char* step;
    Burns burns = {};
  } flights[] = {
      {"default", "5.57", "1.0", "16"},
      {"braked", "5.57", "0.8", "16"},
      {"two long steps", "0.002", "1.0", "120"},
      {"long steps", "1.00", "1.0", "120"},
      {"15 days", "15.00", "1.0", "16"},
      {"burnt", "5.57", "1.0", "16", {ParseBurn("20:-0.002:0"), ParseBurn("70:0.3:-0.1")}},
      {"braked and burnt", "5.57", "0.8", "16", {ParseBurn("66:0.1:0")}},
  };
  for (const auto& f : flights) {
    ParameterTexts texts = DefaultParameterTexts(".");
    texts[Index(Field::Flugdauer)] = f.days;
    texts[Index(Field::Brems)] = f.brake;
    texts[Index(Field::Step)] = f.step;
    Simulation sim;
    sim.parameters.burns = f.burns;
    JacobiObserver jacobi;
    StepEnds ends;
    ObserverList both{&jacobi, &ends};
    RunFlight(sim, texts, ".", both);
    ASSERT_FALSE(ends.ends.empty()) << f.name;
    std::vector<double> afterBurns;
    EXPECT_EQ(jacobi.results().drift,
              DriftOfEnds(sim, ends.ends, jacobi.results().start, afterBurns))
        << f.name;
    EXPECT_EQ(jacobi.results().afterBurns, afterBurns) << f.name;
    EXPECT_EQ(afterBurns.size(), f.burns.size()) << f.name;
  }
}

// A step-control change shortens the step after a logged one, so the next step starts before the
// held end's time: that end takes the bodies of its own time, not those the loop set out.
TEST(JacobiObserver, AnEndTheNextStartDoesNotMeetTakesItsOwnBodies) {
  ParameterTexts texts = DefaultParameterTexts(".");
  texts[Index(Field::Flugdauer)] = "0.002";
  Simulation sim;
  JacobiObserver unused;
  RunFlight(sim, texts, ".", unused);  // the memo and the constants of a run
  const struct { std::int32_t nextStart; } cases[] = {{120}, {16}};
  for (const auto& c : cases) {
    JacobiObserver jacobi;
    sim.counters.t = 0;
    sim.bodies = sim.memo->At(0);
    jacobi.RunStarting(sim);
    sim.parameters.dt = 120;
    jacobi.AfterStep(sim, 0, TrackEntry{}, StepEvents{});
    sim.counters.t = c.nextStart;
    sim.bodies = sim.memo->At(c.nextStart);
    jacobi.BeforeStep(sim);
    jacobi.RunEnded(sim);
    const ProbeState& p = sim.probe;
    const double end = JacobiIntegral(sim.constants, sim.memo->At(120), static_cast<double>(p.X),
                                      static_cast<double>(p.Y), static_cast<double>(p.VX),
                                      static_cast<double>(p.VY));
    EXPECT_EQ(jacobi.results().drift, std::fabs(end - jacobi.results().start)) << c.nextStart;
  }
}

}  // namespace
}  // namespace orvask
