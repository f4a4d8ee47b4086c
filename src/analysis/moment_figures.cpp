/*
 * Boils one tabulated state down to the figures of a moment. Distances and speed are formed in
 * long double and narrowed only as results, while the two heights are compared in double.
 */
#include "analysis/moment_figures.hpp"

#include <cmath>

#include "analysis/relative_motion.hpp"

namespace orvask {

MomentFigures FiguresAt(const PhysicalConstants& c, const StateRow& row, double jacobiStart) {
  constexpr long double kSecondsPerHour = 3600;
  const ProbeState& p = row.probe;
  const EarthMoonState& b = row.bodies;
  MomentFigures f;
  f.hours = static_cast<double>(row.t / kSecondsPerHour);
  f.earthDistance = static_cast<double>(std::hypot(p.X - b.xE, p.Y - b.yE));
  f.moonDistance = static_cast<double>(std::hypot(p.X - b.xM, p.Y - b.yM));
  const double aboveEarth = f.earthDistance - static_cast<double>(kEarthRadius);
  const double aboveMoon = f.moonDistance - static_cast<double>(kMoonRadius);
  // Heights above the surfaces are compared, not centre distances, as the radii differ; a tie goes
  // to the Earth.
  f.nearer = aboveMoon < aboveEarth ? Body::Moon : Body::Earth;
  f.altitude = f.nearer == Body::Moon ? aboveMoon : aboveEarth;
  // The Earth's own motion follows from its position and ω, so both are passed.
  const PlaneVelocity<long double> v = VelocityRelativeTo(p.VX, p.VY, b.xE, b.yE, c.omega);
  f.earthSpeed = static_cast<double>(std::hypot(v.vx, v.vy));
  f.jacobi = row.jacobi;
  f.jacobiChange = row.jacobi - jacobiStart;
  return f;
}

}  // namespace orvask
