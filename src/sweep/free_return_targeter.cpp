#include "sweep/free_return_targeter.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "analysis/state_table.hpp"
#include "flight/constants.hpp"
#include "geometry/view_geometry.hpp"
#include "run/number_text.hpp"
#include "run/start_parameters.hpp"
#include "sweep/newton_solver.hpp"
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
// The iterations from the guess itself (and from each start of the coarse sweep) before the
// next start is tried, and the coarse sweep's starts tried.
constexpr int kGuessIterations = 16;
constexpr std::size_t kCoarseStarts = 4;
// The units of the trust region's radius: its first steps are at most this long. About as far
// as the figures follow the start values nearly linearly round a lunar pass; ten times longer
// steps land outside the pass from guesses near an answer and cost the coarse sweep.
constexpr long double kMaxSpeedStep = 0.005L;  // km/s
constexpr long double kMaxAngleStep = 1;       // degrees

// How far a flight's altitudes lie from the targets, when it has both: a perilune and a
// perigee after it. Altitudes below a surface count as they are, since the model lets the probe
// pass through a body and the figures go on smoothly there.
struct Miss {
  bool valid = false;
  bool perigeeDeep = false;  // TooDeep: its figures follow the start values no longer
  long double perilune = 0;  // km, reached minus wanted
  long double perigee = 0;
  long double periluneResidual = 0;  // PeriluneResidual
  long double perigeeResidual = 0;   // PerigeeResidual
  long double periluneSlope = 0;     // their derivatives by the distances
  long double perigeeSlope = 0;
};

