#include "animation/h264_runs.hpp"

#include <x264.h>
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <exception>
#include <mutex>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>

#include "animation/av_support.hpp"
#include "animation/yuv_conversion.hpp"

namespace orvask {
namespace {

// The changes not yet taken by a run are held up to about this many bytes.
constexpr std::size_t kWaitingBytes = std::size_t{256} << 20;

// x264's picture of a frame's planes: the encoder copies them before it returns.
x264_picture_t PictureOf(const AVFrame& frame, std::int64_t index) {
  x264_picture_t picture;
  x264_picture_init(&picture);
  picture.img.i_csp = X264_CSP_I420;
  picture.img.i_plane = 3;
  for (int p = 0; p < 3; ++p) {
    picture.img.plane[p] = frame.data[p];
    picture.img.i_stride[p] = frame.linesize[p];
  }
  picture.i_pts = index;
  return picture;
}

// One run's libx264: the fastest analysis, a constant quantiser. The views are a still ground
// with few colours where only a few macroblocks change a frame: each frame after the first
// tells the encoder which macroblocks are the same as in the last, so it skips them at once,
// and the quantiser keeps the thin lines and the text sharp.
class RunEncoder {
 public:
  RunEncoder(QSize picture, QSize video, int fps)
      : conversion_(picture, video),
        frame_(NewFrame(AV_PIX_FMT_YUV420P, video)),
        video_(video),
        hinted_(picture == video),
        macroblocks_(static_cast<std::size_t>((video.width() + kTileSize - 1) / kTileSize) *
                     static_cast<std::size_t>((video.height() + kTileSize - 1) / kTileSize)) {
    x264_param_t p;
    if (x264_param_default_preset(&p, "ultrafast", nullptr) < 0)
      throw std::runtime_error("cannot encode the animation (H.264 (libx264): no preset)");
    p.i_log_level = X264_LOG_NONE;
    p.i_threads = 1;  // the runs are the threads
    p.i_width = video.width();
    p.i_height = video.height();
    p.i_csp = X264_CSP_I420;
    p.i_fps_num = static_cast<std::uint32_t>(fps);
    p.i_fps_den = 1;
    p.i_timebase_num = 1;
    p.i_timebase_den = static_cast<std::uint32_t>(fps);
    p.i_keyint_max = X264_KEYINT_MAX_INFINITE;  // a run has one key frame, its first
    p.rc.i_rc_method = X264_RC_CQP;
    p.rc.i_qp_constant = 20;
    p.vui.b_fullrange = 0;
    p.vui.i_colorprim = 1;  // BT.709
    p.vui.i_transfer = 1;
    p.vui.i_colmatrix = 1;
    p.b_repeat_headers = 0;  // the MP4 keeps them once
    p.b_annexb = 1;          // the muxer makes length prefixes of the start codes
    p.analyse.b_mb_info = hinted_ ? 1 : 0;
    encoder_ = x264_encoder_open(&p);
    if (encoder_ == nullptr)
      throw std::runtime_error("cannot encode the animation (H.264 (libx264): not opened)");
  }
  ~RunEncoder() {
    if (encoder_ != nullptr)
      x264_encoder_close(encoder_);
  }
  RunEncoder(const RunEncoder&) = delete;
  RunEncoder& operator=(const RunEncoder&) = delete;

  // A run's first frame whole, or what changed since the last.
  void Encode(const QImage& whole, const ChangedTiles& changes, std::int64_t index) {
    x264_picture_t in = PictureOf(*frame_, index);
    if (!whole.isNull()) {
      conversion_.Convert(whole, *frame_);
    } else {
      conversion_.Convert(changes, *frame_);
      if (hinted_)
        Hint(changes, in);
    }
    x264_nal_t* nals = nullptr;
    int count = 0;
    x264_picture_t out;
    const int bytes = x264_encoder_encode(encoder_, &nals, &count, &in, &out);
    if (bytes < 0)
      throw std::runtime_error("cannot encode the animation (H.264 (libx264): a frame)");
    Keep(nals, bytes, out);
  }

  // Flushes the encoder: the run's packets and the stream's parameters.
  H264Stream Finish() {
    while (x264_encoder_delayed_frames(encoder_) > 0) {
      x264_nal_t* nals = nullptr;
      int count = 0;
      x264_picture_t out;
      const int bytes = x264_encoder_encode(encoder_, &nals, &count, nullptr, &out);
      if (bytes < 0)
        throw std::runtime_error("cannot encode the animation (H.264 (libx264): flush)");
      Keep(nals, bytes, out);
    }
    H264Stream run{Parameters(), std::move(packets_)};
    return run;
  }

 private:
  // Every macroblock the same as in the last frame but those of the tiles that changed. The
  // flags are x264's from here on: it frees them once it has used them.
  void Hint(const ChangedTiles& changes, x264_picture_t& in) const {
    auto* flags = static_cast<std::uint8_t*>(std::malloc(macroblocks_));
    if (flags == nullptr)
      throw std::bad_alloc();
    std::memset(flags, X264_MBINFO_CONSTANT, macroblocks_);
    for (const int t : changes.tiles)
      flags[static_cast<std::size_t>(t)] = 0;
    in.prop.mb_info = flags;
    in.prop.mb_info_free = std::free;
  }

