#pragma once

#include <QImage>
#include <array>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "analysis/encounter_observer.hpp"
#include "analysis/jacobi.hpp"
#include "analysis/rotating_track.hpp"
#include "converged/model.hpp"
#include "run/observer_list.hpp"
#include "run/start_parameters.hpp"
#include "views/drawing_surface.hpp"

// The pictures of a flight in the rotating frame that `render --frame` writes: its observers,
// and both models' flights side by side.

namespace orvask {

// The caption of a model's picture in the rotating frame.
std::string_view ModelCaption(Model m);

// What the picture in the rotating frame needs of a run.
struct RotatingFrameObservers {
  EncounterObserver encounters;
  RotatingTrack track;
  JacobiObserver jacobi;
  ObserverList all{&encounters, &track, &jacobi};

  RotatingFrameObservers() = default;
  RotatingFrameObservers(const RotatingFrameObservers&) = delete;
  RotatingFrameObservers& operator=(const RotatingFrameObservers&) = delete;

  // The flight alone, or with its zero-velocity curve and the Lagrange points.
  void Draw(DrawingSurface& s, const PhysicalConstants& c, bool energy,
            std::string_view caption) const;
};

inline constexpr int kModelsGap = 4;  // px of white between the two pictures

// Both models' flights of `parameters` in the rotating frame, side by side (designed left), each
// with the zero-velocity curve of its start integral and the Lagrange points; with the two
// flights' step boundaries in the frame.
struct ModelsPicture {
  QImage image;
  std::array<std::vector<FramePoint>, 2> tracks;  // designed, converged
};
ModelsPicture DrawBothModels(const StartParameters& parameters,
                             const std::shared_ptr<EarthMoonMemo>& memo);

}  // namespace orvask
