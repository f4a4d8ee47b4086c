#include "cli/render_views.hpp"

#include <QImage>
#include <algorithm>
#include <string>
#include <vector>

#include "analysis/encounter_observer.hpp"
#include "analysis/jacobi.hpp"
#include "analysis/rotating_track.hpp"
#include "cli/atomic_output.hpp"
#include "cli/gui_session.hpp"
#include "cli/picture_encoding.hpp"
#include "converged/converged_flight.hpp"
#include "replay/replay.hpp"
#include "run/observer_list.hpp"
#include "run/simulation.hpp"
#include "views/rotating_view.hpp"
#include "views/run_command.hpp"
#include "views/view_surfaces.hpp"

namespace orvask::cli {
namespace {

// What the picture in the rotating frame needs of a run.
struct FrameObservers {
  EncounterObserver encounters;
  RotatingTrack track;
  JacobiObserver jacobi;
  ObserverList all{&encounters, &track, &jacobi};

  // The flight alone, or with its zero-velocity curve and the Lagrange points.
  void Draw(DrawingSurface& s, const PhysicalConstants& c, bool energy,
            std::string_view caption) const {
    DrawRotatingView(s, c, track, encounters.results(),
                     energy ? std::optional<double>(jacobi.results().start) : std::nullopt,
                     caption);
  }
};

// Both models' flights of `texts` in the rotating frame, side by side (designed left), each with
// the zero-velocity curve of its start integral and the Lagrange points.
QImage BothModels(const ParameterTexts& texts, const std::shared_ptr<EarthMoonMemo>& memo) {
  constexpr int kGap = 4;  // px of white between the pictures
  QImage both(2 * kRotatingViewWidth + kGap, kRotatingViewHeight, QImage::Format_RGB32);
  both.fill(Qt::white);
  int left = 0;
  for (const Model m : {Model::Designed, Model::Converged}) {
    Simulation sim;
    sim.memo = memo;
    ParameterTexts t = texts;
    FrameObservers frame;
    RunModelFlight(m, sim, t, ".", frame.all);
    DrawingSurface one(kRotatingViewWidth, kRotatingViewHeight);
    frame.Draw(one, sim.constants, true, ModelCaption(m));
    for (int y = 0; y < kRotatingViewHeight; ++y) {
      const auto* from = reinterpret_cast<const QRgb*>(one.image().constScanLine(y));
      auto* to = reinterpret_cast<QRgb*>(both.scanLine(y)) + left;
      std::copy(from, from + kRotatingViewWidth, to);
    }
    left += kRotatingViewWidth + kGap;
  }
  return both;
}

}  // namespace

std::optional<FloatingPointError> RenderViews(const Options& o, int& argc, char** argv) {
  const GuiSession gui(argc, argv);

  Simulation sim;
  ViewSurfaces views;
  PaintStartUpViews(sim, views, nullptr);
  ParameterTexts texts = o.texts;
  RunCommandListener quiet;
  const bool rotating = o.frame == "rotating" || o.frame == "models";
  FrameObservers frame;
  std::optional<FloatingPointError> fault;
  try {
    if (rotating)
      RunCommand(sim, views, texts, ".", quiet, frame.all, o.model);
    else
      RunCommand(sim, views, texts, ".", quiet, o.model);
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
  std::optional<QImage> models;
  if (o.frame == "models" && !fault) {
    models.emplace(BothModels(o.texts, sim.memo));
    pictures.push_back({"models", *models});
  }
  std::vector<OutputFile> files;
  for (const Picture& p : pictures) {
    const std::string name = std::string(p.name) + "." + o.format;
    files.push_back({name, Encoded(p.image, o.format, name)});
  }
  WriteAllOrNothing(o.outDir, files);
  return fault;
}

}  // namespace orvask::cli
