#include "analysis/pass_figures.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "flight/constants.hpp"

namespace orvask {
namespace {

EncounterResults Return(long double perigeeKm, bool atEnd) {
  EncounterResults r;
  r.moonClosest = Encounter{3600, 1887.4L, 0, 0};
  r.farSideCrossing = true;
  r.earthReturn = Encounter{7200, perigeeKm, 0, 0};
  r.earthReturnAtEnd = atEnd;
  // 11 km/s at 6493 km from the centre, descending 6° below the horizon.
  const long double gamma = -6 * kDegToRad;
  r.entry = RelativeState{7100, 6493, 0, 11 * std::sin(gamma), 11 * std::cos(gamma)};
  return r;
}

TEST(PassFigures, AltitudesAndTheEntryOfAReturn) {
  const PassFigures f = FiguresOf(Return(6411, false));
  ASSERT_TRUE(f.perilune && f.perigee && f.entry);
  EXPECT_NEAR(f.perilune->km, 150, 1e-9);
  EXPECT_EQ(f.perilune->t, 3600);
  EXPECT_TRUE(f.lunarPass);
  EXPECT_EQ(f.side, MoonSide::Far);
  EXPECT_NEAR(f.perigee->km, 40, 1e-9);
  EXPECT_NEAR(f.entry->speed, 11, 1e-12);
  EXPECT_NEAR(f.entry->flightPathAngle, -6, 1e-12);
  EXPECT_EQ(f.entry->t, 7100);
}

TEST(PassFigures, WhatAFlightDoesNotHave) {
  // No entry above the interface, none at a mere end of the flight.
  EXPECT_FALSE(FiguresOf(Return(6371 + 122, false)).entry);
  EXPECT_TRUE(FiguresOf(Return(6371 + 121.9L, false)).entry);
  const PassFigures end = FiguresOf(Return(6411, true));
  EXPECT_FALSE(end.perigee);
  EXPECT_FALSE(end.entry);
  // Outside the sphere of influence there is no lunar pass and no side.
  EncounterResults far = Return(6411, false);
  far.moonClosest->distance = kMoonSphereOfInfluence;
  const PassFigures f = FiguresOf(far);
  EXPECT_FALSE(f.lunarPass);
  EXPECT_FALSE(f.side);
  far.moonClosest->distance = 60000;
  far.farSideCrossing = false;
  EXPECT_EQ(FiguresOf(far).side, MoonSide::Near);
}

// No perilune or perigee below the body's surface or at or after the first impact: the flight
// ended there. The entry of a return into the Earth is kept; figures before an impact are too.
TEST(PassFigures, NothingAfterAnImpact) {
  const auto impact = [](Body body, long double t) { return Impact{body, Encounter{t, 0, 0, 0}}; };
  const struct {
    const char* what;
    EncounterResults r;
    bool perilune;
    bool perigee;
  } cases[] = {
      {"into the Earth before the return's minimum",
       [&] {
         EncounterResults r = Return(6371 - 500, false);
         r.impact = impact(Body::Earth, 7150);
         return r;
       }(),
       true, false},
      {"into the Moon, out again and back",
       [&] {
         EncounterResults r = Return(6411, false);
         r.moonClosest->distance = 1000;
         r.impact = impact(Body::Moon, 3500);
         return r;
       }(),
       false, false},
      {"into the Earth before the closest Moon approach",
       [&] {
         EncounterResults r = Return(6411, false);
         r.impact = impact(Body::Earth, 3600);  // at the same time is after it
         return r;
       }(),
       false, false},
      {"into the Earth after the return's minimum",
       [&] {
         EncounterResults r = Return(6411, false);
         r.impact = impact(Body::Earth, 7201);
         return r;
       }(),
       true, true},
      {"below both surfaces without an impact",
       [&] {
         EncounterResults r = Return(6371 - 1, false);
         r.moonClosest->distance = kMoonRadius - 0.001L;
         return r;
       }(),
       false, false},
      {"on both surfaces",
       [&] {
         EncounterResults r = Return(6371, false);
         r.moonClosest->distance = kMoonRadius;
         return r;
       }(),
       true, true},
  };
  for (const auto& c : cases) {
    const PassFigures f = FiguresOf(c.r);
    EXPECT_EQ(f.perilune.has_value(), c.perilune) << c.what;
    EXPECT_EQ(f.perigee.has_value(), c.perigee) << c.what;
    // The pass itself and the entry at 122 km stay what the track did before.
    EXPECT_TRUE(f.lunarPass) << c.what;
    EXPECT_EQ(f.side, MoonSide::Far) << c.what;
    EXPECT_EQ(f.entry.has_value(), c.r.earthReturn->distance < 6371 + 122) << c.what;
  }
}

}  // namespace
}  // namespace orvask
