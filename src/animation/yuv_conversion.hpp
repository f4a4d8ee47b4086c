#pragma once

#include <QImage>
#include <QRect>
#include <QSize>
#include <cstdint>
#include <span>
#include <vector>

#include "animation/av_support.hpp"

struct SwsContext;

// Pictures in RGB32 to 4:2:0 frames (BT.709, studio range), at their own size or scaled to fit a
// video of another. Sizes are even.

namespace orvask {

// The picture in tiles of kTileSize × kTileSize pixels, a macroblock's (those of the last row and
// column may be smaller).
inline constexpr int kTileSize = 16;

// The tiles in which a picture differs from the one before it (in rows of tiles from the top,
// each from the left: row × tiles a row + column), with their pixels, tile after tile, each row
// by row.
struct ChangedTiles {
  std::vector<int> tiles;
  std::vector<std::uint32_t> pixels;
};
// Only the parts `where` are compared when given (a superset of what may have changed).
ChangedTiles TilesChanged(const QImage& before, const QImage& now,
                          std::span<const QRect> where = {});

// Where a picture lies in a video of `size`: scaled to fit, centred, on even pixels.
QRect FittedRect(QSize picture, QSize size);

class YuvConversion {
 public:
  // Pictures of `picture`'s size into frames of `video`'s (both even).
  YuvConversion(QSize picture, QSize video);
  ~YuvConversion();
  YuvConversion(const YuvConversion&) = delete;
  YuvConversion& operator=(const YuvConversion&) = delete;

  // `image` into `frame`, a writable YUV420P frame of the video's size. At the picture's own
  // size only the rows that changed since the last call are converted again, when `frame` still
  // holds that call's planes (the views change in a few places a frame).
  void Convert(const QImage& image, AVFrame& frame);
  // The last picture with `changes` into `frame`, as Convert would take the whole; at the
  // picture's own size only the tiles changed are converted again.
  void Convert(const ChangedTiles& changes, AVFrame& frame);

 private:
  // Whether `frame` holds the planes of the last call; from now on it does.
  bool PlanesKept(const AVFrame& frame);
  void ConvertAll(AVFrame& frame);
  void ScaleOntoGround(AVFrame& frame);

  QSize pictureSize_;
  QRect picture_;                 // in the video
  SwsContext* scaler_ = nullptr;  // to the fitted size
  FramePtr rgb_;         // the last picture, in padded rows: the scaler reads and writes in blocks
  FramePtr fitted_;      // the picture scaled, before it is put on the ground
  FramePtr background_;  // the video's navy ground around a fitted picture
  const std::uint8_t* convertedInto_ = nullptr;  // the planes the last picture went into
};

}  // namespace orvask
