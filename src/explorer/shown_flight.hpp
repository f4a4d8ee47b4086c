#pragma once

#include <memory>

#include "flight/earth_moon.hpp"
#include "sweep/sweep_outcome.hpp"
#include "views/view_surfaces.hpp"

// The flight shown beside the map: its views as the main window paints them after start-up and
// one run with those values.

namespace orvask {

class ShownFlight {
 public:
  explicit ShownFlight(std::shared_ptr<EarthMoonMemo> memo) : memo_(std::move(memo)) {}

  // Paints the start-up views afresh and runs the flight of the settings from `start` through
  // the window's run drawing, in the settings' model. An exception leaves the views as far as the
  // run got.
  void Show(const SweepSettings& settings, const StartPoint& start);

  const ViewSurfaces& views() const { return *views_; }

 private:
  std::shared_ptr<EarthMoonMemo> memo_;
  std::unique_ptr<ViewSurfaces> views_ = std::make_unique<ViewSurfaces>();
};

}  // namespace orvask