// The altitudes of the track's closest Moon approach and return minimum, inside the Earth too:
// the iteration needs them where a flight ends in the Earth as well, to find its way out.
Miss MissOf(const SweepRow& row, const TargetAltitudes& target) {
  if (row.outcome == OutcomeClass::Fault)
    return {};
  const TargetedAltitudes f = TargetedAltitudesOf(row.encounters);
  if (!f.perilune || !f.perigee)
    return {};
  const bool moonSense = row.encounters.moonClosestMomentum >= 0;
  const bool earthSense = row.encounters.earthReturnMomentum >= 0;
  return {true,
          TooDeep(f.perigee->km, kEarthRadius),
          f.perilune->km - target.perilune,
          f.perigee->km - target.perigee,
          PeriluneResidual(f.perilune->km, target.perilune, moonSense),
          PerigeeResidual(f.perigee->km, target.perigee, earthSense),
          PeriluneResidualSlope(f.perilune->km, target.perilune, moonSense),
          PerigeeResidualSlope(f.perigee->km, target.perigee, earthSense)};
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

// The flights of `points` and their derivatives from the variational equations, one flight each,
// side by side.
std::vector<Evaluation> EvaluateBySensitivities(const SweepSettings& settings,
                                                const std::vector<Unknowns>& points,
                                                const TargetAltitudes& target,
                                                const TargeterSetup& setup,
                                                const std::shared_ptr<EarthMoonMemo>& memo,
                                                std::int64_t& runs) {
  std::vector<Sensitivities> flown(points.size());
  SweepJob job;
  job.settings = settings;
  job.jobs = setup.jobs;
  for (std::size_t i = 0; i < points.size(); ++i)
    job.points.push_back({static_cast<std::int64_t>(i), {points[i][0], points[i][1]}, {}, {}});
  job.runPoint = [&](Simulation& sim, const SweepSettings& s, const GridPoint& p) {
    Sensitivities& f = flown[static_cast<std::size_t>(p.index)];
    f = setup.sensitivities(sim, s, p.start, std::nullopt);
    return f.row;
  };
  RunSweep(job, {}, nullptr, memo);
  runs += static_cast<std::int64_t>(points.size());
  std::vector<Evaluation> out(points.size());
  for (std::size_t i = 0; i < points.size(); ++i) {
    const Miss m = MissOf(flown[i].row, target);
    const FigureDerivatives& d = flown[i].derivatives;
    Evaluation& e = out[i];
    e.row = flown[i].row;
    e.valid = m.valid && d.perilune && d.perigee;
    e.has = {e.valid, e.valid};
    if (!e.valid)
      continue;
    e.miss = {m.perilune, m.perigee};
    e.residual = {m.periluneResidual, m.perigeeResidual};
    e.mirror = {PeriluneMirror(target.perilune), PerigeeMirror(target.perigee)};
    for (std::size_t k = 0; k < 2; ++k) {
      e.jacobian[0][k] = m.periluneSlope * (*d.perilune)[k];
      e.jacobian[1][k] = m.perigeeSlope * (*d.perigee)[k];
    }
  }
  return out;
}

// The flights of `points` and their derivatives by forward differences (speed and angle), each
// point's three flights side by side with the others'.
std::vector<Evaluation> EvaluateStarts(const SweepSettings& settings,
                                       const std::vector<Unknowns>& points,
                                       const TargetAltitudes& target, const TargeterSetup& setup,
                                       const std::shared_ptr<EarthMoonMemo>& memo,
                                       std::int64_t& runs) {
  if (settings.model == Model::Converged && setup.sensitivities)
    return EvaluateBySensitivities(settings, points, target, setup, memo, runs);
  std::vector<StartPoint> starts;
  std::vector<Unknowns> steps;
  for (const Unknowns& point : points) {
    // Forward differences, backward at the upper limits.
    const long double speedStep =
        point[0] + kSpeedDifference > SpeedLimits().high ? -kSpeedDifference : kSpeedDifference;
    const long double angleStep =
        point[1] + kAngleDifference > AngleLimits().high ? -kAngleDifference : kAngleDifference;
    starts.insert(
        starts.end(),
        {{point[0], point[1]}, {point[0] + speedStep, point[1]}, {point[0], point[1] + angleStep}});
    steps.push_back({speedStep, angleStep});
  }
  const std::vector<SweepRow> rows = RunAll(settings, starts, setup, memo);
  runs += static_cast<std::int64_t>(rows.size());
  std::vector<Evaluation> out(points.size());
  for (std::size_t i = 0; i < points.size(); ++i) {
    const Miss here = MissOf(rows[3 * i], target);
    const Miss faster = MissOf(rows[3 * i + 1], target);  // the speed moved by its step
    const Miss turned = MissOf(rows[3 * i + 2], target);  // the angle moved by its step
    Evaluation& e = out[i];
    e.row = rows[3 * i];
    e.has[0] = here.valid && faster.valid && turned.valid;
    e.has[1] = e.has[0];
    e.valid = e.has[0];
    e.miss = {here.perilune, here.perigee};
    e.residual = {here.periluneResidual, here.perigeeResidual};
    e.mirror = {PeriluneMirror(target.perilune), PerigeeMirror(target.perigee)};
    e.jacobian = {{{(faster.periluneResidual - here.periluneResidual) / steps[i][0],
                    (turned.periluneResidual - here.periluneResidual) / steps[i][1]},
                   {(faster.perigeeResidual - here.perigeeResidual) / steps[i][0],
                    (turned.perigeeResidual - here.perigeeResidual) / steps[i][1]}}};
  }
  return out;
}

// The targets as the iteration aims them: above a surface (AtTheSurface).
TargetAltitudes Aimed(const TargetAltitudes& wanted) {
  if (!AtTheSurface(wanted.perilune, wanted.tolerance) &&
      !AtTheSurface(wanted.perigee, wanted.tolerance))
    return wanted;
  const long double half = wanted.tolerance / 2;
  return {std::max(wanted.perilune, half), std::max(wanted.perigee, half), half};
}

// A miss as the tolerance needs it read.
std::string MissKm(long double km) {
  return FormatFixed(km, 3, ".") + " km";
}

}  // namespace

