#include "views/view_geometry.hpp"

#include <cfenv>
#include <cmath>

#include "flight/constants.hpp"
#include "flight/fp_fault.hpp"

namespace orvask {

std::int64_t RoundHalfEven(long double r) {
  // 2^63 is the first value that no longer fits; the negative bound is exact.
  constexpr long double kLimit = 9223372036854775808.0L;
  if (!(r >= -kLimit && r < kLimit)) {
    throw FloatingPointError(FloatingPointError::Kind::Invalid);
  }
  // llrintl rounds in the current rounding mode, which the program leaves at to-nearest-even.
  return std::llrint(r);
}

std::int32_t RoundToPixel(long double r) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(RoundHalfEven(r)));
}

Pixel TransferPoint(long double x, long double y) {
  return {RoundToPixel(x * 10 / kEarthRadius + 100),
          static_cast<std::int32_t>(
              800u - static_cast<std::uint32_t>(RoundToPixel(y * 10 / kEarthRadius + 100)))};
}

Pixel TransferPolar(long double phi, long double rho) {
  return {RoundToPixel(std::cos(phi) * rho + 100), RoundToPixel(700 - std::sin(phi) * rho)};
}

Pixel MoonViewPoint(long double X, long double Y, long double xM, long double yM) {
  return {RoundToPixel((X - xM) * 35 / kEarthRadius + 350),
          RoundToPixel(350 - (Y - yM) * 35 / kEarthRadius)};
}

Pixel EarthViewPoint(long double x, long double y, long double sE) {
  return {RoundToPixel(x * sE / kEarthRadius + 250), RoundToPixel(250 - y * sE / kEarthRadius)};
}

}  // namespace orvask
