#pragma once

#include <cmath>
#include <cstdint>

#include "flight/constants.hpp"

// Pixel mappings of the three views. Free of Qt, so that the run loop can store pixel
// coordinates without linking the drawing code.

namespace orvask {

inline constexpr int kTransferViewSize = 800;
inline constexpr int kMoonViewSize = 700;
inline constexpr int kEarthViewSize = 500;
inline constexpr long double kEarthViewScale = 62.5L;  // px per Earth radius

struct Pixel {
  std::int32_t x = 0;
  std::int32_t y = 0;
  friend bool operator==(const Pixel&, const Pixel&) = default;
};

// Throws FloatingPointError (invalid operation): r cannot be rounded to 64 bits.
[[noreturn]] void ThrowNotRoundable();

// Nearest integer, halves to the even neighbour (62.5 → 62, 63.5 → 64, −0.5 → 0). Throws
// FloatingPointError (invalid operation) for NaN and for values outside the 64-bit range.
// Inline with the mappings below: the run loop maps three points per step.
inline std::int64_t RoundHalfEven(long double r) {
  // 2^63 is the first value that no longer fits; the negative bound is exact.
  constexpr long double kLimit = 9223372036854775808.0L;
  if (!(r >= -kLimit && r < kLimit))
    ThrowNotRoundable();
  // llrint rounds in the current rounding mode, which the program leaves at to-nearest-even.
  return std::llrint(r);
}

// RoundHalfEven cut to its low 32 bits, as every pixel coordinate is.
inline std::int32_t RoundToPixel(long double r) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(RoundHalfEven(r)));
}

// A pixel coordinate decided cheaply and exactly: `estimate` is the coordinate's expression with
// the division by the Earth radius replaced by a multiplication with the rounded quotient. For
// |estimate| < 2^31 it differs from the exact expression by less than 2^-30 (the quotient and
// the three or four extended roundings, each at most 2^-64 relative), so when it is farther
// than 2^-28 from a rounding tie both round to the same integer; otherwise `exact()` decides.
template <typename Exact>
std::int32_t DecidedPixel(long double estimate, Exact exact) {
  constexpr long double kTrusted = 2147483648.0L;  // 2^31
  constexpr long double kTieBand = 0x1p-28L;
  if (std::fabs(estimate) < kTrusted) {  // false for NaN
    const std::int64_t nearest = std::llrint(estimate);
    if (std::fabs(estimate - static_cast<long double>(nearest)) < 0.5L - kTieBand)
      return static_cast<std::int32_t>(static_cast<std::uint32_t>(nearest));
  }
  return exact();
}

// The views' scales as factors: px per km.
inline constexpr long double kTransferScale = 10 / kEarthRadius;
inline constexpr long double kMoonViewScale = 35 / kEarthRadius;

// Transfer view, x·10/R + 100 rounded: x of a point, and the unflipped y.
inline std::int32_t TransferCoordinateExact(long double x) {
  return RoundToPixel(x * 10 / kEarthRadius + 100);
}
inline std::int32_t TransferCoordinate(long double x) {
  return DecidedPixel(x * kTransferScale + 100, [x] { return TransferCoordinateExact(x); });
}

// Moon view, d = X − xM or Y − yM: d·35/R + 350 and 350 − d·35/R rounded.
inline std::int32_t MoonViewXExact(long double d) {
  return RoundToPixel(d * 35 / kEarthRadius + 350);
}
inline std::int32_t MoonViewX(long double d) {
  return DecidedPixel(d * kMoonViewScale + 350, [d] { return MoonViewXExact(d); });
}
inline std::int32_t MoonViewYExact(long double d) {
  return RoundToPixel(350 - d * 35 / kEarthRadius);
}
inline std::int32_t MoonViewY(long double d) {
  return DecidedPixel(350 - d * kMoonViewScale, [d] { return MoonViewYExact(d); });
}

// Transfer view, a point in km (probe, track, final marks).
inline Pixel TransferPoint(long double x, long double y) {
  return {TransferCoordinate(x),
          static_cast<std::int32_t>(800u - static_cast<std::uint32_t>(TransferCoordinate(y)))};
}

// Transfer view, polar form used by the background: angle phi (rad), radius rho (px).
inline Pixel TransferPolar(long double phi, long double rho) {
  return {RoundToPixel(std::cos(phi) * rho + 100), RoundToPixel(700 - std::sin(phi) * rho)};
}

// Moon view: probe position (X, Y) relative to the Moon at (xM, yM).
inline Pixel MoonViewPoint(long double X, long double Y, long double xM, long double yM) {
  return {MoonViewX(X - xM), MoonViewY(Y - yM)};
}

// Earth view at scale sE (px per Earth radius), a point in km.
inline Pixel EarthViewPoint(long double x, long double y, long double sE) {
  return {RoundToPixel(x * sE / kEarthRadius + 250), RoundToPixel(250 - y * sE / kEarthRadius)};
}

}  // namespace orvask
