#include "sweep/free_return_targeter.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "analysis/state_table.hpp"
#include "flight/constants.hpp"
#include "geometry/view_geometry.hpp"
#include "run/number_text.hpp"
#include "run/start_parameters.hpp"
#include "sweep/sweep_runner.hpp"

namespace orvask {
namespace {

// The fields' limits: beyond them the window's clamping would run another flight.
FieldLimits SpeedLimits() {  // km/s
  return *ClampingOf(Field::StartGeschw);
}
FieldLimits AngleLimits() {  // degrees
  return *ClampingOf(Field::StartWinkel);
}
// The largest Newton step taken at once; a larger one is shortened in the same direction.
constexpr long double kMaxSpeedStep = 0.005L;  // km/s
constexpr long double kMaxAngleStep = 1;       // degrees
// Halvings of a step that does not help, before the iteration gives up.
constexpr int kMaxHalvings = 12;

// How far a flight's altitudes lie from the targets, when it has both.
struct Miss {
  bool valid = false;
  long double perilune = 0;  // km, reached minus wanted
  long double perigee = 0;
  long double Norm() const { return std::hypot(perilune, perigee); }
};

// The altitudes of the track's closest Moon approach and return minimum, inside the Earth too:
// the iteration needs them where a flight ends in the Earth as well, to find its way out.
Miss MissOf(const SweepRow& row, const TargetAltitudes& target) {
  if (row.outcome == OutcomeClass::Fault || row.outcome == OutcomeClass::MoonImpact)
    return {};
  const EncounterResults& r = row.encounters;
  if (!FiguresOf(r).lunarPass || !r.earthReturn || r.earthReturnAtEnd)
    return {};
  return {true, r.moonClosest->distance - kMoonRadius - target.perilune,
          r.earthReturn->distance - kEarthRadius - target.perigee};
}

// The grid axis of the field's units (its last decimal) round `centre`, cut to its limits.
GridAxis AxisAround(Field field, long double centre, std::int64_t halfWidth, std::int64_t step) {
  const FieldLimits& limits = *ClampingOf(field);
  const int decimals = RuleOf(field).decimals;
  long double power = 1;
  for (int k = 0; k < decimals; ++k)
    power *= 10;
  const long double perUnit = 1 / power;  // 0.001 for the speed, as the literal would be
  const auto units = static_cast<std::int64_t>(RoundHalfEven(centre / perUnit));
  const auto low = static_cast<std::int64_t>(RoundHalfEven(limits.low / perUnit));
  const auto high = static_cast<std::int64_t>(RoundHalfEven(limits.high / perUnit));
  const std::int64_t from = std::clamp(units - halfWidth, low, high);
  const std::int64_t to = std::clamp(units + halfWidth, low, high);
  GridAxis a;
  a.first = from;
  a.step = step;
  a.count = (to - from) / step + 1;
  a.decimals = decimals;
  return a;
}

StartPoint Clamped(StartPoint p) {
  p.speed = std::clamp(p.speed, SpeedLimits().low, SpeedLimits().high);
  p.angle = std::clamp(p.angle, AngleLimits().low, AngleLimits().high);
  return p;
}

// The flights of `starts` side by side on the sweep's runner.
std::vector<SweepRow> RunAll(const SweepSettings& settings, const std::vector<StartPoint>& starts,
                             const TargeterSetup& setup,
                             const std::shared_ptr<EarthMoonMemo>& memo) {
  SweepJob job;
  job.settings = settings;
  job.jobs = setup.jobs;
  for (std::size_t i = 0; i < starts.size(); ++i) {
    job.points.push_back({static_cast<std::int64_t>(i), starts[i], ExactNumberText(starts[i].speed),
                          ExactNumberText(starts[i].angle)});
  }
  job.runPoint = [&](Simulation& sim, const SweepSettings& s, const GridPoint& p) {
    SweepRow row = setup.runFlight(sim, s, starts[static_cast<std::size_t>(p.index)]);
    row.point = p;
    return row;
  };
  return RunSweep(job, {}, nullptr, memo);
}

// A miss as the tolerance needs it read.
std::string Km(long double km) {
  return FormatFixed(km, 3, ".") + " km";
}

}  // namespace

SweepRow RunStartPoint(Simulation& sim, const SweepSettings& settings, const StartPoint& start) {
  return RunSweepPoint(sim, settings,
                       {0, start, ExactNumberText(start.speed), ExactNumberText(start.angle)});
}

TargeterResult TargetFreeReturn(const SweepSettings& settings, const StartPoint& guess,
                                const TargetAltitudes& target, const TargeterSetup& setup) {
  const std::shared_ptr<EarthMoonMemo> memo = setup.memo ? setup.memo : FilledMemo();
  TargeterResult result;
  result.coarse = {
      AxisAround(Field::StartGeschw, guess.speed, kTargeterSpeedHalfWidth, kTargeterSpeedStep),
      AxisAround(Field::StartWinkel, guess.angle, kTargeterAngleHalfWidth, kTargeterAngleStep)};
  std::vector<StartPoint> cells;
  for (std::int64_t i = 0; i < result.coarse.size(); ++i) {
    const GridCell c = result.coarse.CellOf(i);
    cells.push_back({result.coarse.speed.Value(c.i), result.coarse.angle.Value(c.j)});
  }
  const std::vector<SweepRow> coarse = RunAll(settings, cells, setup, memo);
  result.runs = static_cast<std::int64_t>(coarse.size());

  // The start: the lunar pass nearest both targets (the first of equals, in grid order).
  std::optional<std::size_t> best;
  long double bestMiss = 0;
  for (std::size_t i = 0; i < coarse.size(); ++i) {
    const Miss m = MissOf(coarse[i], target);
    const long double sum = std::fabs(m.perilune) + std::fabs(m.perigee);
    if (m.valid && (!best || sum < bestMiss)) {
      best = i;
      bestMiss = sum;
    }
  }
  const std::string range = "speed " + result.coarse.speed.Text(0) + " to " +
                            result.coarse.speed.Text(result.coarse.speed.count - 1) +
                            " km/s, angle " + result.coarse.angle.Text(0) + " to " +
                            result.coarse.angle.Text(result.coarse.angle.count - 1) + " degrees";
  if (!best) {
    result.reason = "no lunar pass with a return in the coarse sweep of " + range +
                    "; try another --speed and --angle";
    return result;
  }

  StartPoint u = cells[*best];
  Miss at;  // of u, once a flight of it is taken
  result.start = u;
  result.row = coarse[*best];
  StartPoint step;  // Newton's step from u
  long double damping = 1;
  int halvings = 0;
  StartPoint trial = u;
  for (int iteration = 1; iteration <= kMaxTargeterIterations; ++iteration) {
    // The trial point and its two neighbours for the Jacobian, side by side.
    const long double ds =
        trial.speed + kSpeedDifference > SpeedLimits().high ? -kSpeedDifference : kSpeedDifference;
    const long double da =
        trial.angle + kAngleDifference > AngleLimits().high ? -kAngleDifference : kAngleDifference;
    const std::vector<SweepRow> rows =
        RunAll(settings, {trial, {trial.speed + ds, trial.angle}, {trial.speed, trial.angle + da}},
               setup, memo);
    result.runs += 3;
    result.iterations = iteration;
    const Miss m = MissOf(rows[0], target);
    if (!m.valid || (at.valid && !(m.Norm() < at.Norm()))) {
      // No nearer: half the step from u.
      if (++halvings > kMaxHalvings) {
        result.reason = "the iteration stalled " + Km(at.perilune) + " and " + Km(at.perigee) +
                        " from the perilune and perigee wanted";
        return result;
      }
      damping /= 2;
      trial = Clamped({u.speed + damping * step.speed, u.angle + damping * step.angle});
      continue;
    }
    u = trial;
    at = m;
    result.start = u;
    result.row = rows[0];
    if (std::fabs(m.perilune) <= target.tolerance && std::fabs(m.perigee) <= target.tolerance) {
      result.converged = true;
      return result;
    }
    const Miss s = MissOf(rows[1], target);
    const Miss a = MissOf(rows[2], target);
    if (!s.valid || !a.valid) {
      result.reason = "a neighbour of the iterate has no lunar pass with a return";
      return result;
    }
    // J·step = −miss, J from the forward differences.
    const long double j00 = (s.perilune - m.perilune) / ds, j01 = (a.perilune - m.perilune) / da;
    const long double j10 = (s.perigee - m.perigee) / ds, j11 = (a.perigee - m.perigee) / da;
    const long double det = j00 * j11 - j01 * j10;
    if (!(std::fabs(det) > 0)) {
      result.reason = "the altitudes do not depend on speed and angle independently here";
      return result;
    }
    step = {-(j11 * m.perilune - j01 * m.perigee) / det,
            -(j00 * m.perigee - j10 * m.perilune) / det};
    const long double shorten = std::max(
        {std::fabs(step.speed) / kMaxSpeedStep, std::fabs(step.angle) / kMaxAngleStep, 1.0L});
    step = {step.speed / shorten, step.angle / shorten};
    damping = 1;
    halvings = 0;
    trial = Clamped({u.speed + step.speed, u.angle + step.angle});
  }
  result.reason = "not converged in " + FormatInteger(kMaxTargeterIterations) +
                  " iterations: " + Km(at.perilune) + " and " + Km(at.perigee) +
                  " from the perilune and perigee wanted";
  return result;
}

}  // namespace orvask
