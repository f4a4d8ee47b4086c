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

}  // namespace
}  // namespace orvask
