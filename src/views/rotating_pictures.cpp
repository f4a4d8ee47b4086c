/*
 * Flies the same start parameters once under each of two models and pastes the two rotating-frame
 * pictures side by side, the designed model's on the left.
 */
#include "views/rotating_pictures.hpp"

#include <algorithm>

#include "converged/converged_flight.hpp"
#include "run/simulation.hpp"
#include "views/rotating_view.hpp"

namespace orvask {

std::string_view ModelCaption(Model m) {
  return m == Model::Converged ? "physikalisch genau (konvergiert)" : "wie im Hauptfenster";
}

void RotatingFrameObservers::Draw(DrawingSurface& s, const PhysicalConstants& c, bool energy,
                                  std::string_view caption) const {
  // Reads what the observers gathered, so the flight must have run before this; without energy no
  // start value is passed on.
  DrawRotatingView(s, c, track, encounters.results(),
                   energy ? std::optional<double>(jacobi.results().start) : std::nullopt, caption);
}

ModelsPicture DrawBothModels(const StartParameters& parameters,
                             const std::shared_ptr<EarthMoonMemo>& memo) {
  ModelsPicture both;
  both.image =
      QImage(2 * kRotatingViewWidth + kModelsGap, kRotatingViewHeight, QImage::Format_RGB32);
  // A new QImage has uninitialised pixels, and the loop below never writes the gap columns.
  both.image.fill(Qt::white);
  int left = 0;
  for (const Model m : {Model::Designed, Model::Converged}) {
    // Simulation and observers start afresh for each model, while both flights share the memo.
    Simulation sim;
    sim.memo = memo;
    RotatingFrameObservers frame;
    RunModelFlight(m, sim, parameters, frame.all);
    DrawingSurface one(kRotatingViewWidth, kRotatingViewHeight);
    frame.Draw(one, sim.constants, true, ModelCaption(m));
    for (int y = 0; y < kRotatingViewHeight; ++y) {
      const auto* from = reinterpret_cast<const QRgb*>(one.image().constScanLine(y));
      // The offset counts pixels, not bytes, so it is added after the cast.
      auto* to = reinterpret_cast<QRgb*>(both.image.scanLine(y)) + left;
      std::copy(from, from + kRotatingViewWidth, to);
    }
    both.tracks[m == Model::Designed ? 0 : 1] = frame.track.points();
    left += kRotatingViewWidth + kModelsGap;
  }
  return both;
}

}  // namespace orvask
