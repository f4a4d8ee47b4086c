#include "sweep/correction_targeter.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "flight/constants.hpp"
#include "run/number_text.hpp"
#include "sweep/newton_solver.hpp"
#include "sweep/sweep_runner.hpp"

namespace orvask {
namespace {

// The forward-difference step of each component, and the unit of the trust region's radius.
constexpr long double kBurnDifference = 1e-7L;  // km/s
constexpr long double kBurnUnit = 0.01L;        // km/s
constexpr int kMaxCorrectionIterations = 60;
// The coarse search where the uncorrected flight lacks a figure: directions round the
// velocity, magnitudes up to the limit.
constexpr int kRingDirections = 16;
constexpr std::array<long double, 9> kRingMagnitudes{0.002L, 0.005L, 0.01L, 0.02L, 0.05L,
                                                     0.1L,   0.2L,   0.5L,  1};

// The misses of the targets in use, the perilune first when both are, and their residuals;
// `has` says which the flight has.
struct Misses {
  std::array<bool, 2> has{};
  bool deep = false;   // the return crosses the Earth deep inside (TooDeep)
  bool answer = true;  // as Evaluation::answer
  std::array<long double, 2> miss{};
  std::array<long double, 2> residual{};
  std::array<long double, 2> mirror{};
  std::array<long double, 2> slope{};  // the residuals' derivatives by the distances
};

Misses MissesOf(const CorrectionTask& task, const SweepRow& row) {
  Misses m;
  if (row.outcome == OutcomeClass::Fault)
    return m;
  const TargetedAltitudes f = TargetedAltitudesOf(row.encounters);
  std::size_t k = 0;
  if (task.perilune) {
    m.has[k] = f.perilune.has_value();
    if (f.perilune) {
      m.miss[k] = f.perilune->km - *task.perilune;
      const bool sense = row.encounters.moonClosestMomentum >= 0;
      m.residual[k] = PeriluneResidual(f.perilune->km, *task.perilune, sense);
      m.slope[k] = PeriluneResidualSlope(f.perilune->km, *task.perilune, sense);
    }
    m.mirror[k] = PeriluneMirror(*task.perilune);
    ++k;
  }
  if (task.perigee) {
    // Without a perilune wanted, a flight through the Moon is an impact there, not an answer,
    // though the way to one may pass through it.
    m.answer = task.perilune || !f.perilune || f.perilune->km >= 0;
    m.has[k] = f.perigee.has_value();
    m.deep = f.perigee && TooDeep(f.perigee->km, kEarthRadius);
    if (f.perigee) {
      m.miss[k] = f.perigee->km - *task.perigee;
      const bool sense = row.encounters.earthReturnMomentum >= 0;
      m.residual[k] = PerigeeResidual(f.perigee->km, *task.perigee, sense);
      m.slope[k] = PerigeeResidualSlope(f.perigee->km, *task.perigee, sense);
    }
    m.mirror[k] = PerigeeMirror(*task.perigee);
    ++k;
  }
  if (k == 1)
    m.has[1] = m.has[0];  // one target: the second row is not in use
  return m;
}

// A miss as the tolerance needs it read.
std::string MissKm(long double km) {
  return FormatFixed(km, 3, ".") + " km";
}

// The task as the iteration aims it: its targets above a surface (AtTheSurface).
CorrectionTask Aimed(CorrectionTask task) {
  const auto atTheSurface = [&](const std::optional<long double>& wanted) {
    return wanted && AtTheSurface(*wanted, task.tolerance);
  };
  if (!atTheSurface(task.perilune) && !atTheSurface(task.perigee))
    return task;
  const long double half = task.tolerance / 2;
  for (std::optional<long double>* wanted : {&task.perilune, &task.perigee}) {
    if (*wanted)
      **wanted = std::max(**wanted, half);
  }
  task.tolerance = half;
  return task;
}

class Correction {
 public:
  Correction(const CorrectionTask& task, const CorrectionSetup& setup, CorrectionResult& result)
      : task_(task),
        setup_(setup),
        memo_(setup.memo ? setup.memo : FilledMemo()),
        result_(result) {}

