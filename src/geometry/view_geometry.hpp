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

// Transfer view, a point in km (probe, track, final marks).
inline Pixel TransferPoint(long double x, long double y) {
  return {RoundToPixel(x * 10 / kEarthRadius + 100),
          static_cast<std::int32_t>(
              800u - static_cast<std::uint32_t>(RoundToPixel(y * 10 / kEarthRadius + 100)))};
}

// Transfer view, polar form used by the background: angle phi (rad), radius rho (px).
inline Pixel TransferPolar(long double phi, long double rho) {
  return {RoundToPixel(std::cos(phi) * rho + 100), RoundToPixel(700 - std::sin(phi) * rho)};
}

// Moon view: probe position (X, Y) relative to the Moon at (xM, yM).
inline Pixel MoonViewPoint(long double X, long double Y, long double xM, long double yM) {
  return {RoundToPixel((X - xM) * 35 / kEarthRadius + 350),
          RoundToPixel(350 - (Y - yM) * 35 / kEarthRadius)};
}

// Earth view at scale sE (px per Earth radius), a point in km.
inline Pixel EarthViewPoint(long double x, long double y, long double sE) {
  return {RoundToPixel(x * sE / kEarthRadius + 250), RoundToPixel(250 - y * sE / kEarthRadius)};
}

}  // namespace orvask
