#include "sweep/free_return_search.hpp"

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>

#include "geometry/view_geometry.hpp"
#include "run/number_text.hpp"

namespace orvask {
namespace {

// An axis of the field's decimals from low to high units, cut to [minimum, maximum].
GridAxis AxisAround(std::int64_t centre, std::int64_t halfWidth, std::int64_t step,
                    std::int64_t minimum, std::int64_t maximum, int decimals) {
  const std::int64_t low = std::max(centre - halfWidth, minimum);
  const std::int64_t high = std::min(centre + halfWidth, maximum);
  GridAxis a;
  a.first = low;
  a.step = step;
  a.count = (high - low) / step + 1;
  a.decimals = decimals;
  return a;
}

// A value in units of the field's last decimal, the nearest.
std::int64_t FieldUnits(Field f, long double value) {
  long double power = 1;
  for (int k = 0; k < RuleOf(f).decimals; ++k)
    power *= 10;
  const long double perUnit = 1 / power;  // 0.001 for the speed, as the literal would be
  return static_cast<std::int64_t>(RoundHalfEven(value / perUnit));
}

// The field's values from `centre` − halfWidth to centre + halfWidth units, in steps of `step`,
// cut to the field's limits.
GridAxis AxisAround(Field f, std::int64_t centre, std::int64_t halfWidth, std::int64_t step) {
  const FieldLimits& limits = *ClampingOf(f);
  return AxisAround(centre, halfWidth, step, FieldUnits(f, limits.low), FieldUnits(f, limits.high),
                    RuleOf(f).decimals);
}

long double Miss(const SweepRow& row, const FreeReturnGoal& goal) {
  return std::fabs(row.encounters.moonClosest->distance - goal.moonKm);
}

// Speed and angle units of a point (of the fields' decimals, as all the search's grids have),
// for ordering and for the refinement's centre.
std::pair<std::int64_t, std::int64_t> UnitsOf(const GridPoint& p) {
  return {p.speed.units, p.angle.units};
}

bool Better(const SweepRow& a, const SweepRow& b, const FreeReturnGoal& goal) {
  const long double ma = Miss(a, goal);
  const long double mb = Miss(b, goal);
  if (ma != mb)
    return ma < mb;
  return UnitsOf(a.point) < UnitsOf(b.point);
}

std::vector<GridPoint> Points(const SweepGrid& grid) {
  std::vector<GridPoint> points;
  for (std::int64_t i = 0; i < grid.size(); ++i)
    points.push_back(grid.Point(i));
  return points;
}

// The free returns of `rows`, best first.
std::vector<SweepRow> Ranked(std::vector<SweepRow> rows, const FreeReturnGoal& goal) {
  std::erase_if(rows, [](const SweepRow& r) { return r.outcome != OutcomeClass::FreeReturn; });
  std::sort(rows.begin(), rows.end(),
            [&](const SweepRow& a, const SweepRow& b) { return Better(a, b, goal); });
  return rows;
}

}  // namespace

FreeReturnSearch SearchFreeReturn(const SweepSettings& settings, const StartGuess& guess,
                                  const FreeReturnGoal& goal, int jobs,
                                  std::shared_ptr<EarthMoonMemo> memo) {
  if (!memo)
    memo = FilledMemo();
  SweepSettings s = settings;
  s.returnEarthRadii = goal.returnEarthRadii;
  const std::int64_t speed = FieldUnits(Field::StartGeschw, guess.speed);
  const std::int64_t angle = FieldUnits(Field::StartWinkel, guess.angle);

  FreeReturnSearch result;
  result.coarse = {AxisAround(Field::StartGeschw, speed, kCoarseSpeedHalfWidth, kCoarseSpeedStep),
                   AxisAround(Field::StartWinkel, angle, kCoarseAngleHalfWidth, kCoarseAngleStep)};
  SweepJob coarse{s, Points(result.coarse), jobs};
  const std::vector<SweepRow> found = Ranked(RunSweep(coarse, {}, nullptr, memo), goal);
  result.runs = static_cast<std::int64_t>(coarse.points.size());
  if (found.empty())
    return result;

  // The fine grids round the best few, each point run once.
  std::set<std::pair<std::int64_t, std::int64_t>> seen;
  SweepJob fine{s, {}, jobs};
  for (std::size_t c = 0; c < found.size() && c < kRefinedCandidates; ++c) {
    const auto [cs, ca] = UnitsOf(found[c].point);
    const SweepGrid grid{AxisAround(Field::StartGeschw, cs, kFineSpeedHalfWidth, 1),
                         AxisAround(Field::StartWinkel, ca, kFineAngleHalfWidth, 1)};
    for (GridPoint p : Points(grid)) {
      if (seen.insert(UnitsOf(p)).second) {
        p.index = static_cast<std::int64_t>(fine.points.size());
        fine.points.push_back(std::move(p));
      }
    }
  }
  std::vector<SweepRow> refined = Ranked(RunSweep(fine, {}, nullptr, memo), goal);
  result.runs += static_cast<std::int64_t>(fine.points.size());
  result.best = refined.empty() || Better(found.front(), refined.front(), goal) ? found.front()
                                                                                : refined.front();
  return result;
}

}  // namespace orvask
