#include "sweep/flight_sensitivity.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "flight/constants.hpp"
#include "sweep/free_return_targeter.hpp"
#include "sweep/sweep_runner.hpp"

namespace orvask {
namespace {

const std::shared_ptr<EarthMoonMemo>& Memo() {
  static const std::shared_ptr<EarthMoonMemo> memo = FilledMemo();
  return memo;
}

// A converged free return with a burn before the Moon and a braking after it, so that Φ runs
// through both velocity changes.
SweepSettings Settings(const Burns& burns) {
  SweepSettings s;
  s.fixed = FixedOptions(
      FixedOptionsWith({{Field::Flugdauer, "10"}, {Field::Brems, "0.98"}, {Field::BremsLOI, "100"}})
          .texts(),
      burns);
  s.model = Model::Converged;
  return s;
}
const StartPoint kStart{3.1727838372L, 227.3771998368L};
const Burn kBurn{72000, -0.01L, 0.02L};

// The distances of the closest Moon approach and of the return's perigee (km).
std::array<long double, 2> Distances(const SweepSettings& settings, const StartPoint& start) {
  Simulation sim;
  sim.memo = Memo();
  const SweepRow row = RunStartPoint(sim, settings, start);
  return {row.encounters.moonClosest->distance, row.encounters.earthReturn->distance};
}

// The variational equations' derivatives are those of the figures by central differences.
TEST(FlightSensitivity, DerivativesAreTheFiguresOwn) {
  const struct {
    const char* what;
    bool burn;  // by the burn's components, else by the start values
    long double h0, h1;
  } cases[] = {{"start speed and angle", false, 1e-6L, 1e-4L},
               {"the burn's prograde and normal", true, 1e-6L, 1e-6L}};
  for (const auto& c : cases) {
    Simulation sim;
    sim.memo = Memo();
    const SweepSettings settings = Settings({kBurn});
    const Sensitivities s =
        RunSensitivities(sim, settings, kStart, c.burn ? std::optional(kBurn.t) : std::nullopt);
    ASSERT_TRUE(s.derivatives.perilune && s.derivatives.perigee) << c.what;
    for (std::size_t k = 0; k < 2; ++k) {
      const long double h = k == 0 ? c.h0 : c.h1;
      std::array<long double, 2> plus{}, minus{};
      if (c.burn) {
        Burn up = kBurn, down = kBurn;
        (k == 0 ? up.prograde : up.normal) += h;
        (k == 0 ? down.prograde : down.normal) -= h;
        plus = Distances(Settings({up}), kStart);
        minus = Distances(Settings({down}), kStart);
      } else {
        StartPoint up = kStart, down = kStart;
        (k == 0 ? up.speed : up.angle) += h;
        (k == 0 ? down.speed : down.angle) -= h;
        plus = Distances(settings, up);
        minus = Distances(settings, down);
      }
      const long double perilune = (plus[0] - minus[0]) / (2 * h);
      const long double perigee = (plus[1] - minus[1]) / (2 * h);
      const long double fromPhi[2] = {(*s.derivatives.perilune)[k], (*s.derivatives.perigee)[k]};
      EXPECT_NEAR(static_cast<double>(fromPhi[0] / perilune), 1, 1e-3)
          << c.what << " " << k << ": " << static_cast<double>(fromPhi[0]) << " against "
          << static_cast<double>(perilune);
      EXPECT_NEAR(static_cast<double>(fromPhi[1] / perigee), 1, 1e-3)
          << c.what << " " << k << ": " << static_cast<double>(fromPhi[1]) << " against "
          << static_cast<double>(perigee);
    }
    // The flight itself is the converged model's, within far less than the targets' metre.
    const std::array<long double, 2> plain = Distances(settings, kStart);
    EXPECT_NEAR(static_cast<double>(s.row.encounters.earthReturn->distance),
                static_cast<double>(plain[1]), 1e-4);
  }
}

}  // namespace
}  // namespace orvask
