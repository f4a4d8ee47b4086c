#include "animation/video_encoder.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QBuffer>
#include <QPainter>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "animation/animation_encoding.hpp"
#include "animation/h264_runs.hpp"
#include "animation/yuv_conversion.hpp"
#include "test_program.hpp"
#include "video_reading.hpp"

namespace orvask {
namespace {

// The frames of a one-day flight's transfer view at 25 a second.
std::vector<QImage> OneDayFrames(AnimationView view = AnimationView::Transfer) {
  AnimatedFlight flight;
  ParameterTexts texts = FlightTexts(".", "1", "1.0");
  ReadStartParameters(texts, ".", flight.parameters);
  FlightPicture made = AnimationOfFlight(flight, view, ".");
  const FramePlan plan = PlanFrames(made.picture->ticks(), {});
  AnimationFrames frames(std::move(made.picture), plan, made.stepSeconds);
  std::vector<QImage> all;
  for (std::int64_t j = 0; j < frames.count(); ++j)
    all.push_back(frames.Next());
  return all;
}

// The colour distance of `decoded` to `to` against that to `from`, over the pixels of `where`
// (the whole picture when empty) in which the two pictures differ: well below 1 when the video
// shows `to` there.
double CloserTo(const QImage& decoded, const QImage& to, const QImage& from, QRect where = {}) {
  if (where.isEmpty())
    where = to.rect();
  double near = 0;
  double far = 0;
  for (int y = where.top(); y <= where.bottom(); ++y) {
    for (int x = where.left(); x <= where.right(); ++x) {
      const QRgb t = to.pixel(x, y);
      const QRgb f = from.pixel(x, y);
      if (t == f)
        continue;
      const QRgb d = decoded.pixel(x, y);
      const auto distance = [](QRgb p, QRgb q) {
        return std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) +
               std::abs(qBlue(p) - qBlue(q));
      };
      near += distance(d, t);
      far += distance(d, f);
    }
  }
  return far > 0 ? near / far : 0;
}

// Written to a file and read back with libavformat; `announced` frames said to come (0: not
// said).
ReadVideo Encoded(const std::vector<QImage>& frames, VideoFormat format, int fps,
                  std::optional<QSize> size = std::nullopt, std::int64_t announced = 0) {
  VideoEncoder encoder({format, frames.front().size(), size, fps, announced});
  for (const QImage& f : frames)
    encoder.Add(f);
  const std::string bytes = encoder.Finish();
  char path[] = "/tmp/orvask-video-XXXXXX";
  const int fd = mkstemp(path);
  EXPECT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  close(fd);
  ReadVideo v = ReadVideoFile(path);
  unlink(path);
  return v;
}

// GIF and FFV1 keep every pixel of every frame, at the frames' pace.
TEST(VideoEncoder, GifAndLosslessGiveTheFramesBack) {
  const std::vector<QImage> frames = OneDayFrames();
  ASSERT_EQ(frames.size(), 52u);
  struct Case {
    VideoFormat format;
    const char* codec;
  } cases[] = {{VideoFormat::Gif, "gif"}, {VideoFormat::Lossless, "ffv1"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.codec);
    const ReadVideo v = Encoded(frames, c.format, 25);
    ASSERT_TRUE(v.ok);
    EXPECT_EQ(v.codec, c.codec);
    EXPECT_EQ(QSize(v.width, v.height), QSize(800, 832));
    ASSERT_EQ(v.frames.size(), frames.size());
    for (std::size_t j = 0; j < frames.size(); ++j)
      ASSERT_TRUE(SamePixels(v.frames[j], frames[j])) << j;
    EXPECT_NEAR(v.times.back(), 51 / 25.0, 0.011);
  }
}

// H.264 and VP9 in 4:2:0 at the frames' size or fitted into another one; the MP4 with its index
// before its data.
TEST(VideoEncoder, Mp4AndWebmAreWhatPlayersExpect) {
  const std::vector<QImage> frames = OneDayFrames();
  struct Case {
    VideoFormat format;
    const char* codec;
    std::optional<QSize> size;
  } cases[] = {
      {VideoFormat::Mp4, "h264", std::nullopt},
      {VideoFormat::WebM, "vp9", std::nullopt},
      {VideoFormat::Mp4, "h264", QSize(1280, 720)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.codec);
    const ReadVideo v = Encoded(frames, c.format, 30, c.size, std::ssize(frames));
    ASSERT_TRUE(v.ok);
    EXPECT_EQ(v.codec, c.codec);
    EXPECT_EQ(v.pixelFormat, "yuv420p");
    EXPECT_EQ(QSize(v.width, v.height), c.size.value_or(QSize(800, 832)));
    EXPECT_EQ(v.frames.size(), frames.size());
    EXPECT_NEAR(v.seconds, 52 / 30.0, 0.05);
    // Close to the picture: the navy ground and the off-white caption survive 4:2:0.
    const QImage last = v.frames.back();
    const QImage shown = c.size ? last.copy(392, 0, 692, 720).scaled(800, 832) : last;
    const QColor ground = shown.pixelColor(400, 810);
    EXPECT_LT(std::abs(ground.red() - 0x00) + std::abs(ground.blue() - 0x40), 24);
    if (!c.size) {
      // Every frame close to its picture, also where only a few rows changed since the last.
      for (const std::size_t j : {frames.size() / 2, frames.size() - 1})
        EXPECT_LT(CloserTo(v.frames[j], frames[j], frames[j - 1]), 0.5) << j;
      EXPECT_LT(CloserTo(v.frames.back(), frames.back(), frames.front()), 0.3);
    } else {
      const QColor bar = last.pixelColor(100, 360);  // left of the fitted picture
      EXPECT_LT(std::abs(bar.red()) + std::abs(bar.blue() - 0x40), 24);
    }
  }
  VideoEncoder mp4({VideoFormat::Mp4, frames.front().size(), std::nullopt, 30});
  for (const QImage& f : frames)
    mp4.Add(f);
  const std::string bytes = mp4.Finish();
  EXPECT_LT(bytes.find("moov"), bytes.find("mdat"));
}

// The MP4 encoded in runs, each from a key frame: one stream with every frame in its place,
// however many frames were said to come.
TEST(VideoEncoder, Mp4RunsMakeOneStreamInOrder) {
  const std::vector<QImage> frames = OneDayFrames();
  const auto count = std::ssize(frames);
  for (const std::int64_t announced : {std::int64_t{0}, count, count - 22, count + 28}) {
    SCOPED_TRACE(announced);
    const ReadVideo v = Encoded(frames, VideoFormat::Mp4, 30, std::nullopt, announced);
    ASSERT_EQ(std::ssize(v.frames), count);
    std::vector<int> starts;
    for (const std::int64_t s : RunStarts(announced)) {
      if (s < count)
        starts.push_back(static_cast<int>(s));
    }
    EXPECT_EQ(v.keyFrames, starts);
    for (std::size_t j = 1; j < frames.size(); ++j) {
      EXPECT_NEAR(v.times[j], static_cast<double>(j) / 30, 1e-6) << j;
      if (!SamePixels(frames[j], frames[j - 1])) {
        EXPECT_LT(CloserTo(v.frames[j], frames[j], frames[j - 1]), 0.5) << j;
      }
    }
  }
}

// The frames as a video of `size` shows them: scaled to fit and centred on navy.
std::vector<QImage> AsVideo(const std::vector<QImage>& frames, std::optional<QSize> size) {
  if (!size)
    return frames;
  const QRect fitted = FittedRect(frames.front().size(), *size);
  std::vector<QImage> shown;
  for (const QImage& f : frames) {
    QImage v(*size, QImage::Format_RGB32);
    v.fill(QColor(0x00, 0x00, 0x40));
    QPainter(&v).drawImage(
        fitted, f.scaled(fitted.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    shown.push_back(v);
  }
  return shown;
}

// The mean colour distance of the pixels of `tile` in `a` to those in `b`.
double TileDistance(const QImage& a, const QImage& b, const QRect& tile) {
  double sum = 0;
  for (int y = tile.top(); y <= tile.bottom(); ++y) {
    for (int x = tile.left(); x <= tile.right(); ++x) {
      const QRgb p = a.pixel(x, y);
      const QRgb q = b.pixel(x, y);
      sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) +
             std::abs(qBlue(p) - qBlue(q));
    }
  }
  return sum / (tile.width() * tile.height());
}

// The encoder is told which macroblocks are the same as in the frame before (at the picture's
// own size): every tile that changed changes in the video too (scaled, nearly every: the encoder
// may skip a faint change), and no tile of any frame is far from its picture. A tile taken as
// unchanged where it changed keeps the old picture there until it changes again.
TEST(VideoEncoder, Mp4ShowsEveryTileThatChanged) {
  const std::vector<QImage> frames = OneDayFrames();
  for (const std::optional<QSize> size :
       {std::optional<QSize>(), std::optional(QSize(1280, 720))}) {
    SCOPED_TRACE(size ? size->width() : 0);
    const ReadVideo v = Encoded(frames, VideoFormat::Mp4, 30, size, std::ssize(frames));
    ASSERT_EQ(v.frames.size(), frames.size());
    const std::vector<QImage> expected = AsVideo(frames, size);
    int changed = 0;
    int unchanged = 0;  // in the video
    double farthest = 0;
    for (std::size_t j = 1; j < frames.size(); ++j) {
      for (int y = 0; y < v.height; y += 16) {
        for (int x = 0; x < v.width; x += 16) {
          const QRect tile(x, y, 16, 16);
          farthest = std::max(farthest, TileDistance(v.frames[j], expected[j], tile));
          if (expected[j].copy(tile) == expected[j - 1].copy(tile))
            continue;
          ++changed;
          unchanged += v.frames[j].copy(tile) == v.frames[j - 1].copy(tile) ? 1 : 0;
        }
      }
    }
    EXPECT_GT(changed, 500);
    if (!size) {
      EXPECT_EQ(unchanged, 0);
    } else {
      EXPECT_LT(unchanged, changed / 40);
    }
    EXPECT_LT(farthest, 120);  // 4:2:0 on thin coloured lines: up to ~75
  }
}

// The stream does not depend on how many threads encode the runs.
TEST(VideoEncoder, Mp4RunsOnAnyThreads) {
  const std::vector<QImage> frames = OneDayFrames();
  std::vector<std::string> streams;
  for (const int workers : {1, 3}) {
    H264Runs runs(frames.front().size(), frames.front().size(), 30, std::ssize(frames), workers);
    for (const QImage& f : frames)
      runs.Add(f);
    const H264Stream stream = runs.Finish();
    std::string bytes;
    for (const PacketPtr& p : stream.packets)
      bytes.append(reinterpret_cast<const char*>(p->data), static_cast<std::size_t>(p->size));
    streams.push_back(bytes);
  }
  EXPECT_EQ(streams[0], streams[1]);
  EXPECT_GT(streams[0].size(), 50000u);
}

// Runs of frames, the later ones shorter, that together hold every frame once.
TEST(VideoEncoder, RunsOfFrames) {
  EXPECT_EQ(RunStarts(0), std::vector<std::int64_t>{0});
  EXPECT_EQ(RunStarts(9), std::vector<std::int64_t>{0});
  EXPECT_EQ(RunStarts(10), (std::vector<std::int64_t>{0, 6}));
  EXPECT_EQ(RunStarts(52), (std::vector<std::int64_t>{0, 17, 29, 38, 45}));
  for (const std::int64_t frames : {10, 52, 283, 600, 7200}) {
    SCOPED_TRACE(frames);
    const std::vector<std::int64_t> starts = RunStarts(frames);
    std::vector<std::int64_t> lengths;
    for (std::size_t k = 0; k < starts.size(); ++k)
      lengths.push_back((k + 1 < starts.size() ? starts[k + 1] : frames) - starts[k]);
    EXPECT_EQ(starts.front(), 0);
    for (std::size_t k = 0; k < lengths.size(); ++k) {
      EXPECT_GE(lengths[k], kMinRunFrames) << k;
      EXPECT_LE(lengths[k], kMaxRunFrames) << k;
      if (k > 0 && k + 1 < lengths.size()) {
        EXPECT_LE(lengths[k], lengths[k - 1]) << k;
      }
    }
  }
  EXPECT_EQ(RunStarts(7200)[100], 100 * kMaxRunFrames);  // a long animation's runs
}

TEST(VideoEncoder, AMissingEncoderIsNamed) {
  for (const VideoFormatRow& row : kVideoFormats)
    EXPECT_NO_THROW(CheckEncoder(row)) << row.encoder;
  const VideoFormatRow missing{VideoFormat::Mp4, ".mp4", "mp4", "no-such-encoder", "H.264 (x)"};
  try {
    CheckEncoder(missing);
    FAIL();
  } catch (const EncoderMissing& e) {
    EXPECT_STREQ(e.what(), "this FFmpeg has no H.264 (x) encoder for .mp4 files");
  }
}

TEST(VideoFormat, ByTheNamesExtension) {
  EXPECT_EQ(VideoFormatOfPath("a/flight.MP4"), VideoFormat::Mp4);
  EXPECT_EQ(VideoFormatOfPath("flight.webm"), VideoFormat::WebM);
  EXPECT_EQ(VideoFormatOfPath("x.gif"), VideoFormat::Gif);
  for (const char* none : {"flight.mkv", "flight.avi", "a.gif/", "dir/.gif", "gif", "-"})
    EXPECT_EQ(VideoFormatOfPath(none), std::nullopt) << none;
}

// PNG frames encoded on several threads come back whole and in order.
TEST(AnimationEncoding, PngFramesInOrderOnThreads) {
  AnimatedFlight flight;
  ParameterTexts texts = FlightTexts(".", "1", "1.0");
  ReadStartParameters(texts, ".", flight.parameters);
  const std::vector<QImage> expected = OneDayFrames(AnimationView::Moon);
  FlightPicture made = AnimationOfFlight(flight, AnimationView::Moon, ".");
  const FramePlan plan = PlanFrames(made.picture->ticks(), {});
  AnimationFrames frames(std::move(made.picture), plan, made.stepSeconds);
  std::int64_t reported = 0;
  AnimationTargets targets;
  targets.pngFrames = true;
  targets.threads = 3;
  const EncodedAnimation encoded = EncodeAnimation(frames, targets, 30, [&](auto done, auto) {
    reported = done;
    return true;
  });
  EXPECT_EQ(reported, 52);
  ASSERT_EQ(encoded.frames.size(), expected.size());
  for (std::size_t j = 0; j < expected.size(); ++j) {
    char name[32];
    std::snprintf(name, sizeof name, "frame-%05zu.png", j);
    EXPECT_EQ(encoded.frames[j].name, name);
    const QImage png =
        QImage::fromData(reinterpret_cast<const uchar*>(encoded.frames[j].bytes.data()),
                         static_cast<int>(encoded.frames[j].bytes.size()), "png");
    ASSERT_TRUE(SamePixels(png, expected[j])) << j;
  }
  // A progress that says stop ends it.
  FlightPicture again = AnimationOfFlight(flight, AnimationView::Moon, ".");
  const FramePlan morePlan = PlanFrames(again.picture->ticks(), {});
  AnimationFrames more(std::move(again.picture), morePlan, again.stepSeconds);
  EXPECT_THROW(EncodeAnimation(more, targets, 30, [](auto done, auto) { return done < 5; }),
               AnimationCancelled);
  // So also an MP4, its runs under way.
  FlightPicture third = AnimationOfFlight(flight, AnimationView::Moon, ".");
  AnimationFrames mp4(std::move(third.picture), morePlan, third.stepSeconds);
  AnimationTargets video;
  video.video = VideoFormat::Mp4;
  EXPECT_THROW(EncodeAnimation(mp4, video, 30, [](auto done, auto) { return done < 30; }),
               AnimationCancelled);
}

}  // namespace
}  // namespace orvask