StartPoint DefaultGuess(Model model) {
  return model == Model::Converged ? StartPoint{3.173L, 227.4L} : StartPoint{3.104L, 224.4L};
}

SweepRow RunStartPoint(Simulation& sim, const SweepSettings& settings, const StartPoint& start) {
  return RunSweepPoint(sim, settings,
                       {0, start, ExactNumberText(start.speed), ExactNumberText(start.angle)});
}

namespace {

// One search of TargetFreeReturn: the Newton iterations from the guess and from the coarse
// sweep's starts, the best of them kept, and the result made of it.
class FreeReturnSearch {
 public:
  FreeReturnSearch(const SweepSettings& settings, const TargetAltitudes& target,
                   const TargeterSetup& setup)
      : settings_(settings),
        target_(target),
        setup_(setup),
        memo_(setup.memo ? setup.memo : FilledMemo()),
        variational_(settings.model == Model::Converged && setup.sensitivities) {
    solver_.scale = {kMaxSpeedStep, kMaxAngleStep};
    solver_.low = {SpeedLimits().low, AngleLimits().low};
    solver_.high = {SpeedLimits().high, AngleLimits().high};
    // The variational flights' integrator steps differ from the model's own: they aim closer,
    // so that the answer's own flight meets the targets too.
    solver_.tolerance = variational_ ? target.tolerance / 4 : target.tolerance;
  }

  bool Converged() const { return solved_ && solved_->converged; }

  // Newton from `guess` itself, when its flight has the figures.
  void FromGuess(const StartPoint& guess) {
    const Unknowns first{std::clamp(guess.speed, SpeedLimits().low, SpeedLimits().high),
                         std::clamp(guess.angle, AngleLimits().low, AngleLimits().high)};
    const Evaluation atGuess = Evaluate({first}).at(0);
    result_.iterations = 1;
    if (atGuess.valid)
      SolveFrom(first, atGuess, kGuessIterations);
  }

