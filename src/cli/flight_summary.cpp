/*
 * Gathers figures while a flight runs and prints them afterwards as key=value lines. The run
 * reports single steps through BeforeStep and AfterStep, or whole spans through Steps; both paths
 * feed the same fields and the same encounter and Jacobi observers. After the run the line
 * builders read these statistics together with the final simulation state, and FiguresText joins
 * the summary, outcome and Jacobi lines. ProbeAtStepStart and StepCheckLines instead fly again in
 * a fresh Simulation that shares the memo, for values the first run did not keep.
 */
#include "cli/flight_summary.hpp"

#include <cmath>

#include "analysis/lagrange_points.hpp"
#include "analysis/relative_motion.hpp"
#include "converged/converged_flight.hpp"
#include "run/number_text.hpp"
#include "run/run_flight.hpp"

namespace orvask::cli {

// Keeps the nearest step by squared distance, so that a step well outside the kept minimum costs
// no square root. The offsets are stored instead of the distance, and MoonMin() forms the root
// from them.
void FlightStatistics::NoteMoonAt(long double x, long double y, long double xM, long double yM,
                                  std::int32_t t) {
  const long double dx = x - xM;
  const long double dy = y - yM;
  const long double squared = dx * dx + dy * dy;
  if (squared < moonBound_) [[unlikely]] {
    // Clearly below the kept step's squared distance: its root is smaller too. Only a near
    // tie needs both roots, the earlier step winning an equal one.
    if (squared * kMoonTieMargin < moonSquared_ || std::hypot(dx, dy) < MoonMin()) {
      moonDx_ = dx;
      moonDy_ = dy;
      moonSquared_ = squared;
      moonBound_ = squared * kMoonTieMargin;
      moonMinTime = t;
    }
  }
}

// The Moon minimum is taken over the start states of steps; the state after the last step does not
// enter it.
void FlightStatistics::BeforeStep(const Simulation& sim) {
  NoteMoonAt(sim.probe.X, sim.probe.Y, sim.bodies.xM, sim.bodies.yM, sim.counters.t);
  encounters.BeforeStep(sim);
  jacobi.BeforeStep(sim);
}

namespace {

// r·v relative to the Moon (km²/s) and its scale |r|·|v|, in double.
struct MoonRate {
  double rate = 0;
  double scale = 0;
};

// The rate is negative while the probe nears the Moon and positive while it recedes. With r = (3,
// 4) and v = (-1, 0) the rate is -3 and the scale 5.
MoonRate MoonRateAt(double omega, double x, double y, double vx, double vy,
                    const EarthMoonState& b) {
  const auto xM = static_cast<double>(b.xM);
  const auto yM = static_cast<double>(b.yM);
  const PlaneVelocity<double> v = VelocityRelativeTo(vx, vy, xM, yM, omega);
  const double rx = x - xM;
  const double ry = y - yM;
  return {rx * v.vx + ry * v.vy, std::sqrt((rx * rx + ry * ry) * (v.vx * v.vx + v.vy * v.vy))};
}

}  // namespace

// Finds the same minimum as a BeforeStep for each step of the span, but looks inside only when the
// minimum can lie there. The span's end state is left out, since it is the start state of whatever
// follows.
void FlightStatistics::NoteMoonSpan(const Simulation& sim, const StepSpan& span) {
  const std::int32_t t0 = sim.counters.t;
  const ProbeState& p = sim.probe;
  NoteMoonAt(p.X, p.Y, sim.bodies.xM, sim.bodies.yM, t0);
  const auto omega = static_cast<double>(sim.constants.omega);
  // A span that begins where the last one ended reuses that end's rate; otherwise it is computed
  // from the current state.
  const MoonRate start =
      spanEndTime_ == t0
          ? MoonRate{spanEndRate_, spanEndScale_}
          : MoonRateAt(omega, static_cast<double>(p.X), static_cast<double>(p.Y),
                       static_cast<double>(p.VX), static_cast<double>(p.VY), sim.bodies);
  // With t0 = 120, count = 4 and dt = 8 the span ends at 152, and the loop below looks at 128, 136
  // and 144.
  const std::int32_t tEnd = t0 + span.count * span.dt;
  const StepSpan::State& last = span.Last();
  const MoonRate end = MoonRateAt(omega, last[0], last[1], last[2], last[3], sim.memo->At(tEnd));
  spanEndRate_ = end.rate;
  spanEndScale_ = end.scale;
  spanEndTime_ = tEnd;
  constexpr double kMargin = 1e-9;  // of the rate's scale; its rounding is below 1e-15 of it
  // A minimum inside needs a distance that falls at the start and rises at the end. The margin
  // lets a rate near zero count as either: at 100000 km and 1 km/s the scale is 1e5, so a start
  // rate below 1e-4 still counts as falling.
  const bool mayHoldMinimum = start.rate < kMargin * start.scale && end.rate > -kMargin * end.scale;
  // When the run ends here, no later span notes the end state. If the probe is still nearing the
  // Moon, the nearest step start is then one inside this span, so the steps must be gone through.
  const bool endsRun = !(sim.parameters.T > static_cast<long double>(tEnd));
  if (!mayHoldMinimum && !endsRun)
    return;
  for (std::int32_t i = 0; i + 1 < span.count; ++i) {
    const std::int32_t t = t0 + (i + 1) * span.dt;
    const StepSpan::State s = span.End(i);
    const EarthMoonState b = sim.memo->At(t);
    NoteMoonAt(s[0], s[1], b.xM, b.yM, t);
  }
}

// Does for a whole span what BeforeStep and AfterStep do for one step. Day and hour marks are
// picked out by arithmetic on the step times, so no step has to be visited for them.
void FlightStatistics::Steps(const Simulation& sim, const StepSpan& span) {
  encounters.Steps(sim, span);
  jacobi.Steps(sim, span);
  NoteMoonSpan(sim, span);
  const std::int32_t t0 = sim.counters.t;
  ForEachMultipleAmong(t0, span.count, span.dt, 86400, std::numeric_limits<std::int32_t>::max(),
                       [&](std::int32_t t) { dayTickTimes.push_back(t); });
  ForEachMultipleAmong(t0, span.count, span.dt, kTwoHours, kHourMarksEnd,
                       [&](std::int32_t) { ++hourTicks; });
  // The start of the span's last step, not its end: t0 = 0 with three steps of 8 gives 16.
  lastStepTime = t0 + (span.count - 1) * span.dt;
  // Takes effect only while qMax is still negative, so later spans leave the step noted first in
  // place.
  if (0 > qMax) {  // q is 0 at every step of the converged model
    qMax = 0;
    qMaxStep = sim.counters.steps;
  }
}

// Infinite until a step has been noted, which a negative moonMinTime marks.
long double FlightStatistics::MoonMin() const {
  return moonMinTime < 0 ? std::numeric_limits<long double>::infinity()
                         : std::hypot(moonDx_, moonDy_);
}

// Flies the run again up to `step` and leaves it by throwing Found from the observer. The texts
// are a copy, so the caller's stay as they are. If the run ends before that step, the result is a
// default ProbeState; an exception other than Found passes on to the caller.
ProbeState ProbeAtStepStart(const Simulation& sim, ParameterTexts texts, std::int32_t step) {
  struct Found {};
  struct Watch : NullObserver {
    explicit Watch(std::int32_t s) : step(s) {}
    void BeforeStep(const Simulation& s) override {
      if (s.counters.steps == step) {
        probe = s.probe;
        throw Found{};
      }
    }
    std::int32_t step;
    ProbeState probe;
  } watch(step);
  Simulation again;
  again.memo = sim.memo;
  // The burns are held in the parameters, apart from the texts, so the new run needs them copied.
  again.parameters.burns = sim.parameters.burns;
  try {
    RunFlight(again, texts, ".", watch);
  } catch (const Found&) {
  }
  return watch.probe;
}

// The two observers get every step, even a faulty one; the figures kept here leave that step out.
void FlightStatistics::AfterStep(const Simulation& sim, std::int32_t index, const TrackEntry& entry,
                                 const StepEvents& events) {
  encounters.AfterStep(sim, index, entry, events);
  jacobi.AfterStep(sim, index, entry, events);
  if (events.fault)
    return;  // the loop throws: the step is not part of the run
  if (events.dayTick)
    dayTickTimes.push_back(sim.counters.t);
  if (events.twoHourTick)
    ++hourTicks;
  if (events.braking)
    brakingTime = sim.counters.t;
  if (events.burn >= 0) [[unlikely]] {
    // When braking and a burn fall in one step, the speed before the burn is the one after
    // braking, so the braking is not counted as the burn's work. A speed of 2 km/s with k = 0.8
    // gives 1.6.
    const long double k = events.braking ? sim.parameters.k : 1;
    const long double vx = events.braking ? events.vxBeforeBraking * k : events.vxBeforeBraking;
    const long double vy = events.braking ? events.vyBeforeBraking * k : events.vyBeforeBraking;
    burns.push_back({events.burn, std::hypot(vx, vy), std::hypot(sim.probe.VX, sim.probe.VY)});
  }
  lastStepTime = sim.counters.t;
  // Strictly greater, so the earliest of equal maxima keeps its step.
  if (events.q > qMax) {
    qMax = events.q;
    qMaxStep = index;
  }
}

// Gives for example "fault=overflow at step 12".
std::string FaultLine(FloatingPointError::Kind fault, std::int32_t step) {
  const char* name = "";
  switch (fault) {
    case FloatingPointError::Kind::DivisionByZero:
      name = "division_by_zero";
      break;
    case FloatingPointError::Kind::Invalid:
      name = "invalid_operation";
      break;
    case FloatingPointError::Kind::Overflow:
      name = "overflow";
      break;
  }
  return std::string("fault=") + name + " at step " + FormatInteger(step);
}

// Times are kept in seconds and printed in hours: 9000 s becomes 2.5000. Without any step the
// results are passed over and the lines say "none", or "no" for earth_return_at_end.
std::vector<std::string> EncounterLines(const EncounterResults& r, bool anyStep) {
  const auto km = [](const std::optional<Encounter>& e) {
    return e ? FormatFixed(e->distance, 1, ".") : std::string("none");
  };
  const auto hours = [](const std::optional<Encounter>& e) {
    return e ? FormatFixed(e->t / 3600, 4, ".") : std::string("none");
  };
  const std::optional<Encounter> moon = anyStep ? r.moonClosest : std::nullopt;
  const std::optional<Encounter> earth = anyStep ? r.earthReturn : std::nullopt;
  const std::optional<Impact> impact = anyStep ? r.impact : std::nullopt;
  std::string body = "none";
  if (impact)
    body = impact->body == Body::Earth ? "earth" : "moon";
  return {
      "moon_closest_km=" + km(moon),
      "moon_closest_h=" + hours(moon),
      "earth_return_km=" + km(earth),
      "earth_return_h=" + hours(earth),
      std::string("earth_return_at_end=") + (earth && r.earthReturnAtEnd ? "yes" : "no"),
      "impact=" + body,
      "impact_h=" + (impact ? FormatFixed(impact->point.t / 3600, 4, ".") : std::string("none")),
  };
}

// Shows how far the closest distances shift when the flight is computed more finely: 1837.412 km
// against 1837.409 km prints 0.003. The converged model tightens its tolerance, the other one sets
// the step text to 8.
std::vector<std::string> StepCheckLines(Model model, const Simulation& sim, ParameterTexts texts,
                                        const EncounterResults& r) {
  Simulation again;
  again.memo = sim.memo;
  again.parameters.burns = sim.parameters.burns;
  EncounterObserver finer;
  if (model == Model::Converged) {
    RunConvergedFlight(again, texts, ".", finer, Track::NotRecorded, kCheckTolerance);
  } else {
    // Changes only this function's copy; the summary's step= line still shows the step that was
    // flown.
    texts[Index(Field::Step)] = "8";
    RunFlight(again, texts, ".", finer, Track::NotRecorded);
  }
  const EncounterResults& f = finer.results();
  // None where either run has no such encounter, or both have it after an impact, where the
  // flights ended: a figure without meaning in both is no sign of convergence. One that only
  // one run reaches after an impact still says how far apart the runs are.
  const auto moved = [&](const std::optional<Encounter>& a, const std::optional<Encounter>& b) {
    return a && b && !(AfterImpact(r, a->t) && AfterImpact(f, b->t))
               ? FormatFixed(std::fabs(a->distance - b->distance), 3, ".")
               : std::string("none");
  };
  return {"step_check_moon_km=" + moved(r.moonClosest, f.moonClosest),
          "step_check_earth_km=" + moved(r.earthReturn, f.earthReturn)};
}

std::vector<std::string> JacobiLines(const PhysicalConstants& c, const JacobiResults& r) {
  std::vector<std::string> lines{"jacobi_km2_s2=" + FormatFixed(r.start, 9, ".")};
  if (r.afterBraking)
    lines.push_back("jacobi_after_braking_km2_s2=" + FormatFixed(*r.afterBraking, 9, "."));
  // Numbered from 1, so afterBurns[0] is jacobi_after_burn_1.
  for (std::size_t i = 0; i < r.afterBurns.size(); ++i) {
    lines.push_back("jacobi_after_burn_" + FormatInteger(static_cast<std::int64_t>(i + 1)) +
                    "_km2_s2=" + FormatFixed(r.afterBurns[i], 9, "."));
  }
  lines.push_back("jacobi_drift_km2_s2=" + FormatFixed(r.drift, 12, "."));
  const double l1 = JacobiAtL1(c);
  lines.push_back("jacobi_l1_km2_s2=" + FormatFixed(l1, 9, "."));
  // Judged by the start value alone: braking and burns do not alter it, and an equal value counts
  // as closed.
  lines.push_back(std::string("l1_open=") + (r.start > l1 ? "yes" : "no"));
  return lines;
}

// Lists the burns the flight reached, numbered in the order met; met.burn is the index into the
// planned ones. With two planned and one met there is a burn_1 but no burn_2, and delta_v holds
// only the first.
std::vector<std::string> BurnLines(const StartParameters& p, const FlightStatistics& stats) {
  std::vector<std::string> lines;
  long double deltaV = 0;
  for (std::size_t i = 0; i < stats.burns.size(); ++i) {
    const FlightStatistics::BurnMet& met = stats.burns[i];
    const Burn& b = p.burns[static_cast<std::size_t>(met.burn)];
    const std::string key = "burn_" + FormatInteger(static_cast<std::int64_t>(i + 1)) + "_";
    lines.push_back(key + "h=" + FormatFixed(b.t / 3600.0L, 4, "."));
    lines.push_back(key + "prograde_km_s=" + FormatFixed(b.prograde, 9, "."));
    lines.push_back(key + "normal_km_s=" + FormatFixed(b.normal, 9, "."));
    lines.push_back(key + "speed_before_km_s=" + FormatFixed(met.speedBefore, 9, "."));
    lines.push_back(key + "speed_after_km_s=" + FormatFixed(met.speedAfter, 9, "."));
    deltaV += DeltaV(b);
  }
  // Depends on the planned burns, so a flight that reached none of them still prints a total of
  // zero, while one without a plan has no such line.
  if (!p.burns.empty())
    lines.push_back("delta_v_km_s=" + FormatFixed(deltaV, 9, "."));
  return lines;
}

// The order of the lines is fixed: the run's own figures, then burns, encounters and passes.
// Speed, angle, days and step are printed as their texts stand, not formatted anew from numbers.
std::vector<std::string> SummaryLines(const Simulation& sim, const FlightStatistics& stats,
                                      const ParameterTexts& texts, Model model) {
  const auto fixed = [](long double v, int decimals) { return FormatFixed(v, decimals, "."); };
  const auto integer = [](std::int64_t v) { return FormatInteger(v); };
  std::string days;
  for (const std::int32_t t : stats.dayTickTimes) {
    if (!days.empty())
      days += ',';
    days += integer(t);
  }

  // Worked out for the final time itself instead of taken from sim.bodies, so Earth and probe
  // belong to the same moment.
  const EarthMoonState end =
      EarthMoonPosition(sim.constants, static_cast<long double>(sim.counters.t));
  const long double earthEnd = std::hypot(sim.probe.X - end.xE, sim.probe.Y - end.yE);
  const bool anyStep = sim.counters.steps > 0;
  // The ratio q has a meaning only in the designed model; for the converged one Steps merely sets
  // it to 0, so "none" is printed.
  const bool ratio = anyStep && model == Model::Designed;

  std::vector<std::string> lines{
      "steps=" + integer(sim.counters.steps),
      "recorded=" + integer(RecordedEntries(sim.counters.steps)),
      "last_t=" + (anyStep ? integer(stats.lastStepTime) : "none"),
      "day_ticks=" + (days.empty() ? "none" : days),
      "hour_ticks=" + integer(stats.hourTicks),
      "log_lines=" + integer(static_cast<std::int64_t>(sim.log.lines.size())),
      "q_max=" + (ratio ? fixed(stats.qMax, 3) : "none"),
      "q_max_step=" + (ratio ? integer(stats.qMaxStep) : "none"),
      "moon_min_km=" + (anyStep ? fixed(stats.MoonMin(), 1) : "none"),
      "moon_min_h=" + (anyStep ? fixed(stats.moonMinTime / 3600.0L, 2) : "none"),
      "earth_end_re=" + fixed(earthEnd / kEarthRadius, 3),
      "x=" + fixed(sim.probe.X, 6),
      "y=" + fixed(sim.probe.Y, 6),
      "vx=" + fixed(sim.probe.VX, 9),
      "vy=" + fixed(sim.probe.VY, 9),
      "speed=" + texts[Index(Field::StartGeschw)],
      "angle=" + texts[Index(Field::StartWinkel)],
      "days=" + texts[Index(Field::Flugdauer)],
      "brake=" + fixed(sim.parameters.k, 3),
      "brake_t_s=" + integer(sim.parameters.tLOI),
      "braked_at_s=" + (stats.brakingTime >= 0 ? integer(stats.brakingTime) : "none"),
      "step=" + texts[Index(Field::Step)],
  };
  for (std::string& line : BurnLines(sim.parameters, stats))
    lines.push_back(std::move(line));
  for (std::string& line : EncounterLines(stats.encounters.results(), anyStep))
    lines.push_back(std::move(line));
  for (std::string& line : PassLines(stats.encounters.results(), anyStep))
    lines.push_back(std::move(line));
  return lines;
}

// Without a step FiguresOf is not called, and the empty figures print as "none".
std::vector<std::string> PassLines(const EncounterResults& r, bool anyStep) {
  const PassFigures f = anyStep ? FiguresOf(r) : PassFigures{};
  const auto km = [](const std::optional<Altitude>& a) {
    return a ? FormatFixed(a->km, 3, ".") : std::string("none");
  };
  const auto hours = [](const std::optional<Altitude>& a) {
    return a ? FormatFixed(a->t / 3600, 4, ".") : std::string("none");
  };
  std::string side = "none";
  if (f.side)
    side = *f.side == MoonSide::Far ? "far" : "near";
  return {
      "perilune_alt_km=" + km(f.perilune),
      "perilune_h=" + hours(f.perilune),
      std::string("lunar_pass=") + (f.lunarPass ? "yes" : "no"),
      "moon_side=" + side,
      "perigee_alt_km=" + km(f.perigee),
      "perigee_h=" + hours(f.perigee),
      "entry_speed_km_s=" + (f.entry ? FormatFixed(f.entry->speed, 4, ".") : std::string("none")),
      "entry_angle_deg=" +
          (f.entry ? FormatFixed(f.entry->flightPathAngle, 3, ".") : std::string("none")),
  };
}

// A fault overrides the classification, since the encounters then cover only the part flown before
// it.
std::string OutcomeLine(const EncounterResults& r, const Corridor& corridor, bool fault) {
  return "outcome=" + std::string(OutcomeName(fault ? OutcomeClass::Fault : Classify(r, corridor)));
}

std::string FiguresText(const Simulation& sim, const FlightStatistics& stats,
                        const ParameterTexts& texts, Model model, const Corridor& corridor,
                        bool fault) {
  std::string out;
  for (const std::string& line : SummaryLines(sim, stats, texts, model))
    out += line + '\n';
  out += OutcomeLine(stats.encounters.results(), corridor, fault) + '\n';
  for (const std::string& line : JacobiLines(sim.constants, stats.jacobi.results()))
    out += line + '\n';
  return out + "model=" + std::string(ModelName(model)) + '\n';
}

}  // namespace orvask::cli
