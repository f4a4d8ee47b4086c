#include "sweep/newton_solver.hpp"

#include <algorithm>
#include <cmath>
#include <optional>

#include "flight/constants.hpp"

namespace orvask {
namespace {

using Vec = std::array<long double, 2>;

long double Dot(const Vec& a, const Vec& b) {
  return a[0] * b[0] + a[1] * b[1];
}
long double Norm(const Vec& a) {
  return std::hypot(a[0], a[1]);
}

// The trust region: its first radius (in the unknowns' units), the least before a descent counts
// as stalled, the most it grows to, and the trials refused in a row before it does.
constexpr long double kFirstRadius = 1;
constexpr long double kLeastRadius = 1e-9L;
constexpr long double kMostRadius = 64;
constexpr int kMostRefusals = 5;
// A trial is taken when it gains at least this share of what the linear model promised; the
// radius shrinks below 0.25 of it and grows above 0.75 (with a step at the border).
constexpr long double kTaken = 1e-4L;
// The continuation's least share of the way to the second target, and how near its
// intermediate targets are to be met, as a share of the second residual's way.
constexpr long double kLeastShare = 1.0L / 16;
constexpr long double kIntermediateShare = 0.01L;

enum class Descent { Met, Stalled, OutOfIterations };

class Solver {
 public:
  Solver(const SolverSettings& s, const Evaluator& evaluate) : s_(s), evaluate_(evaluate) {}

  SolverResult Run(const Unknowns& start, const Evaluation& atStart) {
    best_ = {start, atStart};
    SolverResult r;
    const Descent d = s_.targets == 2 && !s_.smallest ? Continue(r.continued)
                      : s_.smallest                   ? Smallest()
                                                      : Descend(best_, s_.targets);
    r.u = best_.u;
    r.at = best_.e;
    r.iterations = iterations_;
    r.converged = d == Descent::Met;
    if (!r.converged) {
      r.reason = d == Descent::Stalled ? "the iteration stalled" : "the iterations ran out";
    }
    return r;
  }

 private:
  struct Point {
    Unknowns u;
    Evaluation e;
  };

  // Whether the flight has the figures of the rows in use.
  static bool Has(const Evaluation& e, int rows) { return e.has[0] && (rows == 1 || e.has[1]); }
  // A residual as aimed at: itself or its mirror image.
  long double Residual(const Evaluation& e, std::size_t i) const {
    return mirrored_[i] ? -e.residual[i] - e.mirror[i] : e.residual[i];
  }
  // The residuals in use, less the continuation's offset of the second one.
  Vec Miss(const Evaluation& e, int rows) const {
    return {Residual(e, 0) - offset_[0], rows == 2 ? Residual(e, 1) - offset_[1] : 0};
  }
  // Aims each mirrored residual at the image p lies nearer.
  void Aim(const Evaluation& e) {
    for (std::size_t i = 0; i < 2; ++i)
      mirrored_[i] =
          e.mirror[i] != 0 && std::fabs(e.residual[i] + e.mirror[i]) < std::fabs(e.residual[i]);
  }
  // The targets in use met within the tolerance, or an intermediate one within `intermediate`
  // (in the residuals' units).
  bool Met(const Evaluation& e, int rows, std::optional<long double> intermediate) const {
    if (intermediate) {
      const Vec m = Miss(e, rows);
      return std::fabs(m[0]) <= *intermediate && std::fabs(m[1]) <= *intermediate;
    }
    return std::fabs(e.miss[0]) <= s_.tolerance &&
           (rows == 1 || std::fabs(e.miss[1]) <= s_.tolerance);
  }

  // The Jacobian of the rows in use, by the scaled unknowns.
  std::array<Vec, 2> Scaled(const Evaluation& e, int rows) const {
    std::array<Vec, 2> j{};
    for (std::size_t i = 0; i < static_cast<std::size_t>(rows); ++i) {
      for (std::size_t k = 0; k < 2; ++k)
        j[i][k] = (mirrored_[i] ? -e.jacobian[i][k] : e.jacobian[i][k]) * s_.scale[k];
    }
    return j;
  }

  // The trial point u + d (d scaled), kept in the box and within the radius.
  Unknowns Trial(const Unknowns& u, const Vec& d) const {
    Unknowns t{u[0] + d[0] * s_.scale[0], u[1] + d[1] * s_.scale[1]};
    for (std::size_t k = 0; k < 2; ++k)
      t[k] = std::clamp(t[k], s_.low[k], s_.high[k]);
    if (const long double n = Norm(t); n > s_.radius) {
      t[0] *= s_.radius / n;
      t[1] *= s_.radius / n;
    }
    return t;
  }

