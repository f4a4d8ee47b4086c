#include "views/run_command.hpp"

#include "run/run_flight.hpp"
#include "views/track_plotting.hpp"
#include "views/transfer_background.hpp"
#include "views/vicinity_views.hpp"

namespace orvask {

bool PaintStartUpViews(Simulation& sim, ViewSurfaces& views, ClipboardSink* clipboard) {
  DrawTransferBackground(views.transfer, sim.constants);
  bool clipboardTookIt = true;
  try {
    views.background.Store(views.transfer, clipboard);
  } catch (const std::exception&) {
    clipboardTookIt = false;  // the own copy is kept; runs do not need the clipboard
  }
  sim.earthViewScale = kEarthViewScale;
  DrawEarthBackground(views.earth);
  DrawMoonBackground(views.moon);
  return clipboardTookIt;
}

std::int32_t RunCommand(Simulation& sim, ViewSurfaces& views, ParameterTexts& texts,
                        std::string_view separator, RunCommandListener& listener) {
  ReadParametersAndStartState(sim, texts, separator);
  listener.StartStateReady(sim);
  DrawMoonBackground(views.moon);
  views.background.Restore(views.transfer);
  ResetRun(sim);
  DrawEarthBackground(views.earth);
  DrawEarthDisc(views.earth, sim.bodies.xE, sim.bodies.yE, sim.earthViewScale);
  views.earth.SetPenColour(palette::kYellow);
  listener.LogStarted();
  TrackPlotting plotting(views);
  RunLoop(sim, plotting);
  sim.track.ReplayIndex = 0;
  DrawEarthDisc(views.earth, sim.bodies.xE, sim.bodies.yE, sim.earthViewScale);
  DrawEndMarkers(views.transfer, sim.bodies);
  return sim.counters.steps;
}

}  // namespace orvask
