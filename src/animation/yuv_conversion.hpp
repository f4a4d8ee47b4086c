#pragma once

#include <QImage>
#include <QRect>
#include <QSize>
#include <cstdint>
#include <vector>

#include "animation/av_support.hpp"

struct SwsContext;

// Pictures in RGB32 to 4:2:0 frames (BT.709, studio range), at their own size or scaled to fit a
// video of another. Sizes are even.

namespace orvask {

// Rows converted together; even, as 4:2:0 pairs the rows.
inline constexpr int kBandRows = 16;

// The bands of kBandRows rows (the last may be shorter) in which a picture differs from the one
// before it, with their pixels, band after band.
struct ChangedBands {
  std::vector<int> bands;
  std::vector<std::uint32_t> pixels;
};
ChangedBands BandsChanged(const QImage& before, const QImage& now);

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
  // size only the bands of rows that changed since the last call are converted again, when
  // `frame` still holds that call's planes (the views change in a few places a frame).
  void Convert(const QImage& image, AVFrame& frame);
  // The last picture with `changes` into `frame`, as Convert would take the whole.
  void Convert(const ChangedBands& changes, AVFrame& frame);

 private:
  // From the picture kept, the bands given (all when the planes are new).
  void ConvertKept(const std::vector<int>& bands, AVFrame& frame);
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
