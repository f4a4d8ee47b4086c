#pragma once

#include <cfenv>
#include <cstdint>
#include <optional>
#include <stdexcept>

namespace orvask {

// A floating-point fault (division by zero, invalid operation, overflow) in the model's
// arithmetic. The faults are not trapped; the flags are cleared before and tested after
// each step, and a raised flag becomes this exception.
class FloatingPointError : public std::runtime_error {
 public:
  enum class Kind { DivisionByZero, Invalid, Overflow };
  explicit FloatingPointError(Kind kind);
  Kind kind() const { return kind_; }

 private:
  Kind kind_;
};

// The flags that make a fault: division by zero, invalid operation, overflow.
inline constexpr int kFaultFlags = FE_DIVBYZERO | FE_INVALID | FE_OVERFLOW;

// Whether a fault flag is raised in the x87 unit. All extended arithmetic runs there, so after
// a step of the model this is the whole test: inline, and without reading the SSE unit's flags
// as TakeFloatingPointFault does (only other code raises those). `result` is a value of the
// tested arithmetic, so that the test cannot be moved before it is computed.
inline bool ExtendedFaultRaised(long double result) {
#if defined(__x86_64__) || defined(__i386__)
  // The status word has the exception flags at the same bits as <cfenv>.
  static_assert(kFaultFlags == 0x0d);
  std::uint16_t status = 0;
  asm volatile("fnstsw %0" : "=am"(status) : "f"(result) : "memory");
  return (status & kFaultFlags) != 0;
#else
  (void)result;
  return std::fetestexcept(kFaultFlags) != 0;
#endif
}

// Makes `value` computed here, before the flag test that follows. A value the compiler keeps in
// registers may otherwise be computed after a call that reads the flags (or not at all when it
// is not used), with inlining across files all the more: its faults would be missed.
inline void SettleBeforeFlagTest(const long double& value) {
#if defined(__GNUC__)
  asm volatile("" : : "f"(value) : "memory");
#else
  (void)value;
#endif
}

void ClearFloatingPointFaults();
// The first raised flag in the order division by zero, invalid operation, overflow, if any;
// the flags are cleared.
std::optional<FloatingPointError::Kind> TakeFloatingPointFault();
// Throws FloatingPointError for TakeFloatingPointFault's flag.
void ThrowOnFloatingPointFault();

}  // namespace orvask
