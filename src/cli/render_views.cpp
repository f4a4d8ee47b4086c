#include "cli/render_views.hpp"

#include <string>
#include <vector>

#include "analysis/encounter_observer.hpp"
#include "analysis/rotating_track.hpp"
#include "cli/atomic_output.hpp"
#include "cli/gui_session.hpp"
#include "cli/picture_encoding.hpp"
#include "replay/replay.hpp"
#include "run/observer_list.hpp"
#include "run/simulation.hpp"
#include "views/rotating_view.hpp"
#include "views/run_command.hpp"
#include "views/view_surfaces.hpp"

namespace orvask::cli {

std::optional<FloatingPointError> RenderViews(const Options& o, int& argc, char** argv) {
  const GuiSession gui(argc, argv);

  Simulation sim;
  ViewSurfaces views;
  PaintStartUpViews(sim, views, nullptr);
  ParameterTexts texts = o.texts;
  RunCommandListener quiet;
  const bool rotating = o.frame == "rotating";
  EncounterObserver encounters;
  RotatingTrack track;
  ObserverPair frame(encounters, track);
  std::optional<FloatingPointError> fault;
  try {
    if (rotating)
      RunCommand(sim, views, texts, ".", quiet, frame);
    else
      RunCommand(sim, views, texts, ".", quiet);
  } catch (const FloatingPointError& e) {
    fault = e;
  }
  if (o.replay && !fault) {
    while (ReplayTick(sim.track, sim.replayIndex, views.transfer, views.moon, ".") ==
           TickResult::Drew) {
    }
  }

  struct Picture {
    const char* name;
    const DrawingSurface& surface;
  };
  std::vector<Picture> pictures = {
      {"transfer", views.transfer}, {"moon", views.moon}, {"earth", views.earth}};
  DrawingSurface rotatingView(kRotatingViewWidth, kRotatingViewHeight);
  if (rotating && !fault) {
    DrawRotatingView(rotatingView, sim.constants, track, encounters.results());
    pictures.push_back({"rotating", rotatingView});
  }
  std::vector<OutputFile> files;
  for (const Picture& p : pictures) {
    const std::string name = std::string(p.name) + "." + o.format;
    files.push_back({name, Encoded(p.surface.image(), o.format, name)});
  }
  WriteAllOrNothing(o.outDir, files);
  return fault;
}

}  // namespace orvask::cli
