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

// BT.709 in studio range: the luma of each pixel, the chroma of each 2 × 2 block from the sum of
// its four colours. In single precision, which vectorises well and rounds as exactly as 8 bits
// need.
constexpr float kYr = 0.2126F * 219 / 255;
constexpr float kYg = 0.7152F * 219 / 255;
constexpr float kYb = 0.0722F * 219 / 255;
constexpr float kCb = 224.0F / 255 / 1.8556F / 4;  // of B − Y'
constexpr float kCr = 224.0F / 255 / 1.5748F / 4;  // of R − Y'
constexpr float kY4r = 0.2126F;
constexpr float kY4g = 0.7152F;
constexpr float kY4b = 0.0722F;

constexpr float Red(std::uint32_t pixel) {
  return static_cast<float>((pixel >> 16) & 0xFF);
}
constexpr float Green(std::uint32_t pixel) {
  return static_cast<float>((pixel >> 8) & 0xFF);
}
constexpr float Blue(std::uint32_t pixel) {
  return static_cast<float>(pixel & 0xFF);
}

// One row's luma of `n` pixels, and one row's chroma of `n` 2 × 2 blocks from two rows. Plain
// loops over unaliased rows, so that the compiler makes vector code of them.
void LumaRow(const std::uint32_t* __restrict from, std::uint8_t* __restrict luma, int n) {
  for (int x = 0; x < n; ++x) {
    const std::uint32_t p = from[x];
    luma[x] = static_cast<std::uint8_t>(16.5F + kYr * Red(p) + kYg * Green(p) + kYb * Blue(p));
  }
}

void ChromaRow(const std::uint32_t* __restrict upper, const std::uint32_t* __restrict lower,
               std::uint8_t* __restrict cb, std::uint8_t* __restrict cr, int n) {
  for (int x = 0; x < n; ++x) {
    const std::uint32_t p = upper[2 * x];
    const std::uint32_t q = upper[2 * x + 1];
    const std::uint32_t u = lower[2 * x];
    const std::uint32_t v = lower[2 * x + 1];
    const float red = Red(p) + Red(q) + Red(u) + Red(v);
    const float blue = Blue(p) + Blue(q) + Blue(u) + Blue(v);
    const float y4 = kY4r * red + kY4g * (Green(p) + Green(q) + Green(u) + Green(v)) + kY4b * blue;
    cb[x] = static_cast<std::uint8_t>(128.5F + kCb * (blue - y4));
    cr[x] = static_cast<std::uint8_t>(128.5F + kCr * (red - y4));
  }
}

// The rectangle `r` (even sides on even pixels) of `rgb` into the planes of `yuv`.
void ConvertRect(const AVFrame& rgb, const QRect& r, AVFrame& yuv) {
  const int left = r.left();
  const int width = r.width();
  const auto pixels = [&](int y) {
    return reinterpret_cast<const std::uint32_t*>(Row(rgb, 0, y)) + left;
  };
  for (int y = r.top(); y <= r.bottom(); ++y)
    LumaRow(pixels(y), Row(yuv, 0, y) + left, width);
  for (int y = r.top(); y <= r.bottom(); y += 2)
    ChromaRow(pixels(y), pixels(y + 1), Row(yuv, 1, y / 2) + left / 2,
              Row(yuv, 2, y / 2) + left / 2, width / 2);
}

int Tiles(int pixels) {
  return (pixels + kTileSize - 1) / kTileSize;
}

// Tile `t` of a picture of `size`.
QRect TileRect(int t, QSize size) {
  const int columns = Tiles(size.width());
  const QRect tile((t % columns) * kTileSize, (t / columns) * kTileSize, kTileSize, kTileSize);
  return tile & QRect({0, 0}, size);
}

std::size_t RowBytes(QSize picture) {
  return static_cast<std::size_t>(picture.width()) * 4;
}

}  // namespace

