// Accuracy per cost of the integrators the converged model could use, on the default flight
// (3.088 km/s, 226.0°, 5.57 days) and on a close lunar pass (3.17 km/s, 227.4°): the same
// equations of motion, the state read at the designed loop's 16-second ticks. Counters:
//   evaluations        right-hand sides evaluated per flight;
//   moon_error_km      |closest Moon approach at the ticks − that of a Dormand–Prince run at
//                      10⁻¹⁸|;
//   end_error_km       distance from that run's final position;
//   jacobi_drift       largest |J − J_start| at the ticks (km²/s²);
//   vs_designed        time of the flight / a designed flight's, timed alternately in one
//                      process, median over the iterations.
// The first argument picks the integrator (kMethods), the second the number format it computes
// in (kFormats: the start state is converted into it once), the third the flight.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <boost/numeric/odeint/integrate/integrate_times.hpp>
#include <boost/numeric/odeint/stepper/bulirsch_stoer_dense_out.hpp>
#include <boost/numeric/odeint/stepper/generation.hpp>
#include <boost/numeric/odeint/stepper/runge_kutta4_classic.hpp>
#include <boost/numeric/odeint/stepper/runge_kutta_dopri5.hpp>
#include <chrono>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "analysis/jacobi.hpp"
#include "converged/equations.hpp"
#include "flight/earth_moon.hpp"
#include "run/run_flight.hpp"
#include "run/simulation.hpp"

