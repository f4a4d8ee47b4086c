#include "animation/yuv_conversion.hpp"

#include <gtest/gtest.h>

#include <QPainter>
#include <array>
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

// Each colour's BT.709 values in studio range, the chroma of a 2 × 2 block from its mean colour.
TEST(YuvConversion, Bt709StudioRange) {
  const auto expected = [](double r, double g, double b) {
    const double y = 0.2126 * r + 0.7152 * g + 0.0722 * b;
    return std::array<double, 3>{16 + 219 * y / 255, 128 + 224 * (b - y) / 1.8556 / 255,
                                 128 + 224 * (r - y) / 1.5748 / 255};
  };
  for (const QRgb colour : {0x000040u, 0xF0F0F0u, 0xFFFF00u, 0x00FF00u, 0xFF0000u, 0x0000FFu,
                            0x000000u, 0xFFFFFFu, 0x707070u}) {
    SCOPED_TRACE(colour);
    QImage picture(4, 2, QImage::Format_RGB32);
    picture.fill(colour);
    // The second block: half the colour, half black.
    picture.setPixel(2, 0, 0);
    picture.setPixel(3, 1, 0);
    YuvConversion conversion(picture.size(), picture.size());
    const FramePtr frame(NewFrame(AV_PIX_FMT_YUV420P, picture.size()));
    conversion.Convert(picture, *frame);
    const std::array<double, 3> whole = expected(qRed(colour), qGreen(colour), qBlue(colour));
    const std::array<double, 3> half =
        expected(qRed(colour) / 2.0, qGreen(colour) / 2.0, qBlue(colour) / 2.0);
    const std::array<double, 3> black = expected(0, 0, 0);
    EXPECT_NEAR(frame->data[0][0], whole[0], 0.5);
    EXPECT_NEAR(frame->data[0][2], black[0], 0.5);
    EXPECT_NEAR(frame->data[1][0], whole[1], 0.5);
    EXPECT_NEAR(frame->data[2][0], whole[2], 0.5);
    EXPECT_NEAR(frame->data[1][1], half[1], 0.5);
    EXPECT_NEAR(frame->data[2][1], half[2], 0.5);
  }
}

}  // namespace
}  // namespace orvask