ChangedTiles TilesChanged(const QImage& before, const QImage& now, std::span<const QRect> where) {
  ChangedTiles changes;
  const QSize size = now.size();
  const int columns = Tiles(size.width());
  const int tileRows = Tiles(size.height());
  const std::size_t rowBytes = RowBytes(size);
  const auto at = [&](int row, int column) {
    return static_cast<std::size_t>(row) * static_cast<std::size_t>(columns) +
           static_cast<std::size_t>(column);
  };
  // The tiles that may have changed.
  std::vector<char> candidate(at(tileRows, 0), where.empty() ? 1 : 0);
  for (const QRect& r : where) {
    const QRect inside = r & QRect({0, 0}, size);
    for (int row = inside.top() / kTileSize;
         !inside.isEmpty() && row <= inside.bottom() / kTileSize; ++row) {
      for (int column = inside.left() / kTileSize; column <= inside.right() / kTileSize; ++column)
        candidate[at(row, column)] = 1;
    }
  }
  std::vector<char> changed(static_cast<std::size_t>(columns));
  const auto byteOf = [&](int column) {
    return std::min(static_cast<std::size_t>(column) * kTileSize * 4, rowBytes);
  };
  for (int row = 0; row < tileRows; ++row) {
    std::fill(changed.begin(), changed.end(), 0);
    const int bottom = std::min(size.height(), (row + 1) * kTileSize);
    // Each stretch of candidates compared row by row, its tiles only where the row differs.
    for (int first = 0; first < columns;) {
      if (candidate[at(row, first)] == 0) {
        ++first;
        continue;
      }
      int end = first;
      while (end < columns && candidate[at(row, end)] != 0)
        ++end;
      for (int y = row * kTileSize; y < bottom; ++y) {
        const uchar* a = before.constScanLine(y);
        const uchar* b = now.constScanLine(y);
        if (std::memcmp(a + byteOf(first), b + byteOf(first), byteOf(end) - byteOf(first)) == 0)
          continue;
        for (int c = first; c < end; ++c) {
          auto& mark = changed[static_cast<std::size_t>(c)];
          if (mark == 0 &&
              std::memcmp(a + byteOf(c), b + byteOf(c), byteOf(c + 1) - byteOf(c)) != 0)
            mark = 1;
        }
      }
      first = end;
    }
    for (int c = 0; c < columns; ++c) {
      if (changed[static_cast<std::size_t>(c)] != 0)
        changes.tiles.push_back(row * columns + c);
    }
  }
  std::size_t count = 0;
  for (const int t : changes.tiles) {
    const QRect r = TileRect(t, size);
    count += static_cast<std::size_t>(r.width()) * static_cast<std::size_t>(r.height());
  }
  changes.pixels.reserve(count);
  for (const int t : changes.tiles) {
    const QRect r = TileRect(t, size);
    for (int y = r.top(); y <= r.bottom(); ++y) {
      const auto* row = reinterpret_cast<const std::uint32_t*>(now.constScanLine(y)) + r.left();
      changes.pixels.insert(changes.pixels.end(), row, row + r.width());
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
  const std::size_t rowBytes = RowBytes(pictureSize_);
  const bool kept = fitted_ == nullptr && PlanesKept(frame);
  // Each run of changed rows converted, from and to even rows.
  int changedFrom = -1;
  for (int y = 0; y <= pictureSize_.height(); ++y) {
    bool differs = false;
    if (y < pictureSize_.height()) {
      std::uint8_t* row = Row(*rgb_, 0, y);
      if (std::memcmp(row, image.constScanLine(y), rowBytes) != 0) {
        std::memcpy(row, image.constScanLine(y), rowBytes);
        differs = true;
      }
    }
    if (differs && changedFrom < 0)
      changedFrom = y & ~1;
    if (!differs && changedFrom >= 0 && y % 2 == 0) {
      if (kept)
        ConvertRect(*rgb_, QRect(0, changedFrom, pictureSize_.width(), y - changedFrom), frame);
      changedFrom = -1;
    }
  }
  if (fitted_ != nullptr)
    ScaleOntoGround(frame);
  else if (!kept)
    ConvertAll(frame);
}

void YuvConversion::Convert(const ChangedTiles& changes, AVFrame& frame) {
  const std::uint32_t* from = changes.pixels.data();
  for (const int t : changes.tiles) {
    const QRect r = TileRect(t, pictureSize_);
    for (int y = r.top(); y <= r.bottom(); ++y) {
      std::memcpy(reinterpret_cast<std::uint32_t*>(Row(*rgb_, 0, y)) + r.left(), from,
                  static_cast<std::size_t>(r.width()) * 4);
      from += r.width();
    }
  }
  if (fitted_ != nullptr) {
    ScaleOntoGround(frame);
  } else if (!PlanesKept(frame)) {
    ConvertAll(frame);
  } else {
    for (const int t : changes.tiles)
      ConvertRect(*rgb_, TileRect(t, pictureSize_), frame);
  }
}

bool YuvConversion::PlanesKept(const AVFrame& frame) {
  // The encoder took its own copy of the last frame, so these planes still hold it, unless
  // they were made anew.
  const bool kept = frame.data[0] == convertedInto_;
  convertedInto_ = frame.data[0];
  return kept;
}

void YuvConversion::ConvertAll(AVFrame& frame) {
  ConvertRect(*rgb_, QRect({0, 0}, pictureSize_), frame);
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
