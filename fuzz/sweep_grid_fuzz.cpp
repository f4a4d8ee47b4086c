// The sweep grid's axis parser on any text: it only throws std::invalid_argument, and an axis it
// accepts has 1 to 10^6 values within the range, whose texts read back to the same axis.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "sweep/sweep_grid.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace orvask;
  const std::string text(reinterpret_cast<const char*>(data), size);
  GridAxis axis;
  try {
    axis = ParseGridAxis("--angle", text, 0, 360);
  } catch (const std::invalid_argument&) {
    return 0;
  }
  if (axis.count < 1 || axis.count > kMaxSweepRuns || axis.step <= 0)
    std::abort();
  for (const std::int64_t i : {std::int64_t{0}, axis.count - 1}) {
    const long double v = axis.Value(i);
    if (!(v >= 0 && v <= 360))
      std::abort();
  }
  const GridAxis again = ParseGridAxis("--angle", axis.Spec(), 0, 360);
  if (again.Spec() != axis.Spec() || again.count != axis.count)
    std::abort();
  return 0;
}
