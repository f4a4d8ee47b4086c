#include "converged/model.hpp"

namespace orvask {

std::string_view ModelName(Model m) {
  return kModelNames[static_cast<std::size_t>(m)];
}

std::optional<Model> ModelFromName(std::string_view name) {
  for (std::size_t i = 0; i < kModelNames.size(); ++i) {
    if (kModelNames[i] == name)
      return static_cast<Model>(i);
  }
  return std::nullopt;
}

}  // namespace orvask