  void Keep(const x264_nal_t* nals, int bytes, const x264_picture_t& out) {
    if (bytes == 0)
      return;
    PacketPtr packet(av_packet_alloc());
    if (packet == nullptr)
      CheckAv(AVERROR(ENOMEM), "packet");
    CheckAv(av_new_packet(packet.get(), bytes), "packet");
    // The payloads of a frame's units lie one after another.
    std::memcpy(packet->data, nals[0].p_payload, static_cast<std::size_t>(bytes));
    packet->pts = out.i_pts;
    packet->dts = out.i_dts;
    if (out.b_keyframe != 0)
      packet->flags |= AV_PKT_FLAG_KEY;
    packets_.push_back(std::move(packet));
  }

  // The stream's description, its sequence and picture parameter sets as the MP4 keeps them.
  ParametersPtr Parameters() {
    x264_nal_t* nals = nullptr;
    int count = 0;
    if (x264_encoder_headers(encoder_, &nals, &count) < 0)
      throw std::runtime_error("cannot encode the animation (H.264 (libx264): headers)");
    std::string headers;
    for (int k = 0; k < count; ++k) {
      if (nals[k].i_type == NAL_SPS || nals[k].i_type == NAL_PPS)
        headers.append(reinterpret_cast<const char*>(nals[k].p_payload),
                       static_cast<std::size_t>(nals[k].i_payload));
    }
    ParametersPtr parameters(avcodec_parameters_alloc());
    if (parameters == nullptr)
      CheckAv(AVERROR(ENOMEM), "stream");
    AVCodecParameters& c = *parameters;
    c.codec_type = AVMEDIA_TYPE_VIDEO;
    c.codec_id = AV_CODEC_ID_H264;
    c.format = AV_PIX_FMT_YUV420P;
    c.width = video_.width();
    c.height = video_.height();
    c.color_range = AVCOL_RANGE_MPEG;
    c.color_primaries = AVCOL_PRI_BT709;
    c.color_trc = AVCOL_TRC_BT709;
    c.color_space = AVCOL_SPC_BT709;
    c.extradata =
        static_cast<std::uint8_t*>(av_mallocz(headers.size() + AV_INPUT_BUFFER_PADDING_SIZE));
    if (c.extradata == nullptr)
      CheckAv(AVERROR(ENOMEM), "stream");
    std::memcpy(c.extradata, headers.data(), headers.size());
    c.extradata_size = static_cast<int>(headers.size());
    return parameters;
  }

  YuvConversion conversion_;
  FramePtr frame_;
  QSize video_;
  bool hinted_;  // the picture at the video's size: its tiles are the macroblocks
  std::size_t macroblocks_;
  x264_t* encoder_ = nullptr;
  std::vector<PacketPtr> packets_;
};

bool SameHeaders(const AVCodecParameters& a, const AVCodecParameters& b) {
  return a.extradata_size == b.extradata_size &&
         std::memcmp(a.extradata, b.extradata, static_cast<std::size_t>(a.extradata_size)) == 0;
}

}  // namespace

std::vector<std::int64_t> RunStarts(std::int64_t frames) {
  std::vector<std::int64_t> starts{0};
  if (frames <= 0)
    return starts;
  for (std::int64_t s = 0;;) {
    const std::int64_t rest = frames - s;
    const std::int64_t length =
        std::clamp(rest / kDrawnPerEncoded + kMinRunFrames, kMinRunFrames, kMaxRunFrames);
    if (rest - length < kMinRunFrames)
      return starts;
    s += length;
    starts.push_back(s);
  }
}

struct H264Runs::Shared {
  // A frame as its run takes it: the first whole, the others as the tiles that changed.
  struct Change {
    QImage whole;
    ChangedTiles tiles;
    std::size_t bytes() const {
      return whole.isNull() ? tiles.pixels.size() * sizeof(std::uint32_t)
                            : static_cast<std::size_t>(whole.sizeInBytes());
    }
  };
  // Each run has its own lock: the drawing thread meets only the worker of the run it fills.
  struct Run {
    std::int64_t first = 0;
    std::mutex mutex;
    std::condition_variable arrived;  // a change, the run's end, or a stop
    std::deque<Change> changes;       // in order, not yet taken
    bool ended = false;               // no more changes come
    std::optional<H264Stream> encoded;
  };

  QSize picture;
  QSize video;
  int fps = 30;
  std::vector<Run> runs;
  std::vector<std::thread> workers;
  std::atomic<std::size_t> nextRun = 0;  // the next run a worker takes
  std::atomic<bool> stopping = false;    // a failure or the end
  std::atomic<std::size_t> changeBytes = 0;
  std::atomic<bool> waitingForRoom = false;
  std::mutex roomMutex;
  std::condition_variable room;  // changes taken while the drawing waits
  std::mutex failureMutex;
  std::exception_ptr failure;
  // The drawing thread's own.
  std::int64_t added = 0;
  std::size_t filling = 0;  // the run of the last frame added
  QImage last;              // the frame added last, which the next is compared with