  // The flights of the burns, side by side.
  std::vector<SweepRow> Fly(const std::vector<Unknowns>& burns) {
    std::vector<SweepSettings> settings;
    SweepJob job;
    job.settings = task_.settings;
    job.jobs = setup_.jobs;
    for (std::size_t i = 0; i < burns.size(); ++i) {
      settings.push_back(burns[i][0] == 0 && burns[i][1] == 0
                             ? task_.settings
                             : WithBurn(task_.settings, {task_.at, burns[i][0], burns[i][1]}));
      job.points.push_back({static_cast<std::int64_t>(i), task_.start, {}, {}});
    }
    job.runPoint = [&](Simulation& sim, const SweepSettings&, const GridPoint& p) {
      SweepRow row =
          setup_.runFlight(sim, settings[static_cast<std::size_t>(p.index)], task_.start);
      row.point = p;
      return row;
    };
    result_.runs += static_cast<std::int64_t>(burns.size());
    return RunSweep(job, {}, nullptr, memo_);
  }

  // The burns' flights and their derivatives by forward differences of both components.
  std::vector<Evaluation> Evaluate(const std::vector<Unknowns>& burns) {
    if (task_.settings.model == Model::Converged && setup_.sensitivities)
      return EvaluateBySensitivities(burns);
    std::vector<Unknowns> all;
    for (const Unknowns& b : burns) {
      all.insert(all.end(), {b, {b[0] + kBurnDifference, b[1]}, {b[0], b[1] + kBurnDifference}});
    }
    const std::vector<SweepRow> rows = Fly(all);
    std::vector<Evaluation> out(burns.size());
    for (std::size_t i = 0; i < burns.size(); ++i) {
      const Misses m = MissesOf(task_, rows[3 * i]);
      const Misses p = MissesOf(task_, rows[3 * i + 1]);
      const Misses n = MissesOf(task_, rows[3 * i + 2]);
      Evaluation& e = out[i];
      e.row = rows[3 * i];
      for (std::size_t k = 0; k < 2; ++k)
        e.has[k] = m.has[k] && p.has[k] && n.has[k];
      e.valid = e.has[0] && e.has[1];
      e.answer = m.answer;
      e.miss = m.miss;
      e.residual = m.residual;
      e.mirror = m.mirror;
      for (std::size_t k = 0; k < 2; ++k) {
        e.jacobian[k] = {(p.residual[k] - m.residual[k]) / kBurnDifference,
                         (n.residual[k] - m.residual[k]) / kBurnDifference};
      }
    }
    return out;
  }

  // The burns' flights and their derivatives from the variational equations, one flight each.
  std::vector<Evaluation> EvaluateBySensitivities(const std::vector<Unknowns>& burns) {
    std::vector<Sensitivities> flown(burns.size());
    SweepJob job;
    job.settings = task_.settings;
    job.jobs = setup_.jobs;
    for (std::size_t i = 0; i < burns.size(); ++i)
      job.points.push_back({static_cast<std::int64_t>(i), task_.start, {}, {}});
    job.runPoint = [&](Simulation& sim, const SweepSettings&, const GridPoint& p) {
      const Unknowns& b = burns[static_cast<std::size_t>(p.index)];
      Sensitivities& f = flown[static_cast<std::size_t>(p.index)];
      // Always with the burn, though it be none, so that Φ starts there.
      f = setup_.sensitivities(sim, WithBurn(task_.settings, {task_.at, b[0], b[1]}), task_.start,
                               task_.at);
      return f.row;
    };
    RunSweep(job, {}, nullptr, memo_);
    result_.runs += static_cast<std::int64_t>(burns.size());
    std::vector<Evaluation> out(burns.size());
    for (std::size_t i = 0; i < burns.size(); ++i) {
      const Misses m = MissesOf(task_, flown[i].row);
      const FigureDerivatives& d = flown[i].derivatives;
      Evaluation& e = out[i];
      e.row = flown[i].row;
      // The targets' derivatives in the order of their misses.
      std::array<const std::optional<std::array<long double, 2>>*, 2> rows{};
      std::size_t k = 0;
      if (task_.perilune)
        rows[k++] = &d.perilune;
      if (task_.perigee)
        rows[k++] = &d.perigee;
      if (k == 1)
        rows[1] = rows[0];
      for (std::size_t r = 0; r < 2; ++r) {
        e.has[r] = m.has[r] && rows[r]->has_value();
        if (e.has[r]) {
          for (std::size_t j = 0; j < 2; ++j)
            e.jacobian[r][j] = m.slope[r] * (**rows[r])[j];
        }
      }
      e.valid = e.has[0] && e.has[1];
      e.answer = m.answer;
      e.miss = m.miss;
      e.residual = m.residual;
      e.mirror = m.mirror;
    }
    return out;
  }

