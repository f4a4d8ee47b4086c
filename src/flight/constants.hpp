#pragma once

// Physical constants of the planar Earth–Moon model and the quantities derived from them.

namespace orvask {

// π cut off after 64 mantissa bits (mantissa C90FDAA22168C234, binary exponent 1): one unit
// in the last place below the nearest extended value. The model's angles are built on it.
inline constexpr long double kPi = 0xC90FDAA22168C234p-62L;

inline constexpr long double kEarthRadius = 6371.0L;          // km, unit of all view scales
inline constexpr long double kMoonRadius = 1737.4L;           // km, mean radius
inline constexpr long double kEarthMoonDistance = 384400.0L;  // km, fixed centre distance
inline constexpr long double kEarthGm = 398600.44L;           // km³/s²
inline constexpr long double kMoonGm = 4902.80007L;           // km³/s²
inline constexpr long double kMassRatio = 81.3005691L;        // Earth mass / Moon mass
inline constexpr long double kSiderealMonth = 27.321582L;     // days
inline constexpr long double kParkingAltitude = 180.0L;       // km above the Earth's surface

inline constexpr long double kDegToRad = 0.017453292519943295769L;
inline constexpr long double kRadToDeg = 57.295779513082320877L;

constexpr long double DegToRad(long double degrees) {
  return degrees * kDegToRad;
}
constexpr long double RadToDeg(long double radians) {
  return radians * kRadToDeg;
}

struct PhysicalConstants {
  long double omega = 0;          // rad/s, angular speed of the Earth–Moon line
  long double circularSpeed = 0;  // km/s, speed on the parking orbit
  long double moonDistance = 0;   // km, Moon from the barycentre
  long double earthDistance = 0;  // km, Earth from the barycentre
  long double equilibrium = 0;    // Earth radii from the Earth's centre where both pulls balance
};

// Computes the derived quantities in the order ω, v_c, d_M and d_E, r_eq.
PhysicalConstants InitConstants();

}  // namespace orvask
