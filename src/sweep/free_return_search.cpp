/*
 * Finds the free return nearest the wanted Moon distance by two sweeps, a coarse one round the
 * guess and a fine one round its best results. Both filter and order their rows by the same
 * ranking, and grid points are compared as whole field units rather than as texts or fractions.
 * Both sweeps also share one memo.
 */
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
  // Both ends count: 3104 ± 50 in steps of 5 gives 100 / 5 + 1 = 21 points. Near a limit the range
  // shrinks on one side: 2710 starts at 2700 and has 13.
  a.count = (high - low) / step + 1;
  a.decimals = decimals;
  return a;
}

std::int64_t Units(const std::string& text, long double perUnit) {
  // Rounding absorbs the error of the division, so "3.104" by 0.001 is exactly 3104.
  return static_cast<std::int64_t>(RoundHalfEven(ParseReal(text, ".") / perUnit));
}

// Reads moonClosest unchecked, so it is for free returns; Ranked drops the other rows before it
// compares.
long double Miss(const SweepRow& row, const FreeReturnGoal& goal) {
  return std::fabs(row.encounters.moonClosest->distance - goal.moonKm);
}

// Speed and angle units of a row, for ordering and for the refinement's centre.
std::pair<std::int64_t, std::int64_t> UnitsOf(const SweepRow& row) {
  return {Units(row.point.speed, 0.001L), Units(row.point.angle, 0.1L)};
}

bool Better(const SweepRow& a, const SweepRow& b, const FreeReturnGoal& goal) {
  const long double ma = Miss(a, goal);
  const long double mb = Miss(b, goal);
  // Equal misses fall through to the units, so the order of distinct points does not depend on how
  // the unstable sort meets them.
  if (ma != mb)
    return ma < mb;
  return UnitsOf(a) < UnitsOf(b);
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

FreeReturnSearch SearchFreeReturn(const SweepSettings& settings, const FreeReturnGoal& goal,
                                  int jobs, std::shared_ptr<EarthMoonMemo> memo) {
  if (!memo)
    memo = FilledMemo();
  SweepSettings s = settings;
  s.returnEarthRadii = goal.returnEarthRadii;
  const std::int64_t speed = Units(settings.texts[Index(Field::StartGeschw)], 0.001L);
  const std::int64_t angle = Units(settings.texts[Index(Field::StartWinkel)], 0.1L);
  constexpr std::int64_t kSpeedMin = 2700, kSpeedMax = 3300, kAngleMax = 3600;

  FreeReturnSearch result;
  result.coarse = {
      AxisAround(speed, kCoarseSpeedHalfWidth, kCoarseSpeedStep, kSpeedMin, kSpeedMax, 3),
      AxisAround(angle, kCoarseAngleHalfWidth, kCoarseAngleStep, 0, kAngleMax, 1)};
  SweepJob coarse{s, Points(result.coarse), jobs};
  const std::vector<SweepRow> found = Ranked(RunSweep(coarse, {}, nullptr, memo), goal);
  result.runs = static_cast<std::int64_t>(coarse.points.size());
  // Without a coarse free return there is no centre to refine: best stays empty, while runs and
  // the coarse range are still reported.
  if (found.empty())
    return result;

  // The fine grids round the best few, each point run once.
  std::set<std::pair<std::int64_t, std::int64_t>> seen;
  SweepJob fine{s, {}, jobs};
  // Each candidate adds at most 11 × 11 = 121 points.
  for (std::size_t c = 0; c < found.size() && c < kRefinedCandidates; ++c) {
    const auto [cs, ca] = UnitsOf(found[c]);
    const SweepGrid grid{AxisAround(cs, kFineSpeedHalfWidth, 1, kSpeedMin, kSpeedMax, 3),
                         AxisAround(ca, kFineAngleHalfWidth, 1, 0, kAngleMax, 1)};
    for (GridPoint p : Points(grid)) {
      // Neighbouring candidates' grids overlap: speeds 3104 and 3109 share 3104 to 3109.
      if (seen.insert({Units(p.speed, 0.001L), Units(p.angle, 0.1L)}).second) {
        // The points come from several grids, so each is renumbered by its place in the joined
        // list.
        p.index = static_cast<std::int64_t>(fine.points.size());
        fine.points.push_back(std::move(p));
      }
    }
  }
  std::vector<SweepRow> refined = Ranked(RunSweep(fine, {}, nullptr, memo), goal);
  result.runs += static_cast<std::int64_t>(fine.points.size());
  // The coarse winner stands when the fine sweep has no free return or only worse ones; on a full
  // tie the fine row is taken.
  result.best = refined.empty() || Better(found.front(), refined.front(), goal) ? found.front()
                                                                                : refined.front();
  return result;
}

}  // namespace orvask