  // The burn of least summed residual of a ring of directions and magnitudes; with one target,
  // of the least magnitude that gives any flight the figure, since the answer is the least burn
  // that meets it.
  std::optional<Unknowns> RingStart(bool least) {
    std::vector<Unknowns> ring;
    for (const long double magnitude : kRingMagnitudes) {
      if (magnitude > task_.limit)
        break;
      for (int d = 0; d < kRingDirections; ++d) {
        const long double a = 2 * kPi * static_cast<long double>(d) / kRingDirections;
        ring.push_back({magnitude * std::cos(a), magnitude * std::sin(a)});
      }
    }
    const std::vector<SweepRow> rows = Fly(ring);
    std::optional<Unknowns> best;
    long double bestMiss = 0;
    for (std::size_t i = 0; i < rows.size(); ++i) {
      const Misses m = MissesOf(task_, rows[i]);
      const long double sum =
          NearerResidual(m.residual[0], m.mirror[0]) + NearerResidual(m.residual[1], m.mirror[1]);
      if (least && best && i % kRingDirections == 0)
        break;  // the magnitude before had one
      if (m.has[0] && m.has[1] && !m.deep && (!best || sum < bestMiss)) {
        best = ring[i];
        bestMiss = sum;
      }
    }
    return best;
  }

