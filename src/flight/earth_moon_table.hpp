#pragma once

#include <cstddef>
#include <span>

namespace orvask {

// The Earth–Moon positions as the build computed them: entry k holds xM, yM, xE and yE of
// EarthMoonPosition(InitConstants(), 16·k) for every step time up to fifteen days, each value as
// the 10 bytes of its extended format, in this order. The memo checks it against live
// evaluation before using it (another maths library or CPU may round differently).
inline constexpr std::size_t kTableValueBytes = 10;
inline constexpr std::size_t kTableEntryBytes = 4 * kTableValueBytes;

std::span<const unsigned char> EarthMoonTableBytes();

}  // namespace orvask
