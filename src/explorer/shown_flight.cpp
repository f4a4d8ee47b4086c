#include "explorer/shown_flight.hpp"

#include "converged/converged_flight.hpp"
#include "flight/fp_fault.hpp"
#include "run/observer_list.hpp"
#include "run/simulation.hpp"
#include "views/run_command.hpp"

namespace orvask {

void ShownFlight::Show(const SweepSettings& settings, const StartPoint& start) {
  auto sim = std::make_unique<Simulation>();
  if (memo_)
    sim->memo = memo_;
  constants_ = sim->constants;
  views_ = std::make_unique<ViewSurfaces>();
  rows_ = StateRows();
  PaintStartUpViews(*sim, *views_, nullptr);
  StartParameters parameters = settings.fixed.parameters();
  SetStart(parameters, start.speed, start.angle);
  RunCommandListener quiet;
  RunDrawing drawing(*views_, quiet);
  ObserverList all{&drawing, &rows_};
  RunModelFlight(settings.model, *sim, parameters, all);
}

MomentFigures ShownFlight::FiguresAt(std::size_t k) const {
  const std::vector<StateRow>& rows = rows_.rows();
  return orvask::FiguresAt(constants_, rows.at(k), rows.front().jacobi);
}

std::optional<MomentPixels> ShownFlight::PixelsAt(std::size_t k) const {
  const StateRow& r = rows_.rows().at(k);
  try {
    return MomentPixels{TransferPoint(r.probe.X, r.probe.Y),
                        TransferPoint(r.bodies.xM, r.bodies.yM),
                        MoonViewPoint(r.probe.X, r.probe.Y, r.bodies.xM, r.bodies.yM)};
  } catch (const FloatingPointError&) {
    return std::nullopt;  // far beyond every view
  }
}

}  // namespace orvask
