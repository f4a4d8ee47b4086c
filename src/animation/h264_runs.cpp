#include "animation/h264_runs.hpp"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <exception>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>

#include "animation/av_support.hpp"
#include "animation/yuv_conversion.hpp"

namespace orvask {
namespace {

// The changes not yet taken by a run are held up to about this many bytes.
constexpr std::size_t kWaitingBytes = std::size_t{256} << 20;

// One run's libx264: the fastest analysis, a constant quantiser. The views are a still ground
// with few colours where only a few macroblocks change a frame: nearly every macroblock is
// skipped, and the quantiser keeps the thin lines and the text sharp.
class RunEncoder {
 public:
  RunEncoder(QSize picture, QSize video, int fps)
      : conversion_(picture, video),
        frame_(NewFrame(AV_PIX_FMT_YUV420P, video)),
        encoder_(avcodec_find_encoder_by_name("libx264")),
        context_(avcodec_alloc_context3(encoder_)),
        packet_(av_packet_alloc()) {
    if (encoder_ == nullptr || context_ == nullptr || packet_ == nullptr)
      CheckAv(AVERROR(ENOMEM), "encoder");
    AVCodecContext* codec = context_.get();
    codec->width = video.width();
    codec->height = video.height();
    codec->time_base = {1, fps};
    codec->framerate = {fps, 1};
    codec->pix_fmt = AV_PIX_FMT_YUV420P;
    codec->thread_count = 1;  // the runs are the threads
    codec->colorspace = AVCOL_SPC_BT709;
    codec->color_primaries = AVCOL_PRI_BT709;
    codec->color_trc = AVCOL_TRC_BT709;
    codec->color_range = AVCOL_RANGE_MPEG;
    codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    AVDictionary* options = nullptr;
    av_dict_set(&options, "preset", "ultrafast", 0);
    av_dict_set(&options, "qp", "20", 0);
    const int opened = avcodec_open2(codec, encoder_, &options);
    av_dict_free(&options);
    CheckAv(opened, "H.264 (libx264)");
  }

  // A run's first frame whole, or what changed since the last.
  void Encode(const QImage& whole, const ChangedTiles& changes, std::int64_t index) {
    CheckAv(av_frame_make_writable(frame_.get()), "frame");
    if (!whole.isNull())
      conversion_.Convert(whole, *frame_);
    else
      conversion_.Convert(changes, *frame_);
    frame_->pts = index;
    CheckAv(avcodec_send_frame(context_.get(), frame_.get()), "frame");
    Drain(false);
  }

  // Flushes the encoder: the run's packets and the stream's parameters.
  H264Stream Finish() {
    CheckAv(avcodec_send_frame(context_.get(), nullptr), "flush");
    Drain(true);
    H264Stream run{ParametersPtr(avcodec_parameters_alloc()), std::move(packets_)};
    if (run.parameters == nullptr)
      CheckAv(AVERROR(ENOMEM), "stream");
    CheckAv(avcodec_parameters_from_context(run.parameters.get(), context_.get()), "stream");
    return run;
  }

 private:
  void Drain(bool flushing) {
    for (;;) {
      const int got = avcodec_receive_packet(context_.get(), packet_.get());
      if ((got == AVERROR(EAGAIN) && !flushing) || got == AVERROR_EOF)
        return;
      CheckAv(got, "packet");
      PacketPtr kept(av_packet_alloc());
      if (kept == nullptr)
        CheckAv(AVERROR(ENOMEM), "packet");
      av_packet_move_ref(kept.get(), packet_.get());
      packets_.push_back(std::move(kept));
    }
  }

  struct ContextFree {
    void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
  };

  YuvConversion conversion_;
  FramePtr frame_;
  const AVCodec* encoder_;
  std::unique_ptr<AVCodecContext, ContextFree> context_;
  PacketPtr packet_;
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
