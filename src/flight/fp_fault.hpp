#pragma once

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

void ClearFloatingPointFaults();
// The first raised flag in the order division by zero, invalid operation, overflow, if any;
// the flags are cleared.
std::optional<FloatingPointError::Kind> TakeFloatingPointFault();
// Throws FloatingPointError for TakeFloatingPointFault's flag.
void ThrowOnFloatingPointFault();

}  // namespace orvask
