#include "views/sweep_map.hpp"

#include "sweep/map_subtitle.hpp"

#include <gtest/gtest.h>

#include <QRect>
#include <cmath>
#include <limits>
#include <set>

namespace orvask {
namespace {

// A 3 × 4 table: each class once in the first row of speeds (the steep return into the
// Earth), then free returns and runs without a return at growing Moon distances.
SweepTable Table(const char* corridor = "10:60") {
  const SweepHeader h{
      {ParseGridAxis("--speed", "3.06:3.10:0.02", Field::StartGeschw),
       ParseGridAxis("--angle", "224:227:1", Field::StartWinkel)},
      std::string("days=10.00 brake=1.0 brake_hours=66.0 step=16 corridor=") + corridor};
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
      // Perigee altitudes from 5000 km inside the Earth up in steps of 900 km.
      r.encounters.earthReturn =
          Encounter{1, 6371 - 5000 + 900.0L * static_cast<long double>(i), 0, 0};
    }
    if (r.outcome == OutcomeClass::SteepReturn)
      r.encounters.impact = Impact{Body::Earth, Encounter{2, 6371, 0, 0}};
    rows.push_back(r);
  }
  return MakeSweepTable(h, std::nullopt, rows);
}

Colour At(const DrawingSurface& s, const SweepGrid& g, std::int64_t i) {
  const Pixel p = SweepMapCellCentre(g, i);
  return s.PixelAt(p.x, p.y);
}

// One colour per class on the outcome map; Moon impacts and faults keep theirs on the Moon map,
// where the other runs, Earth impacts included, go from dark to bright with the distance; on
// the maps of the Earth's figures an Earth impact has a colour of its own, whatever its class.
TEST(SweepMap, ClassColoursAndScale) {
  const SweepTable t = Table();
  const SweepGrid& g = t.header.grid;
  const DrawingSurface outcome = DrawSweepMap(t, SweepMapKind::Outcome);
  const DrawingSurface moon = DrawSweepMap(t, SweepMapKind::Moon);
  std::set<Colour> classes;
  for (std::int64_t i = 0; i < kOutcomeClasses; ++i)
    classes.insert(At(outcome, g, i));
  EXPECT_EQ(classes.size(), 7u);
  for (const std::int64_t i : {3, 6})  // moon impact, fault
    EXPECT_EQ(At(moon, g, i), At(outcome, g, i)) << i;
  const auto brightness = [](Colour c) {
    return 299 * ((c >> 16) & 0xFF) + 587 * ((c >> 8) & 0xFF) + 114 * (c & 0xFF);
  };
  // Into the Earth after its pass, 4000 km from the Moon: nearer than the runs after it.
  EXPECT_NE(At(moon, g, 1), 0x8C510Au);
  EXPECT_LT(brightness(At(moon, g, 1)), brightness(At(moon, g, kOutcomeClasses)));
  for (const SweepMapKind kind : {SweepMapKind::Return, SweepMapKind::Final, SweepMapKind::Perigee})
    EXPECT_EQ(At(DrawSweepMap(t, kind), g, 1), 0x8C510Au);
  for (std::int64_t i = kOutcomeClasses + 1; i < g.size(); ++i)
    EXPECT_GT(brightness(At(moon, g, i)), brightness(At(moon, g, i - 1))) << i;
  EXPECT_EQ(outcome.width(), moon.width());
  EXPECT_NE(outcome.image(), moon.image());
}

// Crafted figures: the scale, its colour bar and its ticks stay finite (the tick loop once ran
// out of memory on 1e4000 km), the extremes take the scale's ends, the others count as none.
TEST(SweepMap, AnyFigureGivesAFiniteScale) {
  using Limits = std::numeric_limits<double>;
  const struct {
    double low;
    double high;
  } cases[] = {{Limits::denorm_min(), Limits::max()},
               {1e-300, 1e300},
               {1, Limits::infinity()},
               {Limits::quiet_NaN(), 5},
               {7, 7}};
  for (const auto& c : cases) {
    SweepTable t = Table();
    const SweepGrid& g = t.header.grid;
    for (TableRow& r : t.rows) {
      r.outcome = OutcomeClass::NoReturn;
      r.earthImpact = false;
      r.moonKm = r.index % 2 == 0 ? c.low : c.high;
    }
    const DrawingSurface moon = DrawSweepMap(t, SweepMapKind::Moon);
    for (const std::int64_t i : {0, 1}) {
      const double v = i == 0 ? c.low : c.high;
      const bool one = c.low == c.high || !std::isfinite(c.low) || !std::isfinite(c.high);
      const Colour expected = !std::isfinite(v) ? 0xFFFFFF
                              : one             ? 0x21918C  // the middle of a widened range
                              : i == 0          ? 0x440154
                                                : 0xFDE725;
      EXPECT_EQ(At(moon, g, i), expected) << c.low << ' ' << c.high << ' ' << i;
    }
  }
}

