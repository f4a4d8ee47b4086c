/*
 * Ties a model's flight to the three view surfaces. Start-up paints the backgrounds, stores the
 * transfer one and sets the Earth-view scale; RunCommand then passes a RunDrawing to
 * RunModelFlight as its observer. The callbacks restore that stored picture and read the scale
 * from the simulation, so the start-up step belongs before the first run.
 */
#include "views/run_command.hpp"

#include "converged/converged_flight.hpp"
#include "geometry/palette.hpp"
#include "run/observer_list.hpp"
#include "views/transfer_background.hpp"
#include "views/vicinity_views.hpp"

namespace orvask {

void DrawStartUpViews(const PhysicalConstants& c, ViewSurfaces& views) {
  DrawTransferBackground(views.transfer, c);
  DrawEarthBackground(views.earth);
  DrawMoonBackground(views.moon);
}

// A std::exception from Store only turns the result false; the scale is set either way.
bool KeepStartUpViews(Simulation& sim, ViewSurfaces& views, ClipboardSink* clipboard) {
  bool clipboardTookIt = true;
  try {
    views.background.Store(views.transfer, clipboard);
  } catch (const std::exception&) {
    clipboardTookIt = false;  // the own copy is kept; runs do not need the clipboard
  }
  sim.earthViewScale = kEarthViewScale;
  return clipboardTookIt;
}

bool PaintStartUpViews(Simulation& sim, ViewSurfaces& views, ClipboardSink* clipboard) {
  DrawStartUpViews(sim.constants, views);
  return KeepStartUpViews(sim, views, clipboard);
}

// The listener goes first, so an exception from it leaves both surfaces as they were.
void RunDrawing::StartStateReady(const Simulation& sim) {
  listener_.StartStateReady(sim);
  DrawMoonBackground(views_.moon);
  views_.background.Restore(views_.transfer);
}

void RunDrawing::RunStarting(const Simulation& sim) {
  DrawEarthBackground(views_.earth);
  DrawEarthDisc(views_.earth, sim.bodies.xE, sim.bodies.yE, sim.earthViewScale);
  views_.earth.SetPenColour(palette::kYellow);  // for the probe marks
  listener_.LogStarted();
}

// Draws with the positions held at the end, without repainting the background, so this call does
// not clear the start outline.
void RunDrawing::RunEnded(const Simulation& sim) {
  DrawEarthDisc(views_.earth, sim.bodies.xE, sim.bodies.yE, sim.earthViewScale);
  DrawEndMarkers(views_.transfer, sim.bodies);
}

std::int32_t RunCommand(Simulation& sim, ViewSurfaces& views, ParameterTexts& texts,
                        std::string_view separator, RunCommandListener& listener, Model model) {
  RunDrawing drawing(views, listener);
  RunModelFlight(model, sim, texts, separator, drawing);
  return sim.counters.steps;
}

std::int32_t RunCommand(Simulation& sim, ViewSurfaces& views, ParameterTexts& texts,
                        std::string_view separator, RunCommandListener& listener, RunObserver& also,
                        Model model) {
  RunDrawing drawing(views, listener);
  // The list holds addresses of this call's local drawing and the caller's observer; both must
  // outlive the flight.
  ObserverList both{&drawing, &also};
  RunModelFlight(model, sim, texts, separator, both);
  return sim.counters.steps;
}

}  // namespace orvask
