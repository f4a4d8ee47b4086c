#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "analysis/moment_figures.hpp"
#include "analysis/state_table.hpp"
#include "flight/earth_moon.hpp"
#include "geometry/view_geometry.hpp"
#include "sweep/sweep_outcome.hpp"
#include "views/view_surfaces.hpp"

// The flight shown beside the map: its views as the main window paints them after start-up and
// one run with those values, and its state at every step boundary for the time bar.

namespace orvask {

// Where the probe (and on the transfer view the Moon) is at one moment, in the views' pixels.
struct MomentPixels {
  Pixel probeTransfer;
  Pixel moonTransfer;
  Pixel probeMoon;
};

class ShownFlight {
 public:
  explicit ShownFlight(std::shared_ptr<EarthMoonMemo> memo) : memo_(std::move(memo)) {}

  // Paints the start-up views afresh and runs the flight of the settings from `start` through
  // the window's run drawing, in the settings' model, keeping its states. An exception leaves
  // the views and states as far as the run got.
  void Show(const SweepSettings& settings, const StartPoint& start);

  const ViewSurfaces& views() const { return *views_; }
  // The flight's state at its step boundaries: the rows of `orvask-cli export --every 1`.
  const std::vector<StateRow>& moments() const { return rows_.rows(); }
  // The figures and the pixels of moment k of moments(); nothing where a pixel does not round.
  MomentFigures FiguresAt(std::size_t k) const;
  std::optional<MomentPixels> PixelsAt(std::size_t k) const;

 private:
  std::shared_ptr<EarthMoonMemo> memo_;
  std::unique_ptr<ViewSurfaces> views_ = std::make_unique<ViewSurfaces>();
  PhysicalConstants constants_ = InitConstants();
  StateRows rows_;
};

}  // namespace orvask