// The perigee map: the perigees of the returns after a lunar pass go up the scale; an Earth
// impact has its colour, a minimum inside the Earth (which is no perigee) and a run without a
// lunar pass none; the table's corridor is marked on the bar.
TEST(SweepMap, PerigeeAltitudesAndTheCorridor) {
  SweepTable t = Table();
  t.rows[8].outcome = OutcomeClass::NoLunarPass;  // back 2200 km up, but not from the Moon
  const SweepGrid& g = t.header.grid;
  const DrawingSurface perigee = DrawSweepMap(t, SweepMapKind::Perigee);
  EXPECT_EQ(At(perigee, g, 1), 0x8C510Au);  // an Earth impact
  for (const std::int64_t i : {0, 8})       // 5000 km inside the Earth; no lunar pass
    EXPECT_EQ(At(perigee, g, i), 0xFFFFFFu) << i;
  std::set<Colour> above;
  for (const std::int64_t i : {7, 9, 10, 11})  // 1300 km and up
    above.insert(At(perigee, g, i));
  EXPECT_EQ(above.size(), 4u);
  EXPECT_FALSE(above.contains(0xFFFFFFu));
  // A perigee printed 0.000 lies on the surface, into the Earth; the least one above it does
  // not.
  SweepTable surface = t;
  surface.rows[7].perigeeAltitude = 0.0;
  surface.rows[9].perigeeAltitude = 0.001;
  const DrawingSurface grazing = DrawSweepMap(surface, SweepMapKind::Perigee);
  EXPECT_EQ(At(grazing, g, 7), 0x8C510Au);
  EXPECT_NE(At(grazing, g, 9), 0x8C510Au);
  EXPECT_NE(At(grazing, g, 9), 0xFFFFFFu);
  // Beside the colour bar only the band moves with the corridor.
  const QRect bar(700, 90, 100, 330);
  EXPECT_NE(DrawSweepMap(Table("10:900"), SweepMapKind::Perigee).image().copy(bar),
            perigee.image().copy(bar));
  EXPECT_EQ(DrawSweepMap(Table("10:900"), SweepMapKind::Return).image().copy(bar),
            DrawSweepMap(t, SweepMapKind::Return).image().copy(bar));
}

