// The explorer's texts of a flight.
#include "explorer/cell_texts.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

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
    EXPECT_EQ(FlightSummary(c.row, ","), c.lines) << c.what;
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