  void Work() {
    try {
      for (;;) {
        const std::size_t k = nextRun++;
        if (stopping || k >= runs.size())
          return;
        EncodeRun(runs[k]);
      }
    } catch (...) {
      {
        const std::lock_guard lock(failureMutex);
        if (!failure)
          failure = std::current_exception();
      }
      Stop();
    }
  }

  void EncodeRun(Run& run) {
    // Opened before its first frame comes.
    RunEncoder encoder(picture, video, fps);
    for (std::int64_t j = run.first;; ++j) {
      Change change;
      {
        std::unique_lock lock(run.mutex);
        run.arrived.wait(lock, [&] { return stopping || !run.changes.empty() || run.ended; });
        if (stopping)
          return;
        if (run.changes.empty())
          break;
        change = std::move(run.changes.front());
        run.changes.pop_front();
      }
      changeBytes -= change.bytes();
      if (waitingForRoom) {
        const std::lock_guard lock(roomMutex);
        room.notify_one();
      }
      encoder.Encode(change.whole, change.tiles, j);
    }
    run.encoded = encoder.Finish();
  }

  void End(Run& run) {
    {
      const std::lock_guard lock(run.mutex);
      run.ended = true;
    }
    run.arrived.notify_all();
  }

  void Stop() {
    stopping = true;
    for (Run& r : runs) {
      const std::lock_guard lock(r.mutex);
      r.arrived.notify_all();
    }
    const std::lock_guard lock(roomMutex);
    room.notify_all();
  }

  void ThrowFailure() {
    const std::lock_guard lock(failureMutex);
    if (failure)
      std::rethrow_exception(failure);
  }

  void Join() {
    for (std::thread& t : workers) {
      if (t.joinable())
        t.join();
    }
  }
};

H264Runs::H264Runs(QSize picture, QSize video, int fps, std::int64_t frames, int workers)
    : shared_(std::make_unique<Shared>()) {
  Shared& s = *shared_;
  s.picture = picture;
  s.video = video;
  s.fps = fps;
  const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  const int threads = workers > 0 ? workers : cores;
  const std::vector<std::int64_t> starts = RunStarts(frames);
  s.runs = std::vector<Shared::Run>(starts.size());
  for (std::size_t k = 0; k < starts.size(); ++k)
    s.runs[k].first = starts[k];
  const auto encoders = std::min(starts.size(), static_cast<std::size_t>(threads));
  try {
    for (std::size_t k = 0; k < encoders; ++k)
      s.workers.emplace_back([&s] { s.Work(); });
  } catch (...) {
    s.Stop();
    s.Join();
    throw;
  }
}

H264Runs::~H264Runs() {
  shared_->Stop();
  shared_->Join();
}

void H264Runs::Add(const QImage& frame, std::span<const QRect> changed) {
  Shared& s = *shared_;
  if (s.filling == s.runs.size())
    throw std::logic_error("H264Runs::Add after Finish");
  if (s.stopping)
    s.ThrowFailure();
  const std::int64_t index = s.added++;
  if (s.filling + 1 < s.runs.size() && s.runs[s.filling + 1].first == index)
    s.End(s.runs[s.filling++]);
  Shared::Run& run = s.runs[s.filling];
  // Found here, as the frame is drawn: it is let go at once and its memory stays in the caches.
  Shared::Change change;
  if (index == run.first)
    change.whole = frame;
  else
    change.tiles = TilesChanged(s.last, frame, changed);
  s.last = frame;
  if (s.changeBytes > kWaitingBytes) {
    std::unique_lock lock(s.roomMutex);
    s.waitingForRoom = true;
    s.room.wait(lock, [&] { return s.changeBytes <= kWaitingBytes || s.stopping; });
    s.waitingForRoom = false;
  }
  if (s.stopping)
    s.ThrowFailure();
  s.changeBytes += change.bytes();
  {
    const std::lock_guard lock(run.mutex);
    run.changes.push_back(std::move(change));
  }
  run.arrived.notify_one();
}

H264Stream H264Runs::Finish() {
  Shared& s = *shared_;
  for (Shared::Run& r : s.runs)
    s.End(r);
  s.filling = s.runs.size();
  s.Join();
  s.last = QImage();
  s.ThrowFailure();
  H264Stream stream;
  for (Shared::Run& r : s.runs) {
    if (!r.encoded)
      continue;
    if (!stream.parameters)
      stream.parameters = std::move(r.encoded->parameters);
    else if (!SameHeaders(*stream.parameters, *r.encoded->parameters))
      throw std::runtime_error("cannot encode the animation (H.264 runs of other parameters)");
    for (PacketPtr& p : r.encoded->packets)
      stream.packets.push_back(std::move(p));
  }
  return stream;
}

}  // namespace orvask
