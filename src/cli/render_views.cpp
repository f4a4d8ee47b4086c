#include "cli/render_views.hpp"

#include <string>
#include <vector>

#include "cli/atomic_output.hpp"
#include "cli/gui_session.hpp"
#include "replay/replay.hpp"
#include "run/simulation.hpp"
#include "views/run_command.hpp"
#include "views/view_surfaces.hpp"

namespace orvask::cli {

std::optional<FloatingPointError> RenderViews(const Options& o, int argc, char** argv) {
  const GuiSession gui(argc, argv);

  Simulation sim;
  ViewSurfaces views;
  PaintStartUpViews(sim, views, nullptr);
  ParameterTexts texts = o.texts;
  RunCommandListener quiet;
  std::optional<FloatingPointError> fault;
  try {
    RunCommand(sim, views, texts, ".", quiet);
  } catch (const FloatingPointError& e) {
    fault = e;
  }
  if (o.replay && !fault) {
    while (ReplayTick(sim.track, sim.replayIndex, views.transfer, views.moon, ".") ==
           TickResult::Drew) {
    }
  }

  const struct {
    const char* name;
    const DrawingSurface& surface;
  } pictures[] = {{"transfer", views.transfer}, {"moon", views.moon}, {"earth", views.earth}};
  std::vector<OutputFile> files;
  for (const auto& p : pictures) {
    const std::string name = std::string(p.name) + "." + o.format;
    files.push_back({name, Encoded(p.surface.image(), o.format, name)});
  }
  WriteAllOrNothing(o.outDir, files);
  return fault;
}

}  // namespace orvask::cli
