#include "cli/render_views.hpp"

#include <QBuffer>
#include <QByteArray>
#include <QGuiApplication>
#include <QImage>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "analysis/encounter_observer.hpp"
#include "analysis/rotating_track.hpp"
#include "cli/atomic_output.hpp"
#include "replay/replay.hpp"
#include "run/observer_list.hpp"
#include "run/simulation.hpp"
#include "views/rotating_view.hpp"
#include "views/run_command.hpp"
#include "views/view_surfaces.hpp"

namespace orvask::cli {
namespace {

std::string Encoded(const QImage& image, const std::string& format, const std::string& name) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, format.c_str()))
    throw std::runtime_error("cannot encode " + name + " as " + format);
  return bytes.toStdString();
}

}  // namespace

// Qt warns on stderr when XDG_RUNTIME_DIR is not set (as under a plain root shell): while the
// application lives, a private folder of its own stands in, removed afterwards.
DrawingSession::DrawingSession(int& argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  if (!qEnvironmentVariableIsSet("XDG_RUNTIME_DIR")) {
    std::string name = (std::filesystem::temp_directory_path() / "orvask-runtime-XXXXXX").string();
    if (mkdtemp(name.data()) !=
        nullptr) {  // else Qt falls back to its own folder, with its warning
      runtimeFolder_ = name;
      qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString(runtimeFolder_));
    }
  }
  app_ = std::make_unique<QGuiApplication>(argc, argv);
}

DrawingSession::~DrawingSession() {
  app_.reset();
  if (runtimeFolder_.empty())
    return;
  qunsetenv("XDG_RUNTIME_DIR");
  std::error_code ec;
  std::filesystem::remove_all(runtimeFolder_, ec);
}

std::optional<FloatingPointError> RenderViews(const Options& o, int& argc, char** argv) {
  const DrawingSession session(argc, argv);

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