  // A dogleg step within `radius` for the rows in use (scaled): Newton's where it fits, else
  // along the path from the steepest descent's minimum towards it.
  Vec Step(const std::array<Vec, 2>& j, const Vec& f, int rows, long double radius) const {
    if (rows == 1) {
      // The least step that meets the linear model of the one target.
      const long double jj = Dot(j[0], j[0]);
      if (!(jj > 0))
        return {0, 0};
      Vec d{-j[0][0] * f[0] / jj, -j[0][1] * f[0] / jj};
      const long double n = Norm(d);
      if (n > radius)
        d = {d[0] * radius / n, d[1] * radius / n};
      return d;
    }
    const Vec g{j[0][0] * f[0] + j[1][0] * f[1], j[0][1] * f[0] + j[1][1] * f[1]};  // Jᵀf
    const Vec jg{Dot(j[0], g), Dot(j[1], g)};
    const long double gg = Dot(g, g);
    if (!(gg > 0))
      return {0, 0};
    const long double alpha = gg / Dot(jg, jg);
    const Vec cauchy{-alpha * g[0], -alpha * g[1]};
    const long double det = j[0][0] * j[1][1] - j[0][1] * j[1][0];
    const bool invertible = std::fabs(det) > 1e-14L * std::fabs(j[0][0] * j[1][1]) &&
                            std::fabs(det) > 1e-14L * std::fabs(j[0][1] * j[1][0]);
    if (invertible) {
      const Vec newton{-(j[1][1] * f[0] - j[0][1] * f[1]) / det,
                       -(j[0][0] * f[1] - j[1][0] * f[0]) / det};
      if (Norm(newton) <= radius)
        return newton;
      if (Norm(cauchy) < radius) {
        // The point of the segment from the Cauchy point to Newton's at the radius.
        const Vec p{newton[0] - cauchy[0], newton[1] - cauchy[1]};
        const long double a = Dot(p, p);
        const long double b = 2 * Dot(cauchy, p);
        const long double c = Dot(cauchy, cauchy) - radius * radius;
        const long double tau = (-b + std::sqrt(b * b - 4 * a * c)) / (2 * a);
        return {cauchy[0] + tau * p[0], cauchy[1] + tau * p[1]};
      }
    }
    const long double n = Norm(g);
    return n * alpha <= radius ? cauchy : Vec{-g[0] * radius / n, -g[1] * radius / n};
  }

  Evaluation EvaluateAt(const Unknowns& u) {
    ++iterations_;
    return evaluate_({u}).at(0);
  }

  // Trust-region iterations from p on the rows in use until they are met (an intermediate target
  // of the continuation within `intermediate`).
  Descent Descend(Point& p, int rows, std::optional<long double> intermediate = std::nullopt) {
    if (!intermediate && Has(p.e, rows))
      Aim(p.e);
    long double radius = kFirstRadius;
    int refusals = 0;
    for (;;) {
      if (!Has(p.e, rows))
        return Descent::Stalled;
      if (Met(p.e, rows, intermediate) && !(smallest_ && !SmallestFound(p)))
        return Descent::Met;
      if (iterations_ >= limit_)
        return Descent::OutOfIterations;
      if (refusals >= kMostRefusals || radius < kLeastRadius) {
        // The smallest |u| as near as the derivatives tell it: the target met and what is left
        // of the way to it within the looser tolerance.
        if (smallest_ && Met(p.e, rows, intermediate) && SmallestFound(p, s_.smallestStall))
          return Descent::Met;
        return Descent::Stalled;
      }
      const std::array<Vec, 2> j = Scaled(p.e, rows);
      const Vec f = Miss(p.e, rows);
      Vec d = smallest_ ? SmallestStep(p, radius) : Step(j, f, rows, radius);
      const Unknowns u = Trial(p.u, d);
      d = {(u[0] - p.u[0]) / s_.scale[0], (u[1] - p.u[1]) / s_.scale[1]};
      if (!(Norm(d) > 0))
        return Descent::Stalled;
      const Evaluation e = EvaluateAt(u);
      const long double rho = smallest_ ? SmallestGain(p, u, e) : Gain(j, f, d, e, rows);
      const long double length = Norm(d);
      if (rho < 0.25L)
        radius = 0.25L * length;
      else if (rho > 0.75L && length >= 0.99L * radius)
        radius = std::min(2 * radius, kMostRadius);
      if (rho > kTaken) {
        p = {u, e};
        refusals = 0;
      } else {
        ++refusals;
      }
    }
  }

