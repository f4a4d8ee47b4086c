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
TEST(FlightFigureLines, ALinePerFigureTheRunHas) {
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
        "Erdabstand im Perigäum ( vom Mittelpunkt ) = 7000 km nach 150,0 h",
        "Periselen ( Höhe über dem Mond ) = 262,6 km, vor dem Mond",
        "Perigäum der Rückkehr ( Höhe ) = 629,0 km nach 150,0 h",
        "Erdabstand am Ende ( Erdradien ) = 2,50", "Anz. Schritte = 54000"}},
      {"fault",
       fault,
       {"Startgeschwindigkeit ( km/s ) = 3,088", "Startwinkel ( Grad ) = 226,0",
        "Ergebnis: Rechnung abgebrochen (Gleitkommafehler)", "Anz. Schritte = 104",
        "Floating point overflow at step 104"}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FlightFigureLines(c.row, ","), c.lines) << c.what;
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
       "Mond engster Abstand 4824 km, Rückkehr: Perigäum 629 km, hinter dem Mond, zu hohe Rückkehr",
       "Periselen 3086,6 km, Perigäum 629,0 km, hinter dem Mond, zu hohe Rückkehr",
       {"Einschlag"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CellFigures(c.row, ","), "3,160 km/s, 231,5°: " + c.cell);
    EXPECT_EQ(ExactFigures(c.row, ","), "3,160 km/s, 231,5°: " + c.exact);
    const std::vector<std::string> lines = FlightFigureLines(c.row, ",");
    for (const std::string& absent : c.absent) {
      EXPECT_TRUE(std::none_of(
          lines.begin(), lines.end(),
          [&](const std::string& line) { return line.find(absent) != std::string::npos; }))
          << absent << " in the summary of " << c.cell;
    }
  }
}

TEST(CellTexts, SmallNumbersReadAsPowersOfTen) {
  struct Case {
    double value;
    const char* text;
  };
  const Case cases[] = {
      {0, "0"},
      {2.1449e-10, "2,14·10⁻¹⁰"},
      {-3.0e-7, "-3,00·10⁻⁷"},
      {9.9996e-4, "1,00·10⁻³"},  // rounded up into the next power
      {0.0123456, "0,0123"},
      {1.5, "1,50"},
      {123.4, "123"},
      {4.2e5, "4,20·10⁵"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(PowerOfTenText(c.value, ","), c.text) << c.value;
}

TEST(CellTexts, AMomentReadsItsFiguresInFourLines) {
  MomentFigures f;
  f.hours = 61.04;
  f.earthDistance = 243512.4;
  f.moonDistance = 150123.6;
  f.nearer = Body::Moon;
  f.altitude = 148386.2;
  f.earthSpeed = 1.23456;
  f.jacobi = -1.6543214;
  f.jacobiChange = 2.1449e-10;
  EXPECT_EQ(
      MomentLines(f, ","),
      (std::vector<std::string>{"t = 61,0 h (2,54 Tage) · Höhe 148386 km über dem Mond",
                                "vom Erdmittelpunkt 243512 km · vom Mondmittelpunkt 150124 km",
                                "Geschwindigkeit gegen die Erde 1,235 km/s",
                                "Jacobi-Integral -1,654321 km²/s², seit dem Start +2,14·10⁻¹⁰"}));
}

// The search's failure names in German how far its best flight missed, or that there was none.
TEST(CellTexts, TheSearchSaysWhatItMissed) {
  SweepRow best;
  best.point = Point();
  best.outcome = OutcomeClass::HighReturn;
  best.encounters.moonClosest = Encounter{80 * 3600.0L, 1737.4L + 378.7L, 0, 0};
  best.encounters.earthReturn = Encounter{150 * 3600.0L, 6371 + 528.4L, 0, 0};
  EXPECT_EQ(FinderFailureText(best, 150, 40, ","),
            "Periselen 228,7 km und Perigäum 488,4 km vom Ziel entfernt");
  SweepRow none;
  none.point = Point();
  none.outcome = OutcomeClass::NoLunarPass;
  EXPECT_EQ(FinderFailureText(none, 150, 40, ","),
            "kein Flug um die Auswahl herum kommt am Mond vorbei zurück; andere Startwerte wählen");
}

}  // namespace
}  // namespace orvask
