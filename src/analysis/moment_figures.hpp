#pragma once

#include "analysis/encounter_observer.hpp"
#include "analysis/state_table.hpp"
#include "flight/constants.hpp"

// What a learner reads of one moment of the flight.

namespace orvask {

struct MomentFigures {
  double hours = 0;           // since injection
  double earthDistance = 0;   // km from the Earth's centre
  double moonDistance = 0;    // km from the Moon's centre
  Body nearer = Body::Earth;  // the body whose surface is nearer
  double altitude = 0;        // km above that surface
  double earthSpeed = 0;      // km/s relative to the Earth
  double jacobi = 0;          // km²/s²
  double jacobiChange = 0;    // km²/s², since `jacobiStart`
};

// The figures of the state `row`; the Earth moves on its circle at ω × its position.
MomentFigures FiguresAt(const PhysicalConstants& c, const StateRow& row, double jacobiStart);

}  // namespace orvask