  // Newton from the flights of a coarse sweep round `guess` nearest both targets, the nearest
  // first (the first of equals in grid order), until one converges; not from one whose return
  // crosses the Earth deep inside, where nothing is smooth. Returns whether any was a start.
  bool FromCoarseSweep(const StartPoint& guess) {
    result_.coarse = {
        AxisAround(Field::StartGeschw, guess.speed, kTargeterSpeedHalfWidth, kTargeterSpeedStep),
        AxisAround(Field::StartWinkel, guess.angle, kTargeterAngleHalfWidth, kTargeterAngleStep)};
    std::vector<StartPoint> cells;
    for (std::int64_t i = 0; i < result_.coarse->size(); ++i) {
      const GridCell c = result_.coarse->CellOf(i);
      cells.push_back({result_.coarse->speed.Value(c.i), result_.coarse->angle.Value(c.j)});
    }
    const std::vector<SweepRow> coarse = RunAll(settings_, cells, setup_, memo_);
    result_.runs += static_cast<std::int64_t>(coarse.size());
    std::vector<std::pair<long double, std::size_t>> starts;  // summed miss, cell
    for (std::size_t i = 0; i < coarse.size(); ++i) {
      const Miss m = MissOf(coarse[i], target_);
      if (m.valid && !m.perigeeDeep)
        starts.push_back({std::fabs(m.perilune) + std::fabs(m.perigee), i});
    }
    std::stable_sort(starts.begin(), starts.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (std::size_t k = 0; k < std::min(starts.size(), kCoarseStarts) && !Converged(); ++k) {
      const int left = kMaxTargeterIterations - result_.iterations;
      if (left <= 1)
        break;
      const Unknowns start{cells[starts[k].second].speed, cells[starts[k].second].angle};
      const Evaluation atStart = Evaluate({start}).at(0);
      ++result_.iterations;
      if (atStart.valid)
        SolveFrom(start, atStart, std::min(left - 1, kGuessIterations));
    }
    return solved_.has_value();
  }

  // The result when no iteration could start: nothing in the coarse sweep had the figures.
  TargeterResult NoStart() {
    const GridAxis& speed = result_.coarse->speed;
    const GridAxis& angle = result_.coarse->angle;
    result_.reason =
        "no flight with a perilune and a perigee after it in the coarse sweep of speed " +
        speed.Text(0) + " to " + speed.Text(speed.count - 1) + " km/s, angle " + angle.Text(0) +
        " to " + angle.Text(angle.count - 1) + " degrees; try another --speed and --angle";
    return std::move(result_);
  }

  // The result of the best iteration: its answer, or why there is none. An answer of the
  // variational flights is run again as the model's own flight, which must meet the targets.
  TargeterResult Result() {
    result_.continued = solved_->continued;
    result_.start = {solved_->u[0], solved_->u[1]};
    result_.row = solved_->at.row;
    result_.converged = solved_->converged;
    if (!solved_->converged)
      result_.reason = WhyNot(*solved_);
    else if (variational_)
      CheckOwnFlight();
    return std::move(result_);
  }

 private:
  std::vector<Evaluation> Evaluate(const std::vector<Unknowns>& points) {
    return EvaluateStarts(settings_, points, target_, setup_, memo_, result_.runs);
  }

  // Newton from `from` for at most `iterations`, counted; its result kept when the best yet.
  void SolveFrom(const Unknowns& from, const Evaluation& at, int iterations) {
    solver_.maxIterations = iterations;
    SolverResult r = SolveTargets(solver_, from, at, [this](const std::vector<Unknowns>& points) {
      return Evaluate(points);
    });
    result_.iterations += r.iterations;
    const auto size = [](const SolverResult& x) { return std::hypot(x.at.miss[0], x.at.miss[1]); };
    if (!solved_ || (r.at.valid && (!solved_->at.valid || size(r) < size(*solved_))))
      solved_ = std::move(r);
  }

  static std::string WhyNot(const SolverResult& solved) {
    const auto& j = solved.at.jacobian;
    const long double det = j[0][0] * j[1][1] - j[0][1] * j[1][0];
    if (!(std::fabs(det) > 1e-12L * std::fabs(j[0][0] * j[1][1]) ||
          std::fabs(det) > 1e-12L * std::fabs(j[0][1] * j[1][0])))
      return "the altitudes do not depend on speed and angle independently here";
    return solved.reason + ": " + MissKm(std::fabs(solved.at.miss[0])) + " and " +
           MissKm(std::fabs(solved.at.miss[1])) + " from the perilune and perigee wanted";
  }

  void CheckOwnFlight() {
    Simulation sim;
    sim.memo = memo_;
    result_.row = setup_.runFlight(sim, settings_, result_.start);
    ++result_.runs;
    const Miss m = MissOf(result_.row, target_);
    if (!m.valid || std::fabs(m.perilune) > target_.tolerance ||
        std::fabs(m.perigee) > target_.tolerance) {
      result_.converged = false;
      result_.reason = "the answer's own flight misses the targets" +
                       (m.valid ? ": " + MissKm(std::fabs(m.perilune)) + " and " +
                                      MissKm(std::fabs(m.perigee)) + " from them"
                                : std::string());
    }
  }

  const SweepSettings& settings_;
  const TargetAltitudes target_;
  const TargeterSetup& setup_;
  const std::shared_ptr<EarthMoonMemo> memo_;
  const bool variational_;
  SolverSettings solver_;
  std::optional<SolverResult> solved_;  // the best iteration so far
  TargeterResult result_;
};

}  // namespace

TargeterResult TargetFreeReturn(const SweepSettings& settings, const StartPoint& guess,
                                const TargetAltitudes& wanted, const TargeterSetup& setup) {
  FreeReturnSearch search(settings, Aimed(wanted), setup);
  search.FromGuess(guess);
  if (!search.Converged() && !search.FromCoarseSweep(guess))
    return search.NoStart();
  return search.Result();
}

}  // namespace orvask