// The legend counts runs, not cells, on every kind of map: its figures are those of the runs
// given (a refined map's cells repeat theirs), the Earth impacts of a figure map included; the
// free returns count and show apart by the side of the Moon their pass went.
TEST(SweepMap, TheLegendCountsTheRunsAndTheFreeReturnsBySide) {
  SweepTable t = Table();
  std::vector<SweepRow> rows;
  const SweepGrid& g = t.header.grid;
  for (std::int64_t i = 0; i < g.size(); ++i) {
    SweepRow r;
    r.point = g.Point(i);
    r.outcome = t.rows[static_cast<std::size_t>(i)].outcome;
    if (r.outcome != OutcomeClass::Fault) {
      r.encounters.moonClosest = Encounter{0, 2000.0L * static_cast<long double>(i + 1), 0, 0};
      r.encounters.earthReturn =
          Encounter{1, 6371 - 5000 + 900.0L * static_cast<long double>(i), 0, 0};
      r.encounters.farSideCrossing = i == 0 || i == 7;  // the other free returns in front
    }
    if (r.outcome == OutcomeClass::SteepReturn)
      r.encounters.impact = Impact{Body::Earth, Encounter{2, 6371, 0, 0}};
    rows.push_back(r);
  }
  t = MakeSweepTable(t.header, std::nullopt, rows);
  struct Case {
    SweepMapKind kind;
    std::int64_t intoEarth;
  };
  // The Moon map shows an Earth impact's closest Moon approach; the perigee map the one impact
  // into the Earth (the perigees below the surface are none).
  for (const Case c : {Case{SweepMapKind::Outcome, 0}, Case{SweepMapKind::Moon, 0},
                       Case{SweepMapKind::Perigee, 1}}) {
    const MapCounts counts = CountRuns(MapEntriesOf(t, c.kind));
    EXPECT_EQ(counts.classes[static_cast<std::size_t>(OutcomeClass::FreeReturn)], 4);
    EXPECT_EQ(counts.freeReturnsInFront, 2);
    EXPECT_EQ(counts.intoEarth, c.intoEarth);
    SweepMapStyle given;
    given.counts = counts;
    EXPECT_TRUE(DrawSweepMap(t, c.kind).image() == DrawSweepMap(t, c.kind, given).image());
    // Another count of the runs, the same cells: another legend.
    given.counts->classes[static_cast<std::size_t>(OutcomeClass::FreeReturn)] += 2;
    given.counts->intoEarth += 1;
    EXPECT_FALSE(DrawSweepMap(t, c.kind).image() == DrawSweepMap(t, c.kind, given).image());
  }
  const DrawingSurface outcome = DrawSweepMap(t, SweepMapKind::Outcome);
  EXPECT_EQ(At(outcome, g, 7), 0x1A9850u);  // round the Moon
  EXPECT_EQ(At(outcome, g, 9), 0x91CF60u);  // in front of it
  EXPECT_EQ(OutcomeCaption(OutcomeClass::FreeReturn, false), "freie Rückkehr um den Mond");
  EXPECT_EQ(OutcomeCaption(OutcomeClass::FreeReturn, true), "freie Rückkehr vor dem Mond");
  EXPECT_EQ(OutcomeCaption(OutcomeClass::HighReturn, true), "zu hohe Rückkehr");
}

// No text of a map covers another, in any kind and at the sizes the CLI and the window draw,
// the window's subtitle of two lines included.
TEST(SweepMap, NoTextCoversAnother) {
  const SweepTable t = Table();
  for (const QSize size :
       {QSize(1010, 720), QSize(560, 420), QSize(640, 490), QSize(820, 650), QSize(1400, 900)}) {
    for (const SweepMapKind kind :
         {SweepMapKind::Outcome, SweepMapKind::Moon, SweepMapKind::Perigee, SweepMapKind::Return}) {
      SweepMapStyle style;
      style.layout = SweepMapLayoutFor(size.width(), size.height());
      if (size != QSize(1010, 720)) {  // as the window draws it while computing
        style.subtitle = MapSubtitle(18312, 40000, SweepGrid{t.header.grid}, 15,
                                     t.header.fixedOptions + " model=converged-double");
      }
      const MapCounts counts = CountRuns(MapEntriesOf(t, kind));
      style.counts = counts;
      DrawingSurface::DrawnLog log;
      style.log = &log;
      DrawSweepMap(t, kind, style);
      const std::vector<std::pair<QRect, std::string>>& texts = log.texts;
      ASSERT_GT(texts.size(), 10U);
      for (const auto& [box, text] : texts) {
        EXPECT_TRUE(QRect(0, 0, size.width(), size.height()).contains(box))
            << size.width() << "×" << size.height() << ": '" << text << "' cut";
      }
      for (std::size_t i = 0; i < texts.size(); ++i)
        for (std::size_t j = i + 1; j < texts.size(); ++j)
          EXPECT_FALSE(texts[i].first.intersects(texts[j].first))
              << size.width() << "×" << size.height() << ": '" << texts[i].second << "' and '"
              << texts[j].second << "'";
    }
  }
}

TEST(SweepMap, NeedsTheWholeSweep) {
  SweepTable t = Table();
  t.rows.pop_back();
  EXPECT_THROW(DrawSweepMap(t, SweepMapKind::Final), std::invalid_argument);
}

}  // namespace
}  // namespace orvask
