#pragma once

#include <QImage>
#include <QRect>
#include <QSize>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

#include "animation/video_format.hpp"

// Animations encoded with FFmpeg's libraries into a file held in memory: H.264 in MP4, VP9 in
// WebM, GIF, and lossless FFV1 in Matroska (for checking frames exactly).

namespace orvask {

// This FFmpeg cannot write the format: its encoder or muxer is missing.
class EncoderMissing : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Throws EncoderMissing, naming the encoder, when it or the muxer is not there.
void CheckEncoder(VideoFormat format);
void CheckEncoder(const VideoFormatRow& row);

struct VideoSettings {
  VideoFormat format = VideoFormat::Mp4;
  QSize frame;                // of the pictures given, even for MP4 and WebM
  std::optional<QSize> size;  // MP4 and WebM: the video's size (even), the picture scaled to fit
  int fps = 30;
  std::int64_t frames = 0;  // how many will be added, when known: MP4 then encodes on every core
};

// Takes the frames one by one; Finish gives the whole file. MP4 and WebM are 4:2:0 (BT.709),
// the MP4 with its index first (+faststart) and a key frame at the start of each run of frames
// that one core encodes; GIF keeps every colour exactly (the frames may
// hold at most 256), FFV1 every pixel. Errors throw std::runtime_error.
class VideoEncoder {
 public:
  explicit VideoEncoder(const VideoSettings& settings);
  ~VideoEncoder();
  VideoEncoder(const VideoEncoder&) = delete;
  VideoEncoder& operator=(const VideoEncoder&) = delete;

  // A frame of settings.frame in Format_RGB32, which may differ from the last only in `changed`
  // (empty: anywhere).
  void Add(const QImage& frame, std::span<const QRect> changed = {});
  // Flushes the encoder and gives the file's bytes; nothing may be added after it.
  std::string Finish();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace orvask
