/*
 * Turns the sticky floating-point status flags into exceptions. A caller clears the flags, runs
 * its arithmetic, then takes the fault as a value or has it thrown; since taking also clears, a
 * fault is reported once and does not leak into the next test.
 */
#include "flight/fp_fault.hpp"

#include <cfenv>

namespace orvask {
namespace {

const char* MessageOf(FloatingPointError::Kind kind) {
  switch (kind) {
    case FloatingPointError::Kind::DivisionByZero:
      return "Floating point division by zero";
    case FloatingPointError::Kind::Invalid:
      return "Invalid floating point operation";
    case FloatingPointError::Kind::Overflow:
      return "Floating point overflow";
  }
  return "Floating point error";
}

}  // namespace

FloatingPointError::FloatingPointError(Kind kind)
    : std::runtime_error(MessageOf(kind)), kind_(kind) {}

void ClearFloatingPointFaults() {
  // Testing is cheap, clearing reloads the whole x87 environment: clear only what is raised.
  if (std::fetestexcept(kFaultFlags) != 0)
    std::feclearexcept(kFaultFlags);
}

std::optional<FloatingPointError::Kind> TakeFloatingPointFault() {
  const int raised = std::fetestexcept(kFaultFlags);
  if (raised == 0)
    return std::nullopt;
  // The choice below works on the copy in `raised`, so clearing first loses nothing. With invalid
  // and overflow both up, Invalid is returned.
  ClearFloatingPointFaults();
  if (raised & FE_DIVBYZERO)
    return FloatingPointError::Kind::DivisionByZero;
  if (raised & FE_INVALID)
    return FloatingPointError::Kind::Invalid;
  return FloatingPointError::Kind::Overflow;
}

void ThrowOnFloatingPointFault() {
  if (const auto fault = TakeFloatingPointFault())
    throw FloatingPointError(*fault);
}

}  // namespace orvask
