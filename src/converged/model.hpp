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

// The model as a sweep's identity names it: the designed model by its name, which never changes
// its flights; the converged one with the number format it integrates in ("converged-double"),
// so that tables of another arithmetic are never read or merged as this one's.
std::string_view ModelIdentity(Model m);
std::optional<Model> ModelFromIdentity(std::string_view identity);
// The name the converged model's tables had while it integrated in extended arithmetic.
inline constexpr std::string_view kExtendedConvergedIdentity = "converged";

}  // namespace orvask
