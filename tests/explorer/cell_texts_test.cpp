#include "explorer/cell_texts.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "flight/constants.hpp"
#include "sweep/sweep_grid.hpp"

namespace orvask {
namespace {

GridPoint Point() {
  const SweepGrid grid{ParseGridAxis("--speed", "3.088", Field::StartGeschw),
                       ParseGridAxis("--angle", "226.0", Field::StartWinkel)};
  return grid.Point(0);
}

// The summary beside the views: a figure a run has is given, one it has not is left out; a
// faulted run has no Earth distance at the end, only its message.
TEST(FlightSummary, ALinePerFigureTheRunHas) {
  SweepRow high;
  high.point = Point();
  high.outcome = OutcomeClass::HighReturn;
  high.encounters.moonClosest = Encounter{80 * 3600.0L, 2000, 0, 0};
  high.encounters.earthReturn = Encounter{150 * 3600.0L, 7000, 0, 0};
  high.earthEndRadii = 2.5L;
  high.steps = 54000;

  SweepRow fault;
  fault.point = Point();
  fault.outcome = OutcomeClass::Fault;
  fault.steps = 104;
  fault.fault = "Floating point overflow at step 104";

  const struct {
    const char* what;
    SweepRow row;
    std::vector<std::string> lines;
  } cases[] = {
      {"high return",
       high,
       {"Startgeschwindigkeit ( km/s ) = 3,088", "Startwinkel ( Grad ) = 226,0",
        "Ergebnis: zu hohe Rückkehr", "Engster Abstand vom Mondmittelpunkt = 2000 km nach 80,0 h",
        "Erdabstand bei der Rückkehr = 7000 km nach 150,0 h",
        "Periselen ( Höhe über dem Mond ) = 262,6 km, vor dem Mond",
        "Perigäum der Rückkehr ( Höhe ) = 629,0 km nach 150,0 h",
        "Erdabstand am Ende ( Erdradien ) = 2,50", "Anz. Schritte = 54000"}},
      {"fault",
       fault,
       {"Startgeschwindigkeit ( km/s ) = 3,088", "Startwinkel ( Grad ) = 226,0",
        "Ergebnis: Gleitkommafehler", "Anz. Schritte = 104",
        "Floating point overflow at step 104"}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FlightSummary(c.row, ","), c.lines) << c.what;
}

// A run round the Moon at 3086.6 km and behind it, back to a minimum `backKm` from the Earth's
// centre, with an impact or none.
SweepRow Row(OutcomeClass outcome, long double backKm, std::optional<Impact> impact) {
  SweepRow row;
  row.point = {0, {3.16L, 231.5L}, "3.160", "231.5"};
  row.outcome = outcome;
  row.steps = 54000;
  row.earthEndRadii = 2;
  row.encounters.moonClosest = Encounter{62.3L * 3600, kMoonRadius + 3086.6L, 0, 0};
  row.encounters.farSideCrossing = true;
  row.encounters.earthReturn = Encounter{162.2L * 3600, backKm, 0, 0};
  row.encounters.impact = impact;
  return row;
}

// After an impact a cell's texts give what came before it and the impact, never a figure of the
// track inside a body; without one, both figures as before.
TEST(CellTexts, AnImpactIsSaidInPlaceOfTheFiguresAfterIt) {
  const Impact earth{Body::Earth, {162.1L * 3600, kEarthRadius, 0, 0}};
  const Impact moon{Body::Moon, {62.1L * 3600, kMoonRadius, 0, 0}};
  const struct {
    SweepRow row;
    std::string cell;   // after "3,160 km/s, 231,5°: "
    std::string exact;  // after "3,160 km/s, 231,5°: "
    std::vector<std::string> absent;
  } cases[] = {
      {Row(OutcomeClass::SteepReturn, 4590, earth),
       "Mond engster Abstand 4824 km, Einschlag Erde nach 162,1 h, hinter dem Mond, zu steile "
       "Rückkehr",
       "Periselen 3086,6 km, Einschlag Erde nach 162,1 h, hinter dem Mond, zu steile Rückkehr",
       {"Rückkehr = ", "Perigäum"}},
      {Row(OutcomeClass::MoonImpact, 4590, moon),
       "Einschlag Mond nach 62,1 h, hinter dem Mond, Mondeinschlag",
       "Einschlag Mond nach 62,1 h, hinter dem Mond, Mondeinschlag",
       {"Mondmittelpunkt", "Periselen", "Rückkehr = ", "Perigäum"}},
      {Row(OutcomeClass::HighReturn, 7000, std::nullopt),
       "Mond engster Abstand 4824 km, Rückkehr 7000 km, hinter dem Mond, zu hohe Rückkehr",
       "Periselen 3086,6 km, Perigäum 629,0 km, hinter dem Mond, zu hohe Rückkehr",
       {"Einschlag"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CellFigures(c.row, ","), "3,160 km/s, 231,5°: " + c.cell);
    EXPECT_EQ(ExactFigures(c.row, ","), "3,160 km/s, 231,5°: " + c.exact);
    const std::vector<std::string> lines = FlightSummary(c.row, ",");
    for (const std::string& absent : c.absent) {
      EXPECT_TRUE(std::none_of(
          lines.begin(), lines.end(),
          [&](const std::string& line) { return line.find(absent) != std::string::npos; }))
          << absent << " in the summary of " << c.cell;
    }
  }
}

}  // namespace
}  // namespace orvask
