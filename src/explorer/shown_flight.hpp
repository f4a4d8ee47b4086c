#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "analysis/moment_figures.hpp"
#include "analysis/rotating_track.hpp"
#include "analysis/state_table.hpp"
#include "flight/earth_moon.hpp"
#include "geometry/view_geometry.hpp"
#include "sweep/sweep_outcome.hpp"
#include "views/drawing_surface.hpp"
#include "views/rotating_pictures.hpp"
#include "views/view_surfaces.hpp"

// The flight shown beside the map: its views as the main window paints them after start-up and
// one run with those values, its picture in the frame turning with the Moon (with the other
// model's flight of the same start values on request), and its state at every step boundary
// for the time bar.

namespace orvask {

// Where the probe (and on the transfer view the Moon) is at one moment, in the views' pixels;
// in the rotating picture also the compared flight's probe while it flies.
struct MomentPixels {
  Pixel probeTransfer;
  Pixel moonTransfer;
  Pixel probeMoon;
  Pixel probeRotating;
  std::optional<Pixel> comparedRotating;
};

class ShownFlight {
 public:
  explicit ShownFlight(std::shared_ptr<EarthMoonMemo> memo) : memo_(std::move(memo)) {}

  // Paints the start-up views afresh and runs the flight of the settings from `start` through
  // the window's run drawing, in the settings' model, keeping its states, and draws its
  // rotating picture (with the other model's flight when `compare`). An exception leaves the
  // views and states as far as the run got.
  void Show(const SweepSettings& settings, const StartPoint& start, bool compare);
  // The same for a flight corrected by a burn (`corrected`: the settings with it): its rotating
  // picture shows the flight without it (`uncorrected`) beside it, whatever the comparison.
  void ShowCorrected(const SweepSettings& corrected, const SweepSettings& uncorrected,
                     const StartPoint& start);
  // Draws the rotating picture again with or without the other model's flight, which is run
  // once, when first asked for.
  void Compare(bool compare);

  const ViewSurfaces& views() const { return *views_; }
  // The flight in the frame turning with the Moon, with L1–L5 and the zero-velocity curve of its
  // start integral, as `orvask-cli render --frame models` draws each model's half.
  const DrawingSurface& rotating() const { return rotating_; }
  bool comparing() const { return compared_ && comparing_; }
  // The flight's state at its step boundaries: the rows of `orvask-cli export --every 1`.
  const std::vector<StateRow>& moments() const { return rows_; }
  // The figures and the pixels of moment k of moments(); nothing where a pixel does not round.
  MomentFigures FiguresAt(std::size_t k) const;
  std::optional<MomentPixels> PixelsAt(std::size_t k) const;

 private:
  void DrawRotating();

  std::shared_ptr<EarthMoonMemo> memo_;
  std::unique_ptr<ViewSurfaces> views_ = std::make_unique<ViewSurfaces>();
  DrawingSurface rotating_{1, 1};
  PhysicalConstants constants_ = InitConstants();
  SweepSettings settings_;
  StartPoint start_;
  std::vector<StateRow> rows_;
  std::unique_ptr<RotatingFrameObservers> frame_ = std::make_unique<RotatingFrameObservers>();
  std::optional<RotatingTrack> compared_;  // the other model's (or the uncorrected), once run
  bool comparing_ = false;
  std::optional<SweepSettings> uncorrected_;  // a corrected flight's without its burn
};

}  // namespace orvask
