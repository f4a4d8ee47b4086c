#include "analysis/encounter_observer.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "flight/constants.hpp"
#include "flight/earth_moon.hpp"
#include "flight/force.hpp"
#include "run/observer_list.hpp"
#include "run/run_flight.hpp"

namespace orvask {
namespace {

// The start state of every step, and the state after the last one.
class StepStarts : public RunObserver {
 public:
  struct Start {
    std::int32_t t;
    ProbeState probe;
    EarthMoonState bodies;
  };
  void BeforeStep(const Simulation& sim) override {
    starts.push_back({sim.counters.t, sim.probe, sim.bodies});
  }
  void AfterStep(const Simulation&, std::int32_t, const TrackEntry&, const StepEvents&) override {}
  void RunEnded(const Simulation& sim) override { endTime = sim.counters.t; }
  std::vector<Start> starts;
  std::int32_t endTime = 0;
};

struct Flight {
  const char* name;
  const char* speed = "3.088";
  const char* angle = "226.0";
  const char* days = "5.57";
  const char* brake = "1.0";
  const char* brakeHours = "66.0";
};

struct FlightRun {
  Simulation sim;
  EncounterObserver encounters;
  StepStarts steps;
};

void Fly(const Flight& f, FlightRun& run) {
  ParameterTexts texts = DefaultParameterTexts(".");
  texts[Index(Field::StartGeschw)] = f.speed;
  texts[Index(Field::StartWinkel)] = f.angle;
  texts[Index(Field::Flugdauer)] = f.days;
  texts[Index(Field::Brems)] = f.brake;
  texts[Index(Field::BremsLOI)] = f.brakeHours;
  ObserverList both{&run.encounters, &run.steps};
  RunFlight(run.sim, texts, ".", both);
}

struct Sampled {
  long double t = 0;
  long double distance = INFINITY;
};

// The model's force on the probe, with the bodies held where the step started, integrated
// again from the start state of each step within 48 s of tAround in sub-steps of 0.01 s; the
// distance from the body's centre (on its circle at the sample's time) sampled after every
// sub-step. Returns the local minimum of the samples nearest to tAround.
Sampled BruteForceMinimum(const FlightRun& run, long double tAround, Body body) {
  const PhysicalConstants& c = run.sim.constants;
  const std::vector<StepStarts::Start>& s = run.steps.starts;
  std::vector<Sampled> samples;
  for (std::size_t k = 0; k < s.size(); ++k) {
    if (std::fabs(static_cast<long double>(s[k].t) - tAround) > 48)
      continue;
    const std::int32_t tEnd = k + 1 < s.size() ? s[k + 1].t : run.steps.endTime;
    const EarthMoonState& b = s[k].bodies;
    ProbeState p = s[k].probe;
    const long double h = 0.01L;
    const auto acceleration = [&](const ProbeState& at, long double x, long double y) {
      return Acceleration(b, StepPullNumerators(b, at), x, y);
    };
    const int n = (tEnd - s[k].t) * 100;
    for (int i = 1; i <= n; ++i) {
      const Vec3 a1 = acceleration(p, p.X, p.Y);
      const long double x2 = p.X + p.VX * h / 2, y2 = p.Y + p.VY * h / 2;
      const long double vx2 = p.VX + a1.x * h / 2, vy2 = p.VY + a1.y * h / 2;
      const Vec3 a2 = acceleration(p, x2, y2);
      const long double x3 = p.X + vx2 * h / 2, y3 = p.Y + vy2 * h / 2;
      const long double vx3 = p.VX + a2.x * h / 2, vy3 = p.VY + a2.y * h / 2;
      const Vec3 a3 = acceleration(p, x3, y3);
      const long double x4 = p.X + vx3 * h, y4 = p.Y + vy3 * h;
      const long double vx4 = p.VX + a3.x * h, vy4 = p.VY + a3.y * h;
      const Vec3 a4 = acceleration(p, x4, y4);
      p.X += h / 6 * (p.VX + 2 * vx2 + 2 * vx3 + vx4);
      p.Y += h / 6 * (p.VY + 2 * vy2 + 2 * vy3 + vy4);
      p.VX += h / 6 * (a1.x + 2 * a2.x + 2 * a3.x + a4.x);
      p.VY += h / 6 * (a1.y + 2 * a2.y + 2 * a3.y + a4.y);
      const long double t = static_cast<long double>(s[k].t) + static_cast<long double>(i) / 100;
      const EarthMoonState m = EarthMoonPosition(c, t);
      const long double d = body == Body::Earth ? std::hypot(p.X - m.xE, p.Y - m.yE)
                                                : std::hypot(p.X - m.xM, p.Y - m.yM);
      samples.push_back({t, d});
    }
  }
  Sampled best{INFINITY, INFINITY};
  for (std::size_t i = 1; i + 1 < samples.size(); ++i) {
    const bool minimum = samples[i].distance <= samples[i - 1].distance &&
                         samples[i].distance <= samples[i + 1].distance;
    if (minimum && std::fabs(samples[i].t - tAround) < std::fabs(best.t - tAround))
      best = samples[i];
  }
  return best;
}

TEST(EncounterObserver, RefinedMinimaAgreeWithBruteForce) {
  const struct {
    Flight flight;
    Body body;
  } cases[] = {
      {{"default"}, Body::Moon},
      {{"passes 2405 km from the Moon's centre", "3.088", "226.2"}, Body::Moon},
      {{"hits the Moon, 1047 km from the centre", "3.088", "225.8"}, Body::Moon},
      {{"Earth return after 15 days", "3.088", "226.0", "15"}, Body::Earth},
      // Brakes to a fifth in the step of the Earth return: the curve of that step must take
      // the velocity the step ended with, before braking.
      {{"brakes at the return", "3.088", "226.0", "15", "0.2", "134.0805"}, Body::Earth},
  };
  for (const auto& c : cases) {
    FlightRun run;
    Fly(c.flight, run);
    const EncounterResults& r = run.encounters.results();
    const auto& refined = c.body == Body::Moon ? r.moonClosest : r.earthReturn;
    const char* name = c.flight.name;
    ASSERT_TRUE(refined.has_value()) << name;
    if (c.body == Body::Earth) {
      ASSERT_FALSE(r.earthReturnAtEnd) << name;  // a minimum, not the end
    }
    const Sampled reference = BruteForceMinimum(run, refined->t, c.body);
    EXPECT_NEAR(refined->distance, reference.distance, 0.1) << name;
    EXPECT_NEAR(refined->t, reference.t, 0.1) << name;
    EXPECT_NEAR(std::hypot(refined->x, refined->y), refined->distance, 1e-9) << name;
  }
}

// Distance from the body's centre at a step's start.
long double StartDistance(const StepStarts::Start& s, Body body) {
  return body == Body::Earth ? std::hypot(s.probe.X - s.bodies.xE, s.probe.Y - s.bodies.yE)
                             : std::hypot(s.probe.X - s.bodies.xM, s.probe.Y - s.bodies.yM);
}

TEST(EncounterObserver, FirstImpact) {
  const struct {
    Flight flight;
    std::optional<Body> body;
    long double hoursFrom, hoursTo;  // where the impact must lie
    bool grazes = false;             // in and out again within the step
  } cases[] = {
      // Stopped 0.4 h after injection, the probe falls straight into the Earth.
      {{"radial fall", "3.088", "226.0", "0.1", "0", "0.4"}, Body::Earth, 0.4L, 1.0L},
      {{"Moon hit", "3.088", "226.01"}, Body::Moon, 67.0L, 67.2L},
      {{"default", "3.088", "226.0"}, Body::Moon, 67.0L, 67.2L},
      // Passes 0.1 km above the surface.
      {{"near miss", "3.088", "226.015"}, std::nullopt, 0, 0},
      // About 10 m below the surface between two step ends that both lie outside.
      {{"graze", "3.088", "226.01497"}, Body::Moon, 67.111L, 67.112L, true},
  };
  for (const auto& c : cases) {
    FlightRun run;
    Fly(c.flight, run);
    const EncounterResults& r = run.encounters.results();
    const char* name = c.flight.name;
    ASSERT_EQ(r.impact.has_value(), c.body.has_value()) << name;
    if (!c.body) {
      EXPECT_GT(r.moonClosest->distance, kMoonRadius) << name;
      EXPECT_LT(r.moonClosest->distance, kMoonRadius + 1) << name;
      continue;
    }
    const Impact& impact = *r.impact;
    const long double radius = *c.body == Body::Earth ? kEarthRadius : kMoonRadius;
    EXPECT_EQ(impact.body, *c.body) << name;
    EXPECT_NEAR(impact.point.distance, radius, 1e-6) << name;
    EXPECT_GT(impact.point.t, c.hoursFrom * 3600) << name;
    EXPECT_LT(impact.point.t, c.hoursTo * 3600) << name;
    // Outside at every step start before the impact, inside at the first one after it; a
    // grazing probe is outside at every one.
    if (c.grazes) {
      EXPECT_LT(r.moonClosest->distance, radius) << name;
      EXPECT_GT(r.moonClosest->distance, radius - 0.05) << name;
    }
    for (const auto& s : run.steps.starts) {
      if (s.t <= impact.point.t || c.grazes) {
        EXPECT_GE(StartDistance(s, *c.body), radius) << name << " t=" << s.t;
      } else if (s.t < impact.point.t + 16) {
        EXPECT_LT(StartDistance(s, *c.body), radius) << name << " t=" << s.t;
      }
    }
  }
}

TEST(EncounterObserver, EarthReturn) {
  {
    // Still approaching the Earth as the flight ends, 2.116 Earth radii away.
    FlightRun run;
    Fly({"default"}, run);
    const EncounterResults& r = run.encounters.results();
    ASSERT_TRUE(r.earthReturn.has_value());
    EXPECT_TRUE(r.earthReturnAtEnd);
    const EarthMoonState end =
        EarthMoonPosition(run.sim.constants, static_cast<long double>(run.sim.counters.t));
    EXPECT_EQ(r.earthReturn->t, run.sim.counters.t);
    EXPECT_EQ(r.earthReturn->distance,
              std::sqrt((run.sim.probe.X - end.xE) * (run.sim.probe.X - end.xE) +
                        (run.sim.probe.Y - end.yE) * (run.sim.probe.Y - end.yE)));
    EXPECT_NEAR(r.earthReturn->distance / kEarthRadius, 2.116, 0.0005);
  }
  {
    // Fifteen days: the return passes the Earth, then recedes.
    FlightRun run;
    Fly({"15 days", "3.088", "226.0", "15"}, run);
    const EncounterResults& r = run.encounters.results();
    ASSERT_TRUE(r.earthReturn.has_value());
    EXPECT_FALSE(r.earthReturnAtEnd);
    EXPECT_GT(r.earthReturn->t, r.moonClosest->t);
    // Below every step-start distance after the Moon, and within half a step of the smallest
    // one: at 17.7 km/s and 2556 km, 8 s from the minimum add less than 4 km.
    const StepStarts::Start* nearest = nullptr;
    for (const auto& s : run.steps.starts) {
      if (s.t > r.moonClosest->t &&
          (nearest == nullptr ||
           StartDistance(s, Body::Earth) < StartDistance(*nearest, Body::Earth)))
        nearest = &s;
    }
    ASSERT_NE(nearest, nullptr);
    EXPECT_LE(r.earthReturn->distance, StartDistance(*nearest, Body::Earth));
    EXPECT_GT(r.earthReturn->distance, StartDistance(*nearest, Body::Earth) - 4);
    EXPECT_LE(std::fabs(r.earthReturn->t - nearest->t), 8);
  }
}

// Still approaching the Moon at the end: the closest approach is the end, at the Earth–Moon
// positions of the end time (which no step starts with), and nothing comes after it. The step
// counts leave each remainder of the observer's groups of four over: the steps held back at
// the end are closed with those positions too.
TEST(EncounterObserver, ClosestToTheMoonAtTheEnd) {
  const struct {
    Flight flight;
    std::int32_t stepsModFour;
  } cases[] = {
      {{"1 day", "3.088", "226.0", "1.0"}, 0},
      {{"1.005 days", "3.088", "226.0", "1.005"}, 3},
      {{"1.01 days", "3.088", "226.0", "1.01"}, 2},
      {{"2.003 days", "3.088", "226.0", "2.003"}, 1},
  };
  for (const auto& c : cases) {
    FlightRun run;
    Fly(c.flight, run);
    const char* name = c.flight.name;
    ASSERT_EQ(run.sim.counters.steps % 4, c.stepsModFour) << name;
    const EncounterResults& r = run.encounters.results();
    ASSERT_TRUE(r.moonClosest.has_value()) << name;
    const EarthMoonState end =
        EarthMoonPosition(run.sim.constants, static_cast<long double>(run.sim.counters.t));
    const ProbeState& p = run.sim.probe;
    EXPECT_EQ(r.moonClosest->t, run.sim.counters.t) << name;
    // The observer reads the state in double.
    EXPECT_NEAR(r.moonClosest->x, p.X - end.xM, 1e-6) << name;
    EXPECT_NEAR(r.moonClosest->y, p.Y - end.yM, 1e-6) << name;
    EXPECT_NEAR(r.moonClosest->distance, std::hypot(p.X - end.xM, p.Y - end.yM), 1e-6) << name;
    EXPECT_FALSE(r.earthReturn.has_value()) << name;
    EXPECT_FALSE(r.earthReturnAtEnd) << name;
    EXPECT_FALSE(r.impact.has_value()) << name;
  }
}

TEST(EncounterObserver, ReusedForAnotherRunStartsAfresh) {
  FlightRun run;
  Fly({"radial fall", "3.088", "226.0", "0.1", "0", "0.4"}, run);
  ASSERT_TRUE(run.encounters.results().impact.has_value());
  run.steps = {};
  Fly({"near miss", "3.088", "226.015"}, run);
  EXPECT_FALSE(run.encounters.results().impact.has_value());
  EXPECT_NEAR(run.encounters.results().moonClosest->distance, 1737.5, 0.05);
}

TEST(EncounterObserver, NoStepNothingToReport) {
  FlightRun run;
  Fly({"no time", "3.088", "226.0", "0"}, run);
  EXPECT_EQ(run.sim.counters.steps, 0);
  EXPECT_FALSE(run.encounters.results().moonClosest.has_value());
  EXPECT_FALSE(run.encounters.results().impact.has_value());
}

// Drives an observer as the run loop does, with made-up steps: the bodies on their circles,
// the probe wherever a case puts it.
class MadeUpRun {
 public:
  explicit MadeUpRun(int group = EncounterObserver::kGroup) : encounters_(group) {}

