#pragma once

#include "run/start_parameters.hpp"

namespace orvask {

// The parameter texts of the default flight, with '.' as separator.
inline ParameterTexts DefaultTexts() {
  ParameterTexts texts;
  ResetFieldTexts(texts, ".");
  texts[Index(Field::Step)] = "16";
  return texts;
}

}  // namespace orvask
