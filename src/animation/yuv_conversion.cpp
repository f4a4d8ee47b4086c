#include "animation/yuv_conversion.hpp"

extern "C" {
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "geometry/palette.hpp"

namespace orvask {
namespace {

// RGB to 4:2:0 with BT.709's coefficients, scaled.
SwsContext* NewScaler(QSize from, QSize to, int flags) {
  SwsContext* c =
      sws_getContext(from.width(), from.height(), AV_PIX_FMT_BGR0, to.width(), to.height(),
                     AV_PIX_FMT_YUV420P, flags | SWS_ACCURATE_RND, nullptr, nullptr, nullptr);
  if (c == nullptr)
    CheckAv(AVERROR(EINVAL), "scaler");
  const int* bt709 = sws_getCoefficients(SWS_CS_ITU709);
  sws_setColorspaceDetails(c, bt709, 0, bt709, 0, 0, 1 << 16, 1 << 16);
  return c;
}

std::uint8_t* Row(const AVFrame& f, int plane, int y) {
  return f.data[plane] + static_cast<std::ptrdiff_t>(y) * f.linesize[plane];
}

// BT.709 in studio range in 16-bit fixed point: the luma of each pixel, the chroma of each 2 × 2
// block from the sum of its four colours (two more bits).
constexpr int kYr = 11966;
constexpr int kYg = 40254;
constexpr int kYb = 4064;
constexpr int kCbR = -6596;
constexpr int kCbG = -22188;
constexpr int kCbB = 28784;
constexpr int kCrR = 28784;
constexpr int kCrG = -26145;
constexpr int kCrB = -2639;

constexpr int Red(std::uint32_t pixel) {
  return static_cast<int>((pixel >> 16) & 0xFF);
}
constexpr int Green(std::uint32_t pixel) {
  return static_cast<int>((pixel >> 8) & 0xFF);
}
constexpr int Blue(std::uint32_t pixel) {
  return static_cast<int>(pixel & 0xFF);
}

// Rows [top, top + rows) of `rgb` (an even count from an even row) into the planes of `yuv`; the
// loops are plain so that the compiler makes vector code of them.
void ConvertRows(const AVFrame& rgb, int top, int rows, int width, AVFrame& yuv) {
  for (int y = top; y < top + rows; ++y) {
    const auto* from = reinterpret_cast<const std::uint32_t*>(Row(rgb, 0, y));
    std::uint8_t* luma = Row(yuv, 0, y);
    for (int x = 0; x < width; ++x) {
      const std::uint32_t p = from[x];
      luma[x] = static_cast<std::uint8_t>(
          16 + ((kYr * Red(p) + kYg * Green(p) + kYb * Blue(p) + (1 << 15)) >> 16));
    }
  }
  for (int y = top; y < top + rows; y += 2) {
    const auto* upper = reinterpret_cast<const std::uint32_t*>(Row(rgb, 0, y));
    const auto* lower = reinterpret_cast<const std::uint32_t*>(Row(rgb, 0, y + 1));
    std::uint8_t* cb = Row(yuv, 1, y / 2);
    std::uint8_t* cr = Row(yuv, 2, y / 2);
    for (int x = 0; x < width / 2; ++x) {
      const std::uint32_t a = upper[2 * x];
      const std::uint32_t b = upper[2 * x + 1];
      const std::uint32_t c = lower[2 * x];
      const std::uint32_t d = lower[2 * x + 1];
      const int r = Red(a) + Red(b) + Red(c) + Red(d);
      const int g = Green(a) + Green(b) + Green(c) + Green(d);
      const int bl = Blue(a) + Blue(b) + Blue(c) + Blue(d);
      cb[x] =
          static_cast<std::uint8_t>(128 + ((kCbR * r + kCbG * g + kCbB * bl + (1 << 17)) >> 18));
      cr[x] =
          static_cast<std::uint8_t>(128 + ((kCrR * r + kCrG * g + kCrB * bl + (1 << 17)) >> 18));
    }
  }
}

int BandCount(int height) {
  return (height + kBandRows - 1) / kBandRows;
}

std::size_t RowBytes(QSize picture) {
  return static_cast<std::size_t>(picture.width()) * 4;
}

}  // namespace

ChangedBands BandsChanged(const QImage& before, const QImage& now) {
  ChangedBands changes;
  const int height = now.height();
  const std::size_t rowBytes = RowBytes(now.size());
  for (int band = 0; band < BandCount(height); ++band) {
    const int top = band * kBandRows;
    const int bottom = std::min(height, top + kBandRows);
    for (int y = top; y < bottom; ++y) {
      if (std::memcmp(before.constScanLine(y), now.constScanLine(y), rowBytes) != 0) {
        changes.bands.push_back(band);
        break;
      }
    }
  }
  for (const int band : changes.bands) {
    for (int y = band * kBandRows; y < std::min(height, (band + 1) * kBandRows); ++y) {
      const auto* row = reinterpret_cast<const std::uint32_t*>(now.constScanLine(y));
      changes.pixels.insert(changes.pixels.end(), row, row + now.width());
    }
  }
  return changes;
}

QRect FittedRect(QSize picture, QSize size) {
  const double scale = std::min(static_cast<double>(size.width()) / picture.width(),
                                static_cast<double>(size.height()) / picture.height());
  const int w = std::min(size.width(), 2 * static_cast<int>(picture.width() * scale / 2 + 0.5));
  const int h = std::min(size.height(), 2 * static_cast<int>(picture.height() * scale / 2 + 0.5));
  return {((size.width() - w) / 4) * 2, ((size.height() - h) / 4) * 2, w, h};
}

YuvConversion::YuvConversion(QSize picture, QSize video)
    : pictureSize_(picture),
      picture_(picture == video ? QRect({0, 0}, video) : FittedRect(picture, video)),
      rgb_(NewFrame(AV_PIX_FMT_BGR0, picture)) {
  if (picture.width() % 2 != 0 || picture.height() % 2 != 0 || video.width() % 2 != 0 ||
      video.height() % 2 != 0)
    throw std::logic_error("YuvConversion: 4:2:0 takes even sizes");
  // At the picture's own size in bands of rows, each converted on its own (the chroma of each
  // 2 × 2 block, so a band never reaches into the next); scaled, as a whole with a good filter.
  if (picture_.size() == video)
    return;
  scaler_ = NewScaler(picture, picture_.size(), SWS_LANCZOS);
  // The ground: navy, converted once.
  background_.reset(NewFrame(AV_PIX_FMT_YUV420P, video));
  fitted_.reset(NewFrame(AV_PIX_FMT_YUV420P, picture_.size()));
  const FramePtr navy(NewFrame(AV_PIX_FMT_BGR0, video));
  for (int y = 0; y < video.height(); ++y) {
    auto* line = reinterpret_cast<std::uint32_t*>(Row(*navy, 0, y));
    std::fill(line, line + video.width(), palette::kNavy);
  }
  SwsContext* ground = NewScaler(video, video, SWS_POINT);
  sws_scale(ground, navy->data, navy->linesize, 0, video.height(), background_->data,
            background_->linesize);
  sws_freeContext(ground);
}

YuvConversion::~YuvConversion() {
  sws_freeContext(scaler_);
}

void YuvConversion::Convert(const QImage& image, AVFrame& frame) {
  const int height = pictureSize_.height();
  const std::size_t rowBytes = RowBytes(pictureSize_);
  std::vector<int> changed;
  for (int band = 0; band < BandCount(height); ++band) {
    bool differs = false;
    for (int y = band * kBandRows; y < std::min(height, (band + 1) * kBandRows); ++y) {
      std::uint8_t* kept = Row(*rgb_, 0, y);
      if (std::memcmp(kept, image.constScanLine(y), rowBytes) != 0) {
        std::memcpy(kept, image.constScanLine(y), rowBytes);
        differs = true;
      }
    }
    if (differs)
      changed.push_back(band);
  }
  ConvertKept(changed, frame);
}

void YuvConversion::Convert(const ChangedBands& changes, AVFrame& frame) {
  const int height = pictureSize_.height();
  const std::size_t rowBytes = RowBytes(pictureSize_);
  const std::uint32_t* from = changes.pixels.data();
  for (const int band : changes.bands) {
    for (int y = band * kBandRows; y < std::min(height, (band + 1) * kBandRows); ++y) {
      std::memcpy(Row(*rgb_, 0, y), from, rowBytes);
      from += pictureSize_.width();
    }
  }
  ConvertKept(changes.bands, frame);
}

void YuvConversion::ConvertKept(const std::vector<int>& bands, AVFrame& frame) {
  if (fitted_ != nullptr) {
    ScaleOntoGround(frame);
    return;
  }
  // The encoder took its own copy of the last frame, so these planes still hold it, unless
  // they were made anew.
  const bool planesKept = frame.data[0] == convertedInto_;
  convertedInto_ = frame.data[0];
  const auto convert = [&](int band) {
    const int top = band * kBandRows;
    ConvertRows(*rgb_, top, std::min(kBandRows, pictureSize_.height() - top), pictureSize_.width(),
                frame);
  };
  if (planesKept) {
    for (const int band : bands)
      convert(band);
  } else {
    for (int band = 0; band < BandCount(pictureSize_.height()); ++band)
      convert(band);
  }
}

void YuvConversion::ScaleOntoGround(AVFrame& frame) {
  // Scaled on its own, then put on the ground: the scaler writes whole blocks past a row's end.
  sws_scale(scaler_, rgb_->data, rgb_->linesize, 0, pictureSize_.height(), fitted_->data,
            fitted_->linesize);
  av_frame_copy(&frame, background_.get());
  for (int plane = 0; plane < 3; ++plane) {
    const int shift = plane == 0 ? 0 : 1;
    for (int y = 0; y < picture_.height() >> shift; ++y)
      std::memcpy(Row(frame, plane, (picture_.top() >> shift) + y) + (picture_.left() >> shift),
                  Row(*fitted_, plane, y), static_cast<std::size_t>(picture_.width() >> shift));
  }
}

}  // namespace orvask
