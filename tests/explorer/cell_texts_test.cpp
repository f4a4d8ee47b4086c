// The explorer's number texts.
#include "explorer/cell_texts.hpp"

#include <gtest/gtest.h>

namespace orvask {
namespace {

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

TEST(CellTexts, AMomentReadsItsFiguresInTwoLines) {
  MomentFigures f;
  f.hours = 61.04;
  f.earthDistance = 243512.4;
  f.moonDistance = 150123.6;
  f.nearer = Body::Moon;
  f.altitude = 148386.2;
  f.earthSpeed = 1.23456;
  f.jacobi = -1.6543214;
  f.jacobiChange = 2.1449e-10;
  EXPECT_EQ(MomentLines(f, ","),
            (std::vector<std::string>{
                "t = 61,0 h (2,54 Tage) · vom Erdmittelpunkt 243512 km, vom Mondmittelpunkt "
                "150124 km · Höhe 148386 km über dem Mond",
                "Geschwindigkeit gegen die Erde 1,235 km/s · Jacobi-Integral -1,654321 km²/s², "
                "seit dem Start +2,14·10⁻¹⁰"}));
}

}  // namespace
}  // namespace orvask
