/*
 * Maps models to names and identities and back, with the enumeration's value as the index into
 * both tables.
 */
#include "converged/model.hpp"

namespace orvask {
namespace {

constexpr std::array<std::string_view, 2> kIdentities{"designed", "converged-double"};

std::optional<Model> Find(const std::array<std::string_view, 2>& names, std::string_view name) {
  // Only an exact match counts: "converged" is a name but no identity, so ModelFromIdentity gives
  // nullopt for it.
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (names[i] == name)
      return static_cast<Model>(i);
  }
  return std::nullopt;
}

}  // namespace

std::string_view ModelName(Model m) {
  return kModelNames[static_cast<std::size_t>(m)];
}

std::optional<Model> ModelFromName(std::string_view name) {
  return Find(kModelNames, name);
}

std::string_view ModelIdentity(Model m) {
  return kIdentities[static_cast<std::size_t>(m)];
}

std::optional<Model> ModelFromIdentity(std::string_view identity) {
  return Find(kIdentities, identity);
}

}  // namespace orvask
