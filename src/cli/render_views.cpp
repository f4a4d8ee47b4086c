/*
 * Flies one flight without a window and writes its views as picture files. The run draws into the
 * surfaces, a replay may draw on, and the rotating and two-model pictures are added when asked
 * for. A floating-point fault does not end the work: the three basic views are still written as
 * they stand, and the fault is returned to the caller.
 */
#include "cli/render_views.hpp"

#include <QImage>
#include <string>
#include <vector>

#include "cli/atomic_output.hpp"
#include "cli/gui_session.hpp"
#include "cli/picture_encoding.hpp"
#include "converged/converged_flight.hpp"
#include "replay/replay.hpp"
#include "run/observer_list.hpp"
#include "run/simulation.hpp"
#include "views/rotating_pictures.hpp"
#include "views/rotating_view.hpp"
#include "views/run_command.hpp"
#include "views/view_surfaces.hpp"

namespace orvask::cli {

std::optional<FloatingPointError> RenderViews(const Options& o, int& argc, char** argv) {
  // Declared first and so destroyed last: the application has to outlive the surfaces and images
  // below.
  const GuiSession gui(argc, argv);

  Simulation sim;
  ViewSurfaces views;
  PaintStartUpViews(sim, views, nullptr);
  sim.parameters.burns = o.burns;  // the texts hold all else
  ParameterTexts texts = o.texts;
  RunCommandListener quiet;
  const bool rotating = o.frame == "rotating" || o.frame == "models";
  RotatingFrameObservers frame;
  std::optional<FloatingPointError> fault;
  try {
    if (rotating)
      RunCommand(sim, views, texts, ".", quiet, frame.all, o.model);
    else
      RunCommand(sim, views, texts, ".", quiet, o.model);
  } catch (const FloatingPointError& e) {
    fault = e;
  }
  // Replays to the end at once, tick after tick, until one reports something other than Drew.
  if (o.replay && !fault) {
    while (ReplayTick(sim.track, sim.replayIndex, views.transfer, views.moon, ".") ==
           TickResult::Drew) {
    }
  }

  // Holds a reference to the image, so whatever owns it must live until the encoding below.
  struct Picture {
    const char* name;
    const QImage& image;
  };
  std::vector<Picture> pictures = {{"transfer", views.transfer.image()},
                                   {"moon", views.moon.image()},
                                   {"earth", views.earth.image()}};
  DrawingSurface rotatingView(kRotatingViewWidth, kRotatingViewHeight);
  if (rotating && !fault) {
    // The designed model's picture as it always was; the other one's names its model.
    frame.Draw(rotatingView, sim.constants, false,
               o.model == Model::Designed ? std::string_view() : ModelCaption(o.model));
    pictures.push_back({"rotating", rotatingView.image()});
  }
  // Declared outside the block because the picture list refers to the image inside it.
  std::optional<ModelsPicture> models;
  if (o.frame == "models" && !fault) {
    ParameterTexts read = o.texts;
    StartParameters parameters;
    ReadStartParameters(read, ".", parameters);
    parameters.burns = o.burns;
    models.emplace(DrawBothModels(parameters, sim.memo));
    pictures.push_back({"models", models->image});
  }
  // Every picture is encoded before the first file is written, so a failed encoding leaves no
  // output.
  std::vector<OutputFile> files;
  for (const Picture& p : pictures) {
    const std::string name = std::string(p.name) + "." + o.format;
    files.push_back({name, Encoded(p.image, o.format, name)});
  }
  WriteAllOrNothing(o.outDir, files);
  return fault;
}

}  // namespace orvask::cli
