/*
 * Keeps the throw out of the inlined rounding code.
 */
#include "geometry/view_geometry.hpp"

#include "flight/fp_fault.hpp"

namespace orvask {

void ThrowNotRoundable() {
  throw FloatingPointError(FloatingPointError::Kind::Invalid);
}

}  // namespace orvask
