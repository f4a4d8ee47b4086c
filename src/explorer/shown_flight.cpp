#include "explorer/shown_flight.hpp"

#include "converged/converged_flight.hpp"
#include "run/simulation.hpp"
#include "views/run_command.hpp"

namespace orvask {

void ShownFlight::Show(const SweepSettings& settings, const StartPoint& start) {
  auto sim = std::make_unique<Simulation>();
  if (memo_)
    sim->memo = memo_;
  views_ = std::make_unique<ViewSurfaces>();
  PaintStartUpViews(*sim, *views_, nullptr);
  StartParameters parameters = settings.fixed.parameters();
  SetStart(parameters, start.speed, start.angle);
  RunCommandListener quiet;
  RunDrawing drawing(*views_, quiet);
  RunModelFlight(settings.model, *sim, parameters, drawing);
}

}  // namespace orvask
