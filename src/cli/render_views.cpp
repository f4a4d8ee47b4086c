#include "cli/render_views.hpp"

#include <QDir>
#include <QGuiApplication>
#include <QSaveFile>
#include <QString>
#include <cstdlib>
#include <iostream>
#include <stdexcept>
#include <vector>

#include "analysis/encounter_observer.hpp"
#include "analysis/rotating_track.hpp"
#include "replay/replay.hpp"
#include "run/observer_list.hpp"
#include "run/simulation.hpp"
#include "views/rotating_view.hpp"
#include "views/run_command.hpp"
#include "views/view_surfaces.hpp"

namespace orvask::cli {
namespace {

// Writes under a temporary name and renames when complete, so an existing picture is only
// replaced by a whole new one.
void SavePicture(const QImage& image, const QString& path, const std::string& format) {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly) || !image.save(&file, format.c_str()) || !file.commit()) {
    throw std::runtime_error("cannot write " + path.toStdString() + ": " +
                             file.errorString().toStdString());
  }
}

}  // namespace

void RenderViews(const Options& o, int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);

  Simulation sim;
  ViewSurfaces views;
  PaintStartUpViews(sim, views, nullptr);
  ParameterTexts texts = o.texts;
  RunCommandListener quiet;
  const bool rotating = o.frame == "rotating";
  EncounterObserver encounters;
  RotatingTrack track;
  ObserverList frame{&encounters, &track};
  if (rotating)
    RunCommand(sim, views, texts, ".", quiet, frame);
  else
    RunCommand(sim, views, texts, ".", quiet);
  if (o.replay) {
    while (ReplayTick(sim.track, sim.replayIndex, views.transfer, views.moon, ".") ==
           TickResult::Drew) {
    }
  }

  const QString dir = QString::fromStdString(o.outDir);
  if (!QDir().mkpath(dir))
    throw std::runtime_error("cannot create folder " + o.outDir);
  struct Picture {
    const char* name;
    const DrawingSurface& surface;
  };
  std::vector<Picture> pictures = {
      {"transfer", views.transfer}, {"moon", views.moon}, {"earth", views.earth}};
  DrawingSurface rotatingView(kRotatingViewWidth, kRotatingViewHeight);
  if (rotating) {
    DrawRotatingView(rotatingView, sim.constants, track, encounters.results());
    pictures.push_back({"rotating", rotatingView});
  }
  for (const Picture& p : pictures) {
    const QString path =
        QDir(dir).filePath(QString(p.name) + "." + QString::fromStdString(o.format));
    SavePicture(p.surface.image(), path, o.format);
  }
}

}  // namespace orvask::cli
