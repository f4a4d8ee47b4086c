#pragma once

#include <optional>
#include <string_view>

namespace orvask {

// How a flight is computed. Designed: the window's step, bit for bit. Converged: the same
// equations of motion integrated to convergence (converged_flight.hpp).
enum class Model { Designed, Converged };

// "designed", "converged".
std::string_view ModelName(Model m);
std::optional<Model> ModelFromName(std::string_view name);

}  // namespace orvask
