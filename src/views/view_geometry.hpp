#pragma once

#include <cstdint>

// Pixel mappings of the three views and their colour palette. Free of Qt, so that the run
// loop can store pixel coordinates without linking the drawing code.

namespace orvask {

// A colour as 0xRRGGBB.
using Colour = std::uint32_t;

namespace palette {
inline constexpr Colour kNavy = 0x000040;
inline constexpr Colour kLavender = 0xD0D0FF;
inline constexpr Colour kOffWhite = 0xF0F0F0;
inline constexpr Colour kOlive = 0xB0B000;
inline constexpr Colour kGrey = 0xA0A0A0;
inline constexpr Colour kGreen = 0x00F000;
inline constexpr Colour kLime = 0x00FF00;
inline constexpr Colour kPaleBlue = 0xB0B0FF;
inline constexpr Colour kLightBlue = 0xC0C0FF;
inline constexpr Colour kYellow = 0xF0F000;
inline constexpr Colour kTrackGreen = 0x40F040;
inline constexpr Colour kBlueOutline = 0x9090F0;
inline constexpr Colour kBlue = 0x5050F0;
inline constexpr Colour kLightGrey = 0xD0D0D0;
inline constexpr Colour kMidGrey = 0x808080;
inline constexpr Colour kBrightYellow = 0xFFFF00;
inline constexpr Colour kWhite = 0xFFFFFF;
inline constexpr Colour kRed = 0xFF0000;
inline constexpr Colour kBlack = 0x000000;
}  // namespace palette

inline constexpr int kTransferViewSize = 800;
inline constexpr int kMoonViewSize = 700;
inline constexpr int kEarthViewSize = 500;
inline constexpr long double kEarthViewScale = 62.5L;  // px per Earth radius

struct Pixel {
  std::int32_t x = 0;
  std::int32_t y = 0;
  friend bool operator==(const Pixel&, const Pixel&) = default;
};

// Nearest integer, halves to the even neighbour (62.5 → 62, 63.5 → 64, −0.5 → 0). Throws
// FloatingPointError (invalid operation) for NaN and for values outside the 64-bit range.
std::int64_t RoundHalfEven(long double r);

// RoundHalfEven cut to its low 32 bits, as every pixel coordinate is.
std::int32_t RoundToPixel(long double r);

// Transfer view, a point in km (probe, track, final marks).
Pixel TransferPoint(long double x, long double y);
// Transfer view, polar form used by the background: angle phi (rad), radius rho (px).
Pixel TransferPolar(long double phi, long double rho);
// Moon view: probe position (X, Y) relative to the Moon at (xM, yM).
Pixel MoonViewPoint(long double X, long double Y, long double xM, long double yM);
// Earth view at scale sE (px per Earth radius), a point in km.
Pixel EarthViewPoint(long double x, long double y, long double sE);

}  // namespace orvask