  void Start(const ProbeState& probe) {
    sim_.counters.t = 0;
    sim_.probe = probe;
    sim_.bodies = Bodies(0);
    encounters_.RunStarting(sim_);
  }
  // A step from the current time to tEnd ending at `end`; with `before`, the step brakes (or
  // burns, with `burn`): `end` has the velocity after it, `before` the one before.
  void Step(std::int32_t tEnd, const ProbeState& end, const ProbeState* before = nullptr,
            bool burn = false) {
    sim_.bodies = Bodies(sim_.counters.t);
    sim_.probe = end;
    StepEvents events;
    if (before != nullptr) {
      events.braking = !burn;
      events.burn = burn ? 0 : -1;
      events.vxBeforeBraking = before->VX;
      events.vyBeforeBraking = before->VY;
    }
    encounters_.AfterStep(sim_, sim_.counters.steps, TrackEntry{}, events);
    sim_.counters.t = tEnd;
    ++sim_.counters.steps;
  }
  const EncounterResults& End() {
    encounters_.RunEnded(sim_);
    return encounters_.results();
  }
  EarthMoonState Bodies(std::int32_t t) const {
    return EarthMoonPosition(sim_.constants, static_cast<long double>(t));
  }

 private:
  Simulation sim_;
  EncounterObserver encounters_;
};

ProbeState At(long double x, long double y, long double vx, long double vy) {
  ProbeState p;
  p.X = x;
  p.Y = y;
  p.VX = vx;
  p.VY = vy;
  return p;
}

// The probe passes the Earth 10000 km off on a straight line at 5 km/s, moving away from the
// Moon, and is nearest in the middle of step `brakingStep` (of eight), at whose end it brakes (or
// burns) to a twentieth, backwards: it approaches the Earth again until the end of the run. A
// group of steps whose ends both approach must still be looked at step by step when one of its
// steps changes the velocity, and that step ends with the velocity from before.
TEST(EncounterObserver, BrakingInsideAGroup) {
  for (const bool burn : {false, true})
    for (const std::int32_t brakingStep : {1, 2, 3, 4, 5, 7}) {
      MadeUpRun run;
      const EarthMoonState start = run.Bodies(0);
      const long double tNearest = 16.0L * static_cast<long double>(brakingStep) - 8;
      const long double omega = InitConstants().omega;
      // Moving with the Earth across the line to it, so that the nearest point stays at tNearest.
      const long double vy = omega * start.xE;
      long double vx = -5;
      const auto probe = [&](std::int32_t t, long double xOffset) {
        return At(start.xE + xOffset, 10000 + vy * static_cast<long double>(t), vx, vy);
      };
      run.Start(probe(0, 5 * tNearest));
      long double x = 5 * tNearest;
      for (std::int32_t step = 1; step <= 8; ++step) {
        const std::int32_t t = 16 * step;
        x += 16 * vx;
        if (step == brakingStep) {
          const ProbeState before = probe(t, x);
          vx = 0.25L;
          run.Step(t, probe(t, x), &before, burn);
        } else {
          run.Step(t, probe(t, x));
        }
      }
      const EncounterResults& r = run.End();
      ASSERT_TRUE(r.earthReturn.has_value())
          << (burn ? "burn" : "braking") << " step " << brakingStep;
      EXPECT_FALSE(r.earthReturnAtEnd) << (burn ? "burn" : "braking") << " step " << brakingStep;
      EXPECT_NEAR(r.earthReturn->t, tNearest, 0.01)
          << (burn ? "burn" : "braking") << " step " << brakingStep;
      EXPECT_NEAR(r.earthReturn->distance, 10000, 0.01)
          << (burn ? "burn" : "braking") << " step " << brakingStep;
      EXPECT_FALSE(r.impact.has_value()) << (burn ? "burn" : "braking") << " step " << brakingStep;
    }
}

// One long made-up step through both bodies: the impact is on the one entered first.
TEST(EncounterObserver, ImpactOnTheBodyEnteredFirst) {
  const std::int32_t tEnd = 100;
  MadeUpRun bodies;
  const EarthMoonState start = bodies.Bodies(0);
  const EarthMoonState end = bodies.Bodies(tEnd);
  const struct {
    const char* name;
    long double fromX, fromY;  // km, 10000 km beyond one body's centre, at t = 0
    long double toX, toY;      // km, the other body's centre at tEnd
    Body first;
  } cases[] = {
      {"from the Earth to the Moon", start.xE - 10000, start.yE, end.xM, end.yM, Body::Earth},
      {"from the Moon to the Earth", start.xM + 10000, start.yM, end.xE, end.yE, Body::Moon},
  };
  for (const auto& c : cases) {
    const long double vx = (c.toX - c.fromX) / tEnd;
    const long double vy = (c.toY - c.fromY) / tEnd;
    MadeUpRun run;
    run.Start(At(c.fromX, c.fromY, vx, vy));
    run.Step(tEnd, At(c.toX, c.toY, vx, vy));
    const EncounterResults& r = run.End();
    ASSERT_TRUE(r.impact.has_value()) << c.name;
    EXPECT_EQ(r.impact->body, c.first) << c.name;
    const long double radius = c.first == Body::Earth ? kEarthRadius : kMoonRadius;
    EXPECT_NEAR(r.impact->point.distance, radius, 1e-6) << c.name;
    // Entered about (10000 − radius) km along the way, at the probe's speed.
    EXPECT_NEAR(r.impact->point.t, (10000 - radius) / std::hypot(vx, vy), 0.01) << c.name;
  }
}

// Bit for bit the same values, or both absent.
void ExpectSameEncounter(const std::optional<Encounter>& a, const std::optional<Encounter>& b,
                         const std::string& what) {
  ASSERT_EQ(a.has_value(), b.has_value()) << what;
  if (!a)
    return;
  EXPECT_TRUE(a->t == b->t && a->distance == b->distance && a->x == b->x && a->y == b->y)
      << what << ": t " << a->t << " " << b->t << ", distance " << a->distance << " "
      << b->distance;
}

// The default groups of steps against smaller ones down to single steps, on one run each:
// the same results, bit for bit.
TEST(EncounterObserver, GroupsGiveTheResultsOfSingleSteps) {
  const Flight flights[] = {
      {"default"},
      {"passes 2405 km from the Moon's centre", "3.088", "226.2"},
      {"hits the Moon", "3.088", "225.8"},
      {"graze", "3.088", "226.01497"},
      {"near miss", "3.088", "226.015"},
      {"Earth return after 15 days", "3.088", "226.0", "15"},
      {"brakes at the return", "3.088", "226.0", "15", "0.2", "134.0805"},
      {"stops before the Moon", "3.088", "226.0", "15", "0", "66"},
      {"radial fall", "3.088", "226.0", "0.1", "0", "0.4"},
      {"1.01 days", "3.088", "226.0", "1.01"},
      {"2.003 days", "3.088", "226.0", "2.003"},
      {"fast, 10 days", "3.3", "200", "10"},
  };
  for (const Flight& f : flights) {
    for (int group = 1; group < EncounterObserver::kGroup; ++group) {
      FlightRun run;
      EncounterObserver smaller(group);
      ParameterTexts texts = DefaultParameterTexts(".");
      texts[Index(Field::StartGeschw)] = f.speed;
      texts[Index(Field::StartWinkel)] = f.angle;
      texts[Index(Field::Flugdauer)] = f.days;
      texts[Index(Field::Brems)] = f.brake;
      texts[Index(Field::BremsLOI)] = f.brakeHours;
      ObserverList both{&run.encounters, &smaller};
      RunFlight(run.sim, texts, ".", both);
      const EncounterResults& a = run.encounters.results();
      const EncounterResults& b = smaller.results();
      const std::string what = std::string(f.name) + ", groups of " + std::to_string(group);
      ExpectSameEncounter(a.moonClosest, b.moonClosest, what + ", Moon");
      ExpectSameEncounter(a.earthReturn, b.earthReturn, what + ", Earth return");
      EXPECT_EQ(a.earthReturnAtEnd, b.earthReturnAtEnd) << what;
      ASSERT_EQ(a.impact.has_value(), b.impact.has_value()) << what;
      if (a.impact) {
        EXPECT_EQ(a.impact->body, b.impact->body) << what;
        ExpectSameEncounter(a.impact->point, b.impact->point, what + ", impact");
      }
    }
  }
}

}  // namespace
}  // namespace orvask
