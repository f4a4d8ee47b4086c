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
  // number. Every run makes `burns`.
  explicit FixedOptions(ParameterTexts texts, Burns burns = {});

  const ParameterTexts& texts() const { return texts_; }
  const StartParameters& parameters() const { return parameters_; }

  const Burns& burns() const { return parameters_.burns; }

  friend bool operator==(const FixedOptions& a, const FixedOptions& b) {
    return a.texts_ == b.texts_ && a.burns() == b.burns();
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
