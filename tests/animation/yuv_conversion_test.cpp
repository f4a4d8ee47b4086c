#include "animation/yuv_conversion.hpp"

#include <gtest/gtest.h>

#include <QPainter>
#include <array>
#include <cstring>
#include <vector>

namespace orvask {
namespace {

// A picture of 3 × 3 tiles, those of the last row and column 8 pixels, changed a little in each
// step: a line across two tiles, the last tile, two rows of tiles, nothing.
std::vector<QImage> Pictures() {
  QImage picture(40, 40, QImage::Format_RGB32);
  picture.fill(0x000040);
  std::vector<QImage> all{picture};
  const QRect marks[] = {{3, 5, 20, 1}, {34, 36, 6, 3}, {0, 14, 40, 5}, {}};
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

// The tiles that changed, and converting only what changed (from the pictures or from the tiles
// found between them), give the planes of each picture converted anew.
TEST(YuvConversion, ChangedTilesAsTheWholePicture) {
  const std::vector<QImage> pictures = Pictures();
  const QSize size = pictures.front().size();
  EXPECT_EQ(TilesChanged(pictures[0], pictures[1]).tiles, (std::vector<int>{0, 1}));
  EXPECT_EQ(TilesChanged(pictures[1], pictures[2]).tiles, std::vector<int>{8});
  EXPECT_EQ(TilesChanged(pictures[2], pictures[3]).tiles, (std::vector<int>{0, 1, 2, 3, 4, 5}));
  EXPECT_TRUE(TilesChanged(pictures[3], pictures[4]).tiles.empty());
  // Only where it is told to look, when told.
  const QRect corner(30, 30, 10, 10);
  EXPECT_TRUE(TilesChanged(pictures[0], pictures[1], std::span(&corner, 1)).tiles.empty());
  EXPECT_EQ(TilesChanged(pictures[1], pictures[2], std::span(&corner, 1)).tiles,
            std::vector<int>{8});
  const QRect across[] = {{20, 0, 1, 1}, {0, 39, 1, 1}};
  EXPECT_EQ(TilesChanged(pictures[2], pictures[3], across).tiles, std::vector<int>{1});
  const ChangedTiles last = TilesChanged(pictures[1], pictures[2]);
  ASSERT_EQ(last.pixels.size(), 8u * 8);
  EXPECT_EQ(last.pixels[8 * 4 + 2], pictures[2].pixel(34, 36));
  EXPECT_EQ(last.pixels[8 * 4 + 1], pictures[2].pixel(33, 36));

  YuvConversion fromPictures(size, size);
  YuvConversion fromTiles(size, size);
  const FramePtr a(NewFrame(AV_PIX_FMT_YUV420P, size));
  const FramePtr b(NewFrame(AV_PIX_FMT_YUV420P, size));
  fromPictures.Convert(pictures[0], *a);
  fromTiles.Convert(pictures[0], *b);
  for (std::size_t j = 1; j < pictures.size(); ++j) {
    SCOPED_TRACE(j);
    fromPictures.Convert(pictures[j], *a);
    fromTiles.Convert(TilesChanged(pictures[j - 1], pictures[j]), *b);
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
