#pragma once

#include <cstdint>

// The colours of the three views.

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
inline constexpr Colour kOrange = 0xFF9020;
inline constexpr Colour kCyan = 0x30E0FF;  // a second flight drawn over the first
}  // namespace palette

}  // namespace orvask
