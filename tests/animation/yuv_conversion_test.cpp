#include "animation/yuv_conversion.hpp"

#include <gtest/gtest.h>

#include <QPainter>
#include <cstring>
#include <vector>

namespace orvask {
namespace {

// A picture of 16-row bands and a shorter last one, changed a little in each step: a line in
// one band, the last band, two bands at once, nothing.
std::vector<QImage> Pictures() {
  QImage picture(64, 40, QImage::Format_RGB32);
  picture.fill(0x000040);
  std::vector<QImage> all{picture};
  const QRect marks[] = {{3, 5, 20, 1}, {10, 36, 6, 3}, {0, 14, 64, 5}, {}};
  for (const QRect& r : marks) {
    QPainter(&picture).fillRect(r, QColor(0xFFFF00));
    all.push_back(picture.copy());
  }
  return all;
}

bool SamePlanes(const AVFrame& a, const AVFrame& b) {
  for (int plane = 0; plane < 3; ++plane) {
    const int shift = plane == 0 ? 0 : 1;
    for (int y = 0; y < a.height >> shift; ++y) {
      if (std::memcmp(a.data[plane] + y * a.linesize[plane], b.data[plane] + y * b.linesize[plane],
                      static_cast<std::size_t>(a.width >> shift)) != 0)
        return false;
    }
  }
  return true;
}

// The bands that changed, and converting only those (from the pictures or from the bands found
// between them), give the planes of each picture converted anew.
TEST(YuvConversion, ChangedBandsAsTheWholePicture) {
  const std::vector<QImage> pictures = Pictures();
  const QSize size = pictures.front().size();
  EXPECT_EQ(BandsChanged(pictures[0], pictures[1]).bands, std::vector<int>{0});
  EXPECT_EQ(BandsChanged(pictures[1], pictures[2]).bands, std::vector<int>{2});
  EXPECT_EQ(BandsChanged(pictures[2], pictures[3]).bands, (std::vector<int>{0, 1}));
  EXPECT_TRUE(BandsChanged(pictures[3], pictures[4]).bands.empty());
  EXPECT_EQ(BandsChanged(pictures[1], pictures[2]).pixels.size(), 8u * 64);

  YuvConversion fromPictures(size, size);
  YuvConversion fromBands(size, size);
  const FramePtr a(NewFrame(AV_PIX_FMT_YUV420P, size));
  const FramePtr b(NewFrame(AV_PIX_FMT_YUV420P, size));
  fromPictures.Convert(pictures[0], *a);
  fromBands.Convert(pictures[0], *b);
  for (std::size_t j = 1; j < pictures.size(); ++j) {
    SCOPED_TRACE(j);
    fromPictures.Convert(pictures[j], *a);
    fromBands.Convert(BandsChanged(pictures[j - 1], pictures[j]), *b);
    YuvConversion anew(size, size);
    const FramePtr whole(NewFrame(AV_PIX_FMT_YUV420P, size));
    anew.Convert(pictures[j], *whole);
    EXPECT_TRUE(SamePlanes(*a, *whole));
    EXPECT_TRUE(SamePlanes(*b, *whole));
  }
}

}  // namespace
}  // namespace orvask
