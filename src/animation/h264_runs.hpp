#pragma once

extern "C" {
#include <libavcodec/avcodec.h>
}

#include <QImage>
#include <QRect>
#include <QSize>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

// H.264 of consecutive frames in runs, each beginning with a key frame and encoded by a libx264
// of its own on a worker thread: every core encodes while the frames are still being drawn. A
// run takes its first frame whole and then only the tiles that changed from frame to frame,
// and tells its encoder that the other macroblocks did not change. The runs share one set of
// stream parameters, so their packets in order are one stream.

namespace orvask {

// The first frame of each run of `frames` (0: not known, one run). A frame is drawn several
// times faster than it is encoded, so a run is about as long as the frames still to come after
// its start, divided by kDrawnPerEncoded: the runs end together soon after the last frame is
// drawn, the last ones short. No run is shorter than kMinRunFrames (a key frame costs as much as
// many others) or longer than kMaxRunFrames.
inline constexpr std::int64_t kDrawnPerEncoded = 4;
inline constexpr std::int64_t kMinRunFrames = 4;
inline constexpr std::int64_t kMaxRunFrames = 64;
std::vector<std::int64_t> RunStarts(std::int64_t frames);

struct PacketFree {
  void operator()(AVPacket* p) const { av_packet_free(&p); }
};
using PacketPtr = std::unique_ptr<AVPacket, PacketFree>;
struct ParametersFree {
  void operator()(AVCodecParameters* p) const { avcodec_parameters_free(&p); }
};
using ParametersPtr = std::unique_ptr<AVCodecParameters, ParametersFree>;

struct H264Stream {
  ParametersPtr parameters;        // with the global headers an MP4 keeps
  std::vector<PacketPtr> packets;  // in order, times in frames (1/fps)
};

class H264Runs {
 public:
  // Pictures of `picture`'s size as a video of `video`'s at `fps`; `frames` will be added (0:
  // not known), on `workers` threads (0: one for each core).
  H264Runs(QSize picture, QSize video, int fps, std::int64_t frames, int workers = 0);
  ~H264Runs();
  H264Runs(const H264Runs&) = delete;
  H264Runs& operator=(const H264Runs&) = delete;

  // A frame in Format_RGB32, after the last one, which may differ from it only in `changed`
  // (empty: anywhere); waits while many are not encoded yet. An encoder's error is thrown here
  // or by Finish.
  void Add(const QImage& frame, std::span<const QRect> changed = {});
  // Waits for every run and gives the stream; nothing may be added after it.
  H264Stream Finish();

 private:
  struct Shared;
  std::unique_ptr<Shared> shared_;
};

}  // namespace orvask
