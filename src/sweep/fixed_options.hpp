#pragma once

#include <initializer_list>
#include <string>

#include "run/start_parameters.hpp"

// The run options a sweep shares among all its runs, read from their texts once.

namespace orvask {

// The field texts as a run writes them back (with '.'), which name the sweep, and the numbers
// read from them, which every run takes with its own start speed and angle. Both come from one
// reading, so they cannot disagree.
class FixedOptions {
 public:
  FixedOptions();  // the fields' defaults
  // Reads and cleans `texts` (with '.') as a run does; a ConversionError for a text that is no
  // number.
  explicit FixedOptions(ParameterTexts texts);

  const ParameterTexts& texts() const { return texts_; }
  const StartParameters& parameters() const { return parameters_; }

  friend bool operator==(const FixedOptions& a, const FixedOptions& b) {
    return a.texts_ == b.texts_;
  }

 private:
  ParameterTexts texts_;
  StartParameters parameters_;
};

// The fields' defaults with the texts (with '.') of some fields changed.
struct FieldText {
  Field field;
  std::string text;
};
FixedOptions FixedOptionsWith(std::initializer_list<FieldText> changes);

}  // namespace orvask
