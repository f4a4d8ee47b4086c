#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>

#include "sweep/sweep_grid.hpp"
#include "sweep/sweep_outcome.hpp"

// The derivatives of a flight's targeted figures by what the targeters vary, from the converged
// model's variational equations.

namespace orvask {

// d/du of the distance of the closest Moon approach and of the return's perigee from the body's
// centre (km per unit of u), where the flight has them. At a closest approach the distance does
// not change with its time, so the derivative is the state's, projected on the direction from
// the body.
struct FigureDerivatives {
  std::optional<std::array<long double, 2>> perilune;
  std::optional<std::array<long double, 2>> perigee;
};

struct Sensitivities {
  SweepRow row;  // the flight, as RunSweepPoint gives it
  FigureDerivatives derivatives;
};

// The flight of `start` with the settings' burns in the converged model, and the derivatives of
// its figures: by the start speed (per km/s) and angle (per degree) without `burnAt`; with it,
// by the prograde and normal components (per km/s) of the settings' burn at that step time.
using SensitivityRunner =
    std::function<Sensitivities(Simulation& sim, const SweepSettings& settings,
                                const StartPoint& start, std::optional<std::int32_t> burnAt)>;
Sensitivities RunSensitivities(Simulation& sim, const SweepSettings& settings,
                               const StartPoint& start, std::optional<std::int32_t> burnAt);

}  // namespace orvask