 private:
  const CorrectionTask& task_;
  const CorrectionSetup& setup_;
  std::shared_ptr<EarthMoonMemo> memo_;
  CorrectionResult& result_;
};

// The solver's settings for `targets` of the task: one alone at the least burn.
SolverSettings SettingsOf(const CorrectionTask& task, int targets, bool variational) {
  SolverSettings solver;
  solver.targets = targets;
  solver.scale = {kBurnUnit, kBurnUnit};
  solver.radius = task.limit;
  // As the free-return targeter: the variational flights aim closer than their own flight must.
  solver.tolerance = variational ? task.tolerance / 4 : task.tolerance;
  solver.maxIterations = kMaxCorrectionIterations;
  solver.smallest = targets == 1;
  return solver;
}

// The solver's way from no burn (evaluated as `atStart`), or, where that flight lacks a figure
// or its return crosses the Earth's depths (nothing smooth there), from the ring's best burn;
// none when no burn of the ring has the figures.
std::optional<SolverResult> SolveFromNoBurn(const CorrectionTask& task, Correction& correction,
                                            const Evaluation& atStart, int targets,
                                            bool variational, CorrectionResult& result) {
  Unknowns start{0, 0};
  Evaluation at = atStart;
  if (!at.valid || MissesOf(task, at.row).deep) {
    const std::optional<Unknowns> ring = correction.RingStart(targets == 1);
    if (!ring)
      return std::nullopt;
    start = *ring;
    at = correction.Evaluate({start}).at(0);
    ++result.iterations;
  }
  SolverResult solved =
      SolveTargets(SettingsOf(task, targets, variational), start, at,
                   [&](const std::vector<Unknowns>& burns) { return correction.Evaluate(burns); });
  result.iterations += solved.iterations;
  return solved;
}

}  // namespace

SweepSettings WithBurn(const SweepSettings& settings, const Burn& burn) {
  SweepSettings s = settings;
  Burns burns = settings.fixed.burns();
  burns.push_back(burn);
  s.fixed = FixedOptions(settings.fixed.texts(), std::move(burns));
  return s;
}

CorrectionResult FindCorrection(const CorrectionTask& wanted, const CorrectionSetup& setup) {
  const CorrectionTask task = Aimed(wanted);
  CorrectionResult result;
  result.burn = {task.at, 0, 0};
  Correction correction(task, setup, result);
  const int targets = (task.perilune ? 1 : 0) + (task.perigee ? 1 : 0);
  const Evaluation atStart = correction.Evaluate({{0, 0}}).at(0);
  result.iterations = 1;
  result.uncorrected = atStart.row;
  result.row = atStart.row;
  if (targets == 0) {
    result.reason = "no target";
    return result;
  }
  const TargetedAltitudes before = TargetedAltitudesOf(atStart.row.encounters);
  if (task.perilune && before.perilune &&
      before.perilune->t <
          static_cast<long double>(task.at + task.settings.fixed.parameters().dt)) {
    result.reason = "the perilune (at " + FormatFixed(before.perilune->t / 3600, 1, ".") +
                    " h) comes before the burn: no burn then moves it";
    return result;
  }

  const bool variational = task.settings.model == Model::Converged && setup.sensitivities;
  std::optional<SolverResult> first =
      SolveFromNoBurn(task, correction, atStart, targets, variational, result);
  if (!first) {
    result.reason = "no burn up to " + ShortestDecimal(task.limit) + " km/s gives the flight " +
                    (targets == 2    ? "a perilune and a perigee after it"
                     : task.perilune ? "a perilune"
                                     : "a perigee after its perilune");
    return result;
  }
  SolverResult solved = *first;
  // A perigee alone whose way from no burn fails (drawn into passes through the Moon, or across
  // a jump of the figures): the way along the uncorrected perilune, kept as it is while the
  // perigee moves to its target, and from there the least burn along the perigee's curve.
  if (!solved.converged && targets == 1 && task.perigee && before.perilune &&
      before.perilune->km >= 0 &&
      before.perilune->t >=
          static_cast<long double>(task.at + task.settings.fixed.parameters().dt)) {
    CorrectionTask kept = task;
    kept.perilune = before.perilune->km;
    kept = Aimed(kept);
    Correction along(kept, setup, result);
    ++result.iterations;
    const std::optional<SolverResult> met =
        SolveFromNoBurn(kept, along, along.Evaluate({{0, 0}}).at(0), 2, variational, result);
    if (met && met->converged) {
      const auto smaller = [&](const SolverResult& r) {
        if (r.converged && (!solved.converged ||
                            std::hypot(r.u[0], r.u[1]) < std::hypot(solved.u[0], solved.u[1])))
          solved = r;
      };
      ++result.iterations;
      const SolverResult least = SolveTargets(
          SettingsOf(task, 1, variational), met->u, correction.Evaluate({met->u}).at(0),
          [&](const std::vector<Unknowns>& burns) { return correction.Evaluate(burns); });
      result.iterations += least.iterations;
      // Where the way along the perigee's curve fails, the solver stays where it began, which
      // is no least burn.
      if (least.u != met->u)
        smaller(least);
      // The curve's least burn may lie through the Moon: then the least that passes it does so
      // at its surface.
      CorrectionTask grazing = task;
      grazing.perilune = 0;
      grazing = Aimed(grazing);
      Correction skim(grazing, setup, result);
      ++result.iterations;
      const SolverResult surface =
          SolveTargets(SettingsOf(grazing, 2, variational), met->u, skim.Evaluate({met->u}).at(0),
                       [&](const std::vector<Unknowns>& burns) { return skim.Evaluate(burns); });
      result.iterations += surface.iterations;
      smaller(surface);
      // The way there from the perilune kept may cross a jump of the figures (a later, closer
      // pass becoming the perilune): then from no burn.
      if (!surface.converged) {
        ++result.iterations;
        if (const std::optional<SolverResult> fromNoBurn = SolveFromNoBurn(
                grazing, skim, skim.Evaluate({{0, 0}}).at(0), 2, variational, result))
          smaller(*fromNoBurn);
      }
    }
  }
  result.burn = {task.at, solved.u[0], solved.u[1]};
  result.row = solved.at.row;
  result.converged = solved.converged;
  if (!solved.converged) {
    std::string missed;
    for (int k = 0; k < targets; ++k)
      missed +=
          (k == 0 ? "" : " and ") + MissKm(std::fabs(solved.at.miss[static_cast<std::size_t>(k)]));
    result.reason = "no burn within " + ShortestDecimal(task.limit) + " km/s meets the targets (" +
                    solved.reason + ": " + missed + " from " +
                    (targets == 2    ? "the perilune and perigee wanted)"
                     : task.perilune ? "the perilune wanted)"
                                     : "the perigee wanted)");
  } else if (variational) {
    const std::vector<SweepRow> own = correction.Fly({{result.burn.prograde, result.burn.normal}});
    result.row = own.at(0);
    const Misses m = MissesOf(task, result.row);
    for (int k = 0; k < targets; ++k) {
      const auto i = static_cast<std::size_t>(k);
      if (!m.has[i] || !m.answer || std::fabs(m.miss[i]) > task.tolerance) {
        result.converged = false;
        result.reason = "the corrected flight misses the targets when run on its own";
      }
    }
  }
  return result;
}

}  // namespace orvask