  // The share of the linear model's promised fall of |f|² that the trial gains; below 0 when it
  // loses or has no figures.
  long double Gain(const std::array<Vec, 2>& j, const Vec& f, const Vec& d, const Evaluation& e,
                   int rows) const {
    if (!Has(e, rows))
      return -1;
    const Vec model{f[0] + Dot(j[0], d), rows == 2 ? f[1] + Dot(j[1], d) : 0};
    const long double promised = Dot(f, f) - Dot(model, model);
    const Vec reached = Miss(e, rows);
    const long double gained = Dot(f, f) - Dot(reached, reached);
    if (!(promised > 0))
      return gained > 0 ? 1 : -1;
    return gained / promised;
  }

  // The smallest |u| on the one target's linear model: the point nearest the origin where
  // j·(v − u) = −f.
  Unknowns Smallest(const Point& p) const {
    const long double sign = mirrored_[0] ? -1 : 1;
    const Vec j{sign * p.e.jacobian[0][0], sign * p.e.jacobian[0][1]};
    const long double jj = Dot(j, j);
    if (!(jj > 0))
      return p.u;
    const long double along = (Dot(j, p.u) - Miss(p.e, 1)[0]) / jj;
    return {j[0] * along, j[1] * along};
  }
  bool SmallestFound(const Point& p) const { return SmallestFound(p, s_.smallestTolerance); }
  bool SmallestFound(const Point& p, long double tolerance) const {
    const Unknowns v = Smallest(p);
    const Vec change{v[0] - p.u[0], v[1] - p.u[1]};
    return Norm(change) <= tolerance * std::max(Norm(p.u), 1e-12L);
  }
  Vec SmallestStep(const Point& p, long double radius) const {
    const Unknowns v = Smallest(p);
    Vec d{(v[0] - p.u[0]) / s_.scale[0], (v[1] - p.u[1]) / s_.scale[1]};
    if (const long double n = Norm(d); n > radius)
      d = {d[0] * radius / n, d[1] * radius / n};
    return d;
  }
  // The exact penalty |u| + μ·|f| of the smallest |u| on the target, μ twice its multiplier
  // 1/|j|, and the share of its promised fall that a trial gains.
  long double Penalty(const Unknowns& u, long double miss, long double mu) const {
    return Norm(u) + mu * std::fabs(miss);
  }
  long double SmallestGain(const Point& p, const Unknowns& u, const Evaluation& e) const {
    if (!Has(e, 1))
      return -1;
    const long double sign = mirrored_[0] ? -1 : 1;
    const Vec j{sign * p.e.jacobian[0][0], sign * p.e.jacobian[0][1]};
    const long double mu = 2 / std::max(Norm(j), 1e-300L);
    const long double f = Miss(p.e, 1)[0];
    const Vec step{u[0] - p.u[0], u[1] - p.u[1]};
    const long double now = Penalty(p.u, f, mu);
    const long double promised = now - Penalty(u, f + Dot(j, step), mu);
    const long double gained = now - Penalty(u, Miss(e, 1)[0], mu);
    if (!(promised > 0))
      return gained > 0 ? 1 : -1;
    return gained / promised;
  }

  // One target, the smallest |u| that meets it: first the target met from the start by the least
  // steps, then |u| made smaller along it. Where the flights lose the figure on the way (a return
  // that then comes after the flight's end), the least |u| met before is the answer: the
  // smallest among the flights that have the figure.
  Descent Smallest() {
    // The way to the target leaves a share of the iterations to the smallest |u|.
    limit_ = s_.maxIterations - s_.maxIterations / 3;
    const Descent d = Descend(best_, 1);
    limit_ = s_.maxIterations;
    if (d != Descent::Met)
      return d;
    const Point met = best_;
    smallest_ = true;
    Descend(best_, 1);
    smallest_ = false;
    if (!Has(best_.e, 1) || !Met(best_.e, 1, std::nullopt))
      best_ = met;  // the last point of the way met the target less than the first
    return Descent::Met;
  }

