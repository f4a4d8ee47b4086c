#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace orvask {

// How a flight is computed. Designed: the window's step, bit for bit. Converged: the same
// equations of motion integrated to convergence (converged_flight.hpp).
enum class Model { Designed, Converged };

// Every model's name, in the order of the enumeration.
inline constexpr std::array<std::string_view, 2> kModelNames{"designed", "converged"};

// "designed", "converged".
std::string_view ModelName(Model m);
std::optional<Model> ModelFromName(std::string_view name);

}  // namespace orvask
