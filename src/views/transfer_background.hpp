#pragma once

#include <QImage>
#include <optional>

#include "flight/constants.hpp"
#include "views/drawing_surface.hpp"

// The fixed background of the transfer view (frame, grid, orbit quadrant with day marks,
// equilibrium arc, start positions of Moon and Earth) and its keeping between runs.

namespace orvask {

// Width of the speed caption "V [km/s] = " at (20, 220), in percent of the normal face: its ink
// ends left of x = 140, where the replay's number and navy cell start. (The condensed face
// alone, 87 %, still reaches x = 143 at this size.)
constexpr int kSpeedCaptionStretch = 80;

// Paints the background on the transfer view's 800 × 800 surface, starting from whatever
// pen the surface holds.
void DrawTransferBackground(DrawingSurface& s, const PhysicalConstants& c);

// Receives the background picture for the system clipboard.
class ClipboardSink {
 public:
  virtual ~ClipboardSink();
  virtual void PutPicture(const QImage& picture) = 0;
};

// Keeps the program's own copy of the background; the clipboard only gets a copy to show
// the user, so whatever the clipboard holds later cannot affect a run.
class BackgroundStore {
 public:
  // Keeps a copy of the surface's picture, then hands it to the clipboard (when given). An
  // exception of the clipboard reaches the caller; the own copy is kept all the same.
  void Store(const DrawingSurface& transfer, ClipboardSink* clipboard);
  // Replaces the surface by a new one (initial drawing state) holding the kept picture.
  // Throws std::runtime_error("Invalid clipboard format") when nothing was stored.
  void Restore(DrawingSurface& transfer) const;
  bool HasBackground() const { return picture_.has_value(); }

 private:
  std::optional<QImage> picture_;
};

}  // namespace orvask
