#include "views/sweep_map.hpp"

#include <gtest/gtest.h>

#include <set>

namespace orvask {
namespace {

// A 3 × 4 table: each class once in the first row of speeds, then free returns and runs
// without a return at growing Moon distances.
SweepTable Table() {
  const SweepHeader h{{ParseGridAxis("--speed", "3.06:3.10:0.02", Field::StartGeschw),
                       ParseGridAxis("--angle", "224:227:1", Field::StartWinkel)},
                      "days=10.00 brake=1.0 brake_hours=66.0 step=16 return_re=2"};
  std::vector<SweepRow> rows;
  for (std::int64_t i = 0; i < h.grid.size(); ++i) {
    SweepRow r;
    r.point = h.grid.Point(i);
    r.outcome = i < kOutcomeClasses
                    ? static_cast<OutcomeClass>(i)
                    : (i % 2 != 0 ? OutcomeClass::FreeReturn : OutcomeClass::NoReturn);
    if (r.outcome != OutcomeClass::Fault) {
      r.encounters.moonClosest = Encounter{0, 2000.0L * static_cast<long double>(i + 1), 0, 0};
      r.earthEndRadii = 3;
    }
    rows.push_back(r);
  }
  return MakeSweepTable(h, std::nullopt, rows);
}

Colour At(const DrawingSurface& s, const SweepGrid& g, std::int64_t i) {
  const Pixel p = SweepMapCellCentre(g, i);
  return s.PixelAt(p.x, p.y);
}

// One colour per class on the outcome map; impacts and faults keep theirs on the Moon map,
// where the other runs go from dark to bright with the distance.
TEST(SweepMap, ClassColoursAndScale) {
  const SweepTable t = Table();
  const SweepGrid& g = t.header.grid;
  const DrawingSurface outcome = DrawSweepMap(t, SweepMapKind::Outcome);
  const DrawingSurface moon = DrawSweepMap(t, SweepMapKind::Moon);
  std::set<Colour> classes;
  for (std::int64_t i = 0; i < kOutcomeClasses; ++i)
    classes.insert(At(outcome, g, i));
  EXPECT_EQ(classes.size(), 5u);
  for (const std::int64_t i : {1, 2, 4})  // moon impact, Earth impact, fault
    EXPECT_EQ(At(moon, g, i), At(outcome, g, i)) << i;
  const auto brightness = [](Colour c) {
    return 299 * ((c >> 16) & 0xFF) + 587 * ((c >> 8) & 0xFF) + 114 * (c & 0xFF);
  };
  for (std::int64_t i = 6; i < g.size(); ++i)
    EXPECT_GT(brightness(At(moon, g, i)), brightness(At(moon, g, i - 1))) << i;
  EXPECT_EQ(outcome.width(), moon.width());
  EXPECT_NE(outcome.image(), moon.image());
}

TEST(SweepMap, NeedsTheWholeSweep) {
  SweepTable t = Table();
  t.rows.pop_back();
  EXPECT_THROW(DrawSweepMap(t, SweepMapKind::Final), std::invalid_argument);
}

}  // namespace
}  // namespace orvask
