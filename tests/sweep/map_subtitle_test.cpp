// The maps' subtitle: German, the comma as decimal separator, whatever wrote the options.
#include "sweep/map_subtitle.hpp"

#include <gtest/gtest.h>

namespace orvask {
namespace {

TEST(MapSubtitle, FlightsGridAndOptionsInGerman) {
  // Both ends count as grid points: (3.195 − 3.000) / 0.005 + 1 = 40 speeds and (235.5 − 216.0) /
  // 0.5 + 1 = 40 angles, hence "40 × 40" in each text.
  const SweepGrid grid{ParseGridAxis("--speed", "3.000:3.195:0.005", Field::StartGeschw),
                       ParseGridAxis("--angle", "216.0:235.5:0.5", Field::StartWinkel)};
  struct Case {
    std::int64_t done, total;
    // 0 drops the refinement note, 1 takes the singular "Stufe".
    int levels;
    // Decimals stay as written (10.00 gives 10,00); absent keys leave no gap, and step and the
    // designed model go unmentioned.
    const char* fixed;
    const char* text;
  };
  // Totals above 1600 go with refined edges; done below total changes the opening to "812 von
  // 1624".
  const Case cases[] = {
      {1600, 1600, 0, "days=10.00 brake=1.0 brake_hours=66.0 step=16 corridor=10:60 model=designed",
       "1600 Flüge (40 × 40)\n"
       "Flugdauer 10,00 Tage · Bremsfaktor 1,0 · Bremsen nach 66,0 h · Korridor 10 bis 60 km"},
      {2024, 2024, 15,
       "days=10.00 brake=0.25 brake_hours=70.5 step=16 corridor=12.5:60 model=converged-double",
       "2024 Flüge (40 × 40, Ränder verfeinert in 15 Stufen)\n"
       "Flugdauer 10,00 Tage · Bremsfaktor 0,25 · Bremsen nach 70,5 h · Korridor 12,5 bis 60 km"
       " · physikalisch genau (konvergiert)"},
      {812, 1624, 1, "days=5.57",
       "812 von 1624 Flügen berechnet (40 × 40, Ränder verfeinert in 1 "
       "Stufe)\nFlugdauer 5,57 Tage"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(MapSubtitle(c.done, c.total, grid, c.levels, c.fixed), c.text) << c.fixed;
}

}  // namespace
}  // namespace orvask