  // Two targets: the first one alone (nearly linear, it takes a step or two), then both at once;
  // where that full step fails, the second target is moved from where the first left it to
  // where it is wanted in shares that halve until each is reached (`continued`) and double
  // after.
  Descent Continue(bool& continued) {
    Point p = best_;
    // Near enough the first target for the second's way to begin: both are met together at its
    // end.
    Aim(p.e);
    Descent d =
        Descend(p, 1, std::max(s_.tolerance, kIntermediateShare * std::fabs(Miss(p.e, 1)[0])));
    if (d != Descent::Met)
      return d;
    best_ = p;
    Aim(p.e);
    const long double left = Residual(p.e, 1);  // the second target's residual there
    long double reached = 0;                    // share of the way
    long double share = 1;
    while (reached < 1) {
      const long double next = std::min(1.0L, reached + share);
      offset_[1] = (1 - next) * left;
      Point q = p;
      d = next < 1 ? Descend(q, 2, kIntermediateShare * std::fabs(left)) : Descend(q, 2);
      if (d == Descent::OutOfIterations)
        break;
      if (d == Descent::Met) {
        p = q;
        reached = next;
        share *= 2;
      } else if ((share /= 2) < kLeastShare) {
        break;
      } else {
        continued = true;
      }
    }
    offset_ = {0, 0};
    if (reached >= 1)
      best_ = p;
    return reached >= 1 ? Descent::Met : d;
  }

  const SolverSettings& s_;
  const Evaluator& evaluate_;
  Point best_;
  Vec offset_{0, 0};
  std::array<bool, 2> mirrored_{};
  bool smallest_ = false;         // the descent makes |u| smaller along the one target
  int limit_ = s_.maxIterations;  // of iterations_ for the descent in hand
  int iterations_ = 0;
};

}  // namespace

namespace {

// μ_M / v², km, for an approach at about 1 km/s relative to the Moon.
constexpr long double kMoonFocus = kMoonGm;

// The offset of a pass at `km` above the Moon, and its derivative by the altitude.
long double MoonOffset(long double km) {
  const long double r = std::max(kMoonRadius + km, 0.0L);
  return std::sqrt(r * r + 2 * kMoonFocus * r);
}
long double MoonOffsetSlope(long double km) {
  return (kMoonRadius + km + kMoonFocus) / MoonOffset(km);
}

}  // namespace

long double PeriluneResidual(long double altitude, long double target, bool sameSense) {
  const long double reached = MoonOffset(altitude);
  return ((sameSense ? reached : -reached) - MoonOffset(target)) / MoonOffsetSlope(target);
}

long double PeriluneMirror(long double target) {
  return 2 * MoonOffset(target) / MoonOffsetSlope(target);
}

long double PeriluneResidualSlope(long double altitude, long double target, bool sameSense) {
  return (sameSense ? 1 : -1) * MoonOffsetSlope(altitude) / MoonOffsetSlope(target);
}

long double PerigeeResidualSlope(long double altitude, long double target, bool sameSense) {
  const long double r = std::max(kEarthRadius + altitude, 1e-9L);
  return (sameSense ? 1 : -1) * std::sqrt((kEarthRadius + target) / r);
}

long double PerigeeResidual(long double altitude, long double target, bool sameSense) {
  const long double root = std::sqrt(kEarthRadius + target);
  const long double reached = std::sqrt(std::max(kEarthRadius + altitude, 0.0L));
  return ((sameSense ? reached : -reached) - root) * 2 * root;
}

TargetedAltitudes TargetedAltitudesOf(const EncounterResults& r) {
  TargetedAltitudes a;
  if (r.moonClosest)
    a.perilune = Altitude{r.moonClosest->distance - kMoonRadius, r.moonClosest->t};
  if (r.earthReturn && !r.earthReturnAtEnd)
    a.perigee = Altitude{r.earthReturn->distance - kEarthRadius, r.earthReturn->t};
  return a;
}

long double NearerResidual(long double residual, long double mirror) {
  return std::min(std::fabs(residual), std::fabs(residual + mirror));
}

long double PerigeeMirror(long double target) {
  return 4 * (kEarthRadius + target);
}

SolverResult SolveTargets(const SolverSettings& settings, const Unknowns& start,
                          const Evaluation& atStart, const Evaluator& evaluate) {
  return Solver(settings, evaluate).Run(start, atStart);
}

}  // namespace orvask
