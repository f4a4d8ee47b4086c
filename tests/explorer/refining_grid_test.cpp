#include "explorer/refining_grid.hpp"

#include <gtest/gtest.h>

#include <set>

namespace orvask {
namespace {

SweepGrid Grid(const char* speed, const char* angle) {
  return {ParseGridAxis("speed", speed, Field::StartGeschw),
          ParseGridAxis("angle", angle, Field::StartWinkel)};
}

TEST(RefiningGrid, OrderTakesEveryPointOnceCoarsestFirst) {
  const SweepGrid g = Grid("3.000:3.195:0.005", "216.0:235.5:0.5");
  const std::vector<std::optional<SweepRow>> none(static_cast<std::size_t>(g.size()));
  const std::vector<std::int64_t> order = RefiningOrder(g, none);
  ASSERT_EQ(order.size(), 1600U);
  EXPECT_EQ(std::set<std::int64_t>(order.begin(), order.end()).size(), 1600U);
  // The 10 × 10 level first, then the 20 × 20 one's new points.
  for (std::size_t n = 0; n < order.size(); ++n) {
    const std::int64_t i = order[n] / 40;
    const std::int64_t j = order[n] % 40;
    const std::int64_t stride = n < 100 ? 4 : n < 400 ? 2 : 1;
    EXPECT_TRUE(i % stride == 0 && j % stride == 0) << n;
    if (stride < 4) {
      EXPECT_FALSE(i % (stride * 2) == 0 && j % (stride * 2) == 0) << n;
    }
  }
  EXPECT_EQ(LevelGrid(g, 4).speed.Spec(), "3.000:3.180:0.020");
  EXPECT_EQ(LevelGrid(g, 2).angle.Spec(), "216.0:235.0:1.0");
  EXPECT_EQ(FineIndex(g, 4, 11), 4 * 40 + 4);
}

TEST(RefiningGrid, PictureShowsTheFirstIncompleteLevelFilledFromTheCoarserOne) {
  const SweepGrid g = Grid("3.000:3.015:0.005", "220.0:221.5:0.5");  // 4 × 4
  std::vector<std::optional<SweepRow>> rows(16);
  EXPECT_FALSE(PictureOf(g, rows, "days=10.00 corridor=10:60"));
  const auto put = [&](std::int64_t k, OutcomeClass c) {
    SweepRow r;
    r.point = g.Point(k);
    r.outcome = c;
    rows[static_cast<std::size_t>(k)] = r;
  };
  put(0, OutcomeClass::FreeReturn);  // the only point of stride 4
  std::optional<RefiningPicture> p = PictureOf(g, rows, "days=10.00 corridor=10:60");
  ASSERT_TRUE(p);
  EXPECT_EQ(p->stride, 2);
  ASSERT_EQ(p->table.rows.size(), 4U);
  for (const TableRow& r : p->table.rows)
    EXPECT_EQ(r.outcome, OutcomeClass::FreeReturn);
  put(2, OutcomeClass::MoonImpact);
  put(8, OutcomeClass::NoReturn);
  put(10, OutcomeClass::SteepReturn);
  p = PictureOf(g, rows, "days=10.00 corridor=10:60");
  EXPECT_EQ(p->stride, 1);
  EXPECT_FALSE(p->complete);
  EXPECT_EQ(p->table.rows[3].outcome, OutcomeClass::MoonImpact);  // (0, 3) from (0, 2)
  EXPECT_EQ(p->table.rows[15].outcome, OutcomeClass::SteepReturn);
  for (std::int64_t k = 0; k < 16; ++k) {
    if (!rows[static_cast<std::size_t>(k)])
      put(k, OutcomeClass::Fault);
  }
  p = PictureOf(g, rows, "days=10.00 corridor=10:60");
  EXPECT_TRUE(p->complete);
  EXPECT_EQ(p->table.rows[3].outcome, OutcomeClass::Fault);
}

struct ZoomCase {
  const char* axis;
  std::int64_t from, to, count;
  const char* spec;
};

TEST(RefiningGrid, ZoomedAxisIsAsFineAsTheUnitAllows) {
  const ZoomCase cases[] = {
      {"3.000:3.195:0.005", 4, 12, 40, "3.020:3.060:0.002"},  // 41 at 0.001 would be too many
      {"3.000:3.195:0.005", 12, 4, 40, "3.020:3.060:0.002"},  // corners either way
      {"3.000:3.195:0.005", 0, 39, 40, "3.000:3.195:0.005"},  // the whole axis
      {"216.0:235.5:0.5", 10, 30, 40, "221.0:230.9:0.3"},     // 100 units in 34 values
      {"216.0:235.5:0.5", 10, 11, 40, "221.0:221.5:0.1"},     // as fine as the field keeps
  };
  for (const ZoomCase& c : cases) {
    const GridAxis a = ParseGridAxis("x", c.axis, 0, 360);
    const GridAxis z = ZoomedAxis(a, c.from, c.to, c.count);
    EXPECT_LE(z.count, c.count) << c.spec;
    EXPECT_EQ(z.Spec(), c.spec);
  }
}

}  // namespace
}  // namespace orvask
