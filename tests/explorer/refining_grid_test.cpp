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

// Five values per axis: the strides 4 and 2 leave a last value that is also the grid's.
TEST(RefiningGrid, LevelsOfAFiveByFiveGridEndOnItsLastValues) {
  const SweepGrid g = Grid("3.080:3.100:0.005", "224.0:228.0:1.0");
  const std::vector<std::optional<SweepRow>> none(25);
  const std::vector<std::int64_t> order = RefiningOrder(g, none);
  ASSERT_EQ(order.size(), 25U);
  EXPECT_EQ(std::set<std::int64_t>(order.begin(), order.end()).size(), 25U);
  EXPECT_EQ(std::vector<std::int64_t>(order.begin(), order.begin() + 9),
            (std::vector<std::int64_t>{0, 4, 20, 24, 2, 10, 12, 14, 22}));
  struct Case {
    std::int64_t stride;
    const char* speed;
    std::int64_t levelIndex, gridIndex;
  };
  for (const Case c : {Case{4, "3.080:3.100:0.020", 3, 24}, Case{4, "3.080:3.100:0.020", 1, 4},
                       Case{2, "3.080:3.100:0.010", 5, 14}, Case{2, "3.080:3.100:0.010", 8, 24},
                       Case{1, "3.080:3.100:0.005", 13, 13}}) {
    EXPECT_EQ(LevelGrid(g, c.stride).speed.Spec(), c.speed) << c.stride;
    EXPECT_EQ(FineIndex(g, c.stride, c.levelIndex), c.gridIndex) << c.stride << " " << c.levelIndex;
  }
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

struct ZoomedGridCase {
  const char* speed;
  const char* angle;
  std::int64_t i0, i1, j0, j1;  // corners in the grid's indices
  const char* zoomedSpeed;      // empty: no zoom
  const char* zoomedAngle;
};

TEST(RefiningGrid, ZoomedGridWidensSmallRangesAndRefusesWhatIsNoFiner) {
  const char* speed = "3.000:3.195:0.005";
  const char* angle = "216.0:235.5:0.5";
  const ZoomedGridCase cases[] = {
      {speed, angle, 8, 16, 10, 30, "3.040:3.080:0.002", "221.0:230.9:0.3"},
      {speed, angle, 16, 8, 30, 10, "3.040:3.080:0.002", "221.0:230.9:0.3"},
      // One cell: widened round it to the whole cells within 39 units, at the unit at once.
      {speed, angle, 10, 10, 20, 20, "3.035:3.070:0.001", "224.5:228.0:0.1"},
      // Also from a map at twice the unit (41 values at the unit would be too many).
      {"3.000:3.078:0.002", angle, 10, 10, 20, 20, "3.002:3.040:0.001", "224.5:228.0:0.1"},
      // At an edge the widening goes inwards.
      {speed, angle, 0, 0, 39, 39, "3.000:3.035:0.001", "232.0:235.5:0.1"},
      // Nearly the whole map: neither axis finer.
      {speed, angle, 0, 38, 0, 39, "", ""},
      // At the finest steps of both fields nothing is finer.
      {"3.000:3.039:0.001", "216.0:219.9:0.1", 10, 12, 10, 11, "", ""},
      // The speed at its finest, the angle finer: the speed's range stays whole.
      {"3.000:3.039:0.001", angle, 10, 12, 10, 20, "3.000:3.039:0.001", "221.0:226.0:0.2"},
  };
  for (const ZoomedGridCase& c : cases) {
    const std::optional<SweepGrid> z =
        ZoomedGrid(Grid(c.speed, c.angle), c.i0, c.i1, c.j0, c.j1, 40);
    if (*c.zoomedSpeed == '\0') {
      EXPECT_FALSE(z) << c.speed << " " << c.i0;
      continue;
    }
    ASSERT_TRUE(z) << c.speed << " " << c.i0;
    EXPECT_EQ(z->speed.Spec(), c.zoomedSpeed) << c.i0;
    EXPECT_EQ(z->angle.Spec(), c.zoomedAngle) << c.i0;
  }
}

}  // namespace
}  // namespace orvask
