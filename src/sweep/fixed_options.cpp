/*
 * Builds a sweep's shared options: texts, default or changed, go through one constructor that
 * reads them and then attaches the burns.
 */
#include "sweep/fixed_options.hpp"

#include <utility>

namespace orvask {

FixedOptions::FixedOptions() : FixedOptions(DefaultParameterTexts(".")) {}

FixedOptions::FixedOptions(ParameterTexts texts, Burns burns) : texts_(std::move(texts)) {
  ReadStartParameters(texts_, ".", parameters_);
  parameters_.burns = std::move(burns);
}

FixedOptions FixedOptionsWith(std::initializer_list<FieldText> changes) {
  ParameterTexts texts = DefaultParameterTexts(".");
  // A field listed twice keeps its last text.
  for (const FieldText& c : changes)
    texts[Index(c.field)] = c.text;
  return FixedOptions(std::move(texts));
}

}  // namespace orvask
