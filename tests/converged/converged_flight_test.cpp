#include "converged/converged_flight.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "analysis/encounter_observer.hpp"
#include "analysis/jacobi.hpp"
#include "flight/earth_moon.hpp"
#include "flight/probe_state.hpp"
#include "run/burns.hpp"
#include "run/observer_list.hpp"

namespace orvask {
namespace {

struct FlightCase {
  const char* name;
  const char* speed;
  const char* angle;
  const char* days;
  const char* brake = "1.0";
  const char* brakeHours = "66.0";
  const char* burns = "";  // as BurnsText writes them
};

Burns BurnsOf(const FlightCase& f) {
  return *f.burns == 0 ? Burns{} : ParseBurnsText(f.burns);
}

ParameterTexts Texts(const FlightCase& f) {
  ParameterTexts t = DefaultParameterTexts(".");
  t[Index(Field::StartGeschw)] = f.speed;
  t[Index(Field::StartWinkel)] = f.angle;
  t[Index(Field::Flugdauer)] = f.days;
  t[Index(Field::Brems)] = f.brake;
  t[Index(Field::BremsLOI)] = f.brakeHours;
  return t;
}

struct Watched {
  EncounterObserver encounters;
  JacobiObserver jacobi;
  std::vector<std::int32_t> brakingTimes;
};

class Braking : public NullObserver {
 public:
  void AfterStep(const Simulation& sim, std::int32_t, const TrackEntry&,
                 const StepEvents& e) override {
    if (e.braking)
      times.push_back(sim.counters.t);
  }
  std::vector<std::int32_t> times;
};

// The flight in `model`, its simulation left as the run ends.
Watched Fly(Model model, const FlightCase& f, Simulation& sim) {
  Watched w;
  Braking braking;
  ObserverList all{&w.encounters, &w.jacobi, &braking};
  ParameterTexts texts = Texts(f);
  sim.parameters.burns = BurnsOf(f);
  RunModelFlight(model, sim, texts, ".", all);
  w.brakingTimes = braking.times;
  return w;
}

// The flights of the drift table: one of each kind the converged model gives.
const FlightCase kFreeReturn{"free return", "3.194", "225.0", "10"};
const FlightCase kMoonImpact{"Moon impact", "3.170", "227.4", "10"};
const FlightCase kEarthImpact{"Earth impact (default)", "3.088", "226.0", "5.57"};
const FlightCase kLong{"15 days", "3.200", "226.0", "15"};
const FlightCase kBraked{"braked after the lunar pass", "3.194", "225.0", "10", "0.8", "66.0"};
const FlightCase kBurnt{"burnt before and after the lunar pass",
                        "3.173",
                        "227.4",
                        "10",
                        "0.9",
                        "66.0",
                        "20.0:-0.0015:-0.0002,66.0:0.03:0.01,100.0:-0.05:0.2"};

TEST(ConvergedFlight, JacobiDriftStaysBelowItsBound) {
  constexpr double kBound = 1e-9;  // km²/s²
  const struct {
    FlightCase flight;
    std::optional<Body> impact;
  } cases[] = {
      {kFreeReturn, std::nullopt}, {kMoonImpact, Body::Moon}, {kEarthImpact, Body::Earth},
      {kLong, std::nullopt},       {kBraked, Body::Earth},
  };
  for (const auto& c : cases) {
    Simulation sim;
    const Watched w = Fly(Model::Converged, c.flight, sim);
    const EncounterResults& r = w.encounters.results();
    // The table holds what it says it holds.
    ASSERT_EQ(r.impact.has_value(), c.impact.has_value()) << c.flight.name;
    if (c.impact) {
      EXPECT_EQ(r.impact->body, *c.impact) << c.flight.name;
    }
    EXPECT_LT(w.jacobi.results().drift, kBound) << c.flight.name;
    EXPECT_GT(w.jacobi.results().drift, 0) << c.flight.name;
  }
}

TEST(ConvergedFlight, BrakingChangesTheIntegralOnce) {
  Simulation sim;
  const Watched w = Fly(Model::Converged, kBraked, sim);
  const JacobiResults& j = w.jacobi.results();
  ASSERT_TRUE(j.afterBraking.has_value());
  // A factor of 0.8 takes a third of the kinetic energy: J falls by far more than its drift.
  EXPECT_LT(*j.afterBraking, j.start - 0.1);
  // Braked where the designed loop brakes: at the end of the step that starts at 66 h.
  EXPECT_EQ(w.brakingTimes, std::vector<std::int32_t>{237600});
  Simulation unbraked;
  EXPECT_FALSE(Fly(Model::Converged, kFreeReturn, unbraked).jacobi.results().afterBraking);
}

TEST(ConvergedFlight, SameTicksAndTrackAsTheDesignedLoop) {
  Simulation designed;
  Simulation converged;
  Fly(Model::Designed, kEarthImpact, designed);
  const Watched w = Fly(Model::Converged, kEarthImpact, converged);
  EXPECT_EQ(converged.counters.steps, 30078);
  EXPECT_EQ(converged.counters.steps, designed.counters.steps);
  EXPECT_EQ(converged.counters.t, designed.counters.t);
  EXPECT_EQ(converged.track.count(), designed.track.count());
  EXPECT_TRUE(converged.log.lines.empty());  // no step control
  // The same ticks: the Moon of every entry where the designed run has it.
  for (const std::int32_t i : {0, 15000, 30077})
    EXPECT_EQ(converged.track.Entry(i).moonTransfer, designed.track.Entry(i).moonTransfer) << i;
  const EncounterResults& r = w.encounters.results();
  ASSERT_TRUE(r.moonClosest && r.impact);
  EXPECT_NEAR(static_cast<double>(r.moonClosest->distance), 165028.4, 0.5);
  EXPECT_NEAR(static_cast<double>(r.impact->point.t) / 3600, 115.68, 0.01);
}

// The equations integrated independently of the library: classical Runge–Kutta at a fixed 1 s,
// the bodies from EarthMoonPosition at each stage's time, the pull towards each body from the
// stage's own position; braked at the end of the second that ends at tLOI + 16 s, and burnt at
// the end of the second that ends 16 s after each burn's time, after the braking: the burn's
// components turned from the velocity's direction.
struct Independent {
  ProbeState end;
  double moonClosest = 1e300;  // km, the least Moon distance at the whole seconds
};

Independent PlainRungeKutta(const FlightCase& f) {
  ParameterTexts texts = Texts(f);
  StartParameters p;
  ReadStartParameters(texts, ".", p);
  const PhysicalConstants c = InitConstants();
  ProbeState start;
  StartState(c, p.vs, p.alpha, start);
  using State = std::array<long double, 4>;
  const auto derivative = [&](const State& s, const EarthMoonState& b) {
    const long double ex = s[0] - b.xE, ey = s[1] - b.yE;
    const long double mx = s[0] - b.xM, my = s[1] - b.yM;
    const long double rE2 = ex * ex + ey * ey;
    const long double rM2 = mx * mx + my * my;
    const long double rE3 = rE2 * std::sqrt(rE2);
    const long double rM3 = rM2 * std::sqrt(rM2);
    return State{s[2], s[3], -kEarthGm * ex / rE3 - kMoonGm * mx / rM3,
                 -kEarthGm * ey / rE3 - kMoonGm * my / rM3};
  };
  const auto plus = [](const State& a, long double h, const State& k) {
    return State{a[0] + h * k[0], a[1] + h * k[1], a[2] + h * k[2], a[3] + h * k[3]};
  };
  State s{start.X, start.Y, start.VX, start.VY};
  Independent r;
  // The designed loop's last tick: the first multiple of 16 s not below T.
  const auto ticks = static_cast<std::int64_t>(std::ceil(p.T / 16));
  EarthMoonState now = EarthMoonPosition(c, 0);
  for (std::int64_t second = 0; second < ticks * 16; ++second) {
    const auto t = static_cast<long double>(second);
    const EarthMoonState middle = EarthMoonPosition(c, t + 0.5L);
    const EarthMoonState next = EarthMoonPosition(c, t + 1);
    const State k1 = derivative(s, now);
    const State k2 = derivative(plus(s, 0.5L, k1), middle);
    const State k3 = derivative(plus(s, 0.5L, k2), middle);
    const State k4 = derivative(plus(s, 1, k3), next);
    for (std::size_t i = 0; i < 4; ++i)
      s[i] += (k1[i] + 2 * k2[i] + 2 * k3[i] + k4[i]) / 6;
    if (second + 1 == p.tLOI + 16) {
      s[2] *= p.k;
      s[3] *= p.k;
    }
    for (const Burn& b : BurnsOf(f)) {
      if (second + 1 != b.t + 16)
        continue;
      const long double heading = std::atan2(s[3], s[2]);
      s[2] += b.prograde * std::cos(heading) - b.normal * std::sin(heading);
      s[3] += b.prograde * std::sin(heading) + b.normal * std::cos(heading);
    }
    r.moonClosest =
        std::min(r.moonClosest, static_cast<double>(std::hypot(s[0] - next.xM, s[1] - next.yM)));
    now = next;
  }
  r.end.X = s[0];
  r.end.Y = s[1];
  return r;
}

TEST(ConvergedFlight, AgreesWithAPlainFixedStepIntegration) {
  constexpr double kKm = 0.1;
  for (const FlightCase& f : {kEarthImpact, kBraked, kBurnt}) {
    Simulation sim;
    const Watched w = Fly(Model::Converged, f, sim);
    const Independent plain = PlainRungeKutta(f);
    EXPECT_NEAR(static_cast<double>(w.encounters.results().moonClosest->distance),
                plain.moonClosest, kKm)
        << f.name;
    EXPECT_NEAR(
        static_cast<double>(std::hypot(sim.probe.X - plain.end.X, sim.probe.Y - plain.end.Y)), 0,
        kKm)
        << f.name;
  }
}

// The burns of that flight matter far beyond the test's 0.1 km, and each changes the integral.
TEST(ConvergedFlight, BurnsChangeTheFlightAndTheIntegral) {
  FlightCase unburnt = kBurnt;
  unburnt.burns = "";
  Simulation a;
  Simulation b;
  const Watched burnt = Fly(Model::Converged, kBurnt, a);
  Fly(Model::Converged, unburnt, b);
  EXPECT_GT(std::hypot(a.probe.X - b.probe.X, a.probe.Y - b.probe.Y), 1000);
  const JacobiResults& j = burnt.jacobi.results();
  ASSERT_EQ(j.afterBurns.size(), 3u);
  EXPECT_TRUE(j.afterBraking.has_value());
  EXPECT_NE(j.afterBurns[1], *j.afterBraking);  // the braking and a burn in one step
  EXPECT_LT(j.drift, 1e-6);                     // measured from the last burn on
}

TEST(ConvergedFlight, ModelNames) {
  for (const Model m : {Model::Designed, Model::Converged})
    EXPECT_EQ(ModelFromName(ModelName(m)), m);
  EXPECT_EQ(ModelName(Model::Converged), "converged");
  EXPECT_FALSE(ModelFromName("exact"));
  EXPECT_FALSE(ModelFromName("Designed"));
  // A sweep names the converged model with its arithmetic: the tables of the extended one are
  // another model's.
  for (const Model m : {Model::Designed, Model::Converged})
    EXPECT_EQ(ModelFromIdentity(ModelIdentity(m)), m);
  EXPECT_EQ(ModelIdentity(Model::Designed), "designed");
  EXPECT_EQ(ModelIdentity(Model::Converged), "converged-double");
  EXPECT_FALSE(ModelFromIdentity(kExtendedConvergedIdentity));
}

}  // namespace
}  // namespace orvask