namespace orvask {
namespace {

namespace odeint = boost::numeric::odeint;
using Clock = std::chrono::steady_clock;

enum class Kind { Rk4, Dopri5, BulirschStoer };

struct Method {
  const char* name;
  Kind kind;
  long double parameter;  // the fixed step (s) or the tolerance
};

constexpr std::array<Method, 7> kMethods{{
    {"rk4_16s", Kind::Rk4, 16},
    {"rk4_1s", Kind::Rk4, 1},
    {"dopri5_1e-9", Kind::Dopri5, 1e-9L},
    {"dopri5_1e-10", Kind::Dopri5, 1e-10L},
    {"dopri5_1e-12", Kind::Dopri5, 1e-12L},
    {"dopri5_1e-13", Kind::Dopri5, 1e-13L},
    {"bulirsch_stoer_1e-14", Kind::BulirschStoer, 1e-14L},
}};

// The number formats an integrator may compute in.
enum class Format { Double, Extended };
constexpr std::array<const char*, 2> kFormats{"double", "long_double"};

struct Flight {
  const char* speed;
  const char* angle;
};
constexpr std::array<Flight, 2> kFlights{{{"3.088", "226.0"}, {"3.17", "227.4"}}};

// The equations, counting their evaluations.
template <typename Real>
struct Counted {
  const ConvergedEquationsIn<Real>* equations;
  std::int64_t* count;
  void operator()(const PlanarStateIn<Real>& s, PlanarStateIn<Real>& d, Real t) const {
    ++*count;
    (*equations)(s, d, t);
  }
};

// The states at the ticks, in extended precision whatever the integration's format.
using Extended = PlanarStateIn<long double>;

struct Result {
  std::int64_t evaluations = 0;
  std::vector<Extended> states;  // at the ticks
};

struct Figures {
  double moonClosest = 1e300;  // km, at the ticks
  double drift = 0;
  Extended end{};
};

struct Setup {
  PhysicalConstants constants;
  Extended start{};
  std::vector<long double> ticks;  // 0 and every 16 s of the flight
};

Setup SetUp(const Flight& f) {
  Simulation sim;
  ParameterTexts texts = DefaultParameterTexts(".");
  texts[Index(Field::StartGeschw)] = f.speed;
  texts[Index(Field::StartWinkel)] = f.angle;
  ReadParametersAndStartState(sim, texts, ".");
  Setup s{sim.constants, {sim.probe.X, sim.probe.Y, sim.probe.VX, sim.probe.VY}, {0}};
  for (std::int64_t t = 0; sim.parameters.T > static_cast<long double>(t);)
    s.ticks.push_back(static_cast<long double>(t += sim.parameters.dt));
  return s;
}

// The flight's states at the ticks, integrated in `Real`; the observer only stores them, so
// that the time is the integration's and the sampling's.
template <typename Real>
Result Integrate(const Setup& s, Kind kind, long double parameter) {
  using State = PlanarStateIn<Real>;
  const ConvergedEquationsIn<Real> equations(s.constants);
  Result r;
  r.states.reserve(s.ticks.size());
  const Counted<Real> counted{&equations, &r.evaluations};
  State x;
  for (std::size_t i = 0; i < x.size(); ++i)
    x[i] = static_cast<Real>(s.start[i]);
  std::vector<Real> ticks(s.ticks.size());
  std::transform(s.ticks.begin(), s.ticks.end(), ticks.begin(),
                 [](long double t) { return static_cast<Real>(t); });
  const auto observe = [&](const State& p, Real) { r.states.push_back({p[0], p[1], p[2], p[3]}); };
  const auto tolerance = static_cast<Real>(parameter);
  switch (kind) {
    case Kind::Rk4:
      odeint::integrate_times(odeint::runge_kutta4_classic<State, Real, State, Real>(), counted, x,
                              ticks.begin(), ticks.end(), tolerance, observe);
      break;
    case Kind::Dopri5:
      odeint::integrate_times(
          odeint::make_dense_output(tolerance, tolerance,
                                    odeint::runge_kutta_dopri5<State, Real, State, Real>()),
          counted, x, ticks.begin(), ticks.end(), Real{1}, observe);
      break;
    case Kind::BulirschStoer:
      odeint::integrate_times(
          odeint::bulirsch_stoer_dense_out<State, Real, State, Real>(tolerance, tolerance), counted,
          x, ticks.begin(), ticks.end(), Real{1}, observe);
      break;
  }
  return r;
}

Result IntegrateIn(Format format, const Setup& s, Kind kind, long double parameter) {
  return format == Format::Double ? Integrate<double>(s, kind, parameter)
                                  : Integrate<long double>(s, kind, parameter);
}

Figures FiguresOf(const Setup& s, const Result& r) {
  Figures f;
  double j0 = 0;
  for (std::size_t i = 0; i < r.states.size(); ++i) {
    const Extended& p = r.states[i];
    const EarthMoonState b = EarthMoonPosition(s.constants, s.ticks[i]);
    const auto px = static_cast<double>(p[0]);
    const auto py = static_cast<double>(p[1]);
    const double j = JacobiIntegral(s.constants, b, px, py, static_cast<double>(p[2]),
                                    static_cast<double>(p[3]));
    if (i == 0)
      j0 = j;
    f.drift = std::max(f.drift, std::fabs(j - j0));
    f.moonClosest = std::min(
        f.moonClosest, std::hypot(px - static_cast<double>(b.xM), py - static_cast<double>(b.yM)));
  }
  f.end = r.states.back();
  return f;
}

// A designed flight of the same start values, for the time ratio.
class NoObserver : public RunObserver {
 public:
  void BeforeStep(const Simulation&) override {}
  void AfterStep(const Simulation&, std::int32_t, const TrackEntry&, const StepEvents&) override {}
};

double Ms(const std::function<void()>& run) {
  const auto start = Clock::now();
  run();
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void BM_IntegratorChoice(benchmark::State& state) {
  const Method& m = kMethods[static_cast<std::size_t>(state.range(0))];
  const auto format = static_cast<Format>(state.range(1));
  const Flight& f = kFlights[static_cast<std::size_t>(state.range(2))];
  const Setup s = SetUp(f);
  const Figures reference = FiguresOf(s, Integrate<long double>(s, Kind::Dopri5, 1e-18L));
  state.SetLabel(std::string(m.name) + " " + kFormats[static_cast<std::size_t>(state.range(1))] +
                 " " + f.speed + " km/s " + f.angle);

  Simulation sim;
  NoObserver none;
  std::vector<double> ratios;
  Result r;
  for (auto _ : state) {
    const double designed = Ms([&] {
      ParameterTexts texts = DefaultParameterTexts(".");
      texts[Index(Field::StartGeschw)] = f.speed;
      texts[Index(Field::StartWinkel)] = f.angle;
      RunFlight(sim, texts, ".", none, Track::NotRecorded);
    });
    ratios.push_back(Ms([&] { r = IntegrateIn(format, s, m.kind, m.parameter); }) / designed);
  }
  std::sort(ratios.begin(), ratios.end());
  const Figures figures = FiguresOf(s, r);
  state.counters["evaluations"] = static_cast<double>(r.evaluations);
  state.counters["moon_error_km"] = std::fabs(figures.moonClosest - reference.moonClosest);
  state.counters["end_error_km"] = static_cast<double>(
      std::hypot(figures.end[0] - reference.end[0], figures.end[1] - reference.end[1]));
  state.counters["jacobi_drift"] = figures.drift;
  state.counters["vs_designed"] = ratios[ratios.size() / 2];
}

void AllMethods(benchmark::internal::Benchmark* b) {
  for (std::int64_t flight = 0; flight < static_cast<std::int64_t>(kFlights.size()); ++flight) {
    for (std::int64_t m = 0; m < static_cast<std::int64_t>(kMethods.size()); ++m) {
      for (std::int64_t format = 0; format < static_cast<std::int64_t>(kFormats.size()); ++format)
        b->Args({m, format, flight});
    }
  }
}

BENCHMARK(BM_IntegratorChoice)->Apply(AllMethods)->Unit(benchmark::kMillisecond)->MinTime(0.5);

}  // namespace
}  // namespace orvask
