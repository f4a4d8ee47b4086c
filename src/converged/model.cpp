#include "converged/model.hpp"

#include <array>

namespace orvask {
namespace {

constexpr std::array<std::string_view, 2> kNames{"designed", "converged"};

}  // namespace

std::string_view ModelName(Model m) {
  return kNames[static_cast<std::size_t>(m)];
}

std::optional<Model> ModelFromName(std::string_view name) {
  for (std::size_t i = 0; i < kNames.size(); ++i) {
    if (kNames[i] == name)
      return static_cast<Model>(i);
  }
  return std::nullopt;
}

}  // namespace orvask
