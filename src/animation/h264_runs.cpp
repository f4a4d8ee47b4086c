#include "animation/h264_runs.hpp"

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <exception>
#include <limits>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>
#include <unordered_map>

#include "animation/av_support.hpp"
#include "animation/yuv_conversion.hpp"

namespace orvask {
namespace {

// Threads that find what changed in each frame, and the frames that may wait for them: few,
// so that the frames' memory stays in the caches.
constexpr int kComparers = 2;
constexpr std::size_t kUncompared = 2;
// The changes found but not yet taken by a run are held up to about this many bytes.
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
  void Encode(const QImage& whole, const ChangedBands& changes, std::int64_t index) {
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
  // A frame as its run takes it: the first whole, the others as the bands that changed.
  struct Change {
    QImage whole;
    ChangedBands bands;
    std::size_t bytes() const { return bands.pixels.size() * sizeof(std::uint32_t); }
  };
  struct Run {
    std::int64_t first = 0;
    std::int64_t end = 0;             // past its last frame
    std::condition_variable arrived;  // a change of the run, the end of the frames, or a stop
    std::optional<H264Stream> encoded;
  };

  QSize picture;
  QSize video;
  int fps = 30;
  std::vector<Run> runs;
  std::vector<std::thread> threads;
  std::mutex mutex;
  std::condition_variable room;       // a frame compared or a change taken, or a stop
  std::condition_variable toCompare;  // a frame added, the end of the frames, or a stop
  std::deque<QImage> recent;          // from the last compared frame's predecessor on
  std::int64_t recentFirst = 0;       // the index of recent.front()
  std::int64_t added = 0;
  std::int64_t compared = 0;                         // the next frame a comparer takes
  std::unordered_map<std::int64_t, Change> changes;  // found, by frame, not yet taken
  std::size_t changeBytes = 0;
  std::size_t nextRun = 0;  // the next run a worker takes
  bool finished = false;    // no more frames come
  bool stopping = false;    // a failure or the end
  std::exception_ptr failure;

  std::size_t RunOf(std::int64_t frame) const {
    const auto after = std::upper_bound(runs.begin(), runs.end(), frame,
                                        [](std::int64_t f, const Run& r) { return f < r.first; });
    return static_cast<std::size_t>(after - runs.begin()) - 1;
  }

  // Runs a thread's work; its failure stops all.
  template <class Work>
  void Guarded(Work work) {
    try {
      work();
    } catch (...) {
      const std::lock_guard lock(mutex);
      if (!failure)
        failure = std::current_exception();
      StopLocked();
    }
  }

  // Takes the frames in order and gives each run its first frame whole and the others' changes.
  void Compare() {
    for (;;) {
      std::int64_t j = 0;
      QImage now;
      QImage before;
      std::size_t run = 0;
      {
        std::unique_lock lock(mutex);
        toCompare.wait(lock, [&] { return stopping || compared < added || finished; });
        if (stopping || compared == added)
          return;
        j = compared++;
        run = RunOf(j);
        now = recent[static_cast<std::size_t>(j - recentFirst)];
        if (j > runs[run].first)
          before = recent[static_cast<std::size_t>(j - 1 - recentFirst)];
        // Frame j - 1 is needed by no comparer from now on.
        while (recentFirst < j) {
          recent.pop_front();
          ++recentFirst;
        }
        room.notify_all();
      }
      Change change;
      if (before.isNull())
        change.whole = std::move(now);
      else
        change.bands = BandsChanged(before, now);
      before = QImage();
      now = QImage();
      std::unique_lock lock(mutex);
      room.wait(lock, [&] { return stopping || changeBytes < kWaitingBytes; });
      if (stopping)
        return;
      changeBytes += change.bytes();
      changes.emplace(j, std::move(change));
      runs[run].arrived.notify_one();
    }
  }

  void Work() {
    for (;;) {
      Run* run = nullptr;
      {
        const std::lock_guard lock(mutex);
        if (stopping || nextRun == runs.size())
          return;
        run = &runs[nextRun++];
      }
      EncodeRun(*run);
    }
  }

  void EncodeRun(Run& run) {
    // Opened before its first frame comes.
    RunEncoder encoder(picture, video, fps);
    for (std::int64_t j = run.first; j < run.end; ++j) {
      Change change;
      {
        std::unique_lock lock(mutex);
        run.arrived.wait(
            lock, [&] { return stopping || changes.contains(j) || (finished && j >= added); });
        if (stopping)
          return;
        const auto found = changes.find(j);
        if (found == changes.end())
          break;
        change = std::move(found->second);
        changes.erase(found);
        changeBytes -= change.bytes();
        room.notify_all();
      }
      encoder.Encode(change.whole, change.bands, j);
    }
    run.encoded = encoder.Finish();
  }

  // With the mutex held.
  void StopLocked() {
    stopping = true;
    room.notify_all();
    toCompare.notify_all();
    for (Run& r : runs)
      r.arrived.notify_all();
  }

  void Join() {
    for (std::thread& t : threads) {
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
  for (std::size_t k = 0; k < starts.size(); ++k) {
    s.runs[k].first = starts[k];
    s.runs[k].end =
        k + 1 < starts.size() ? starts[k + 1] : std::numeric_limits<std::int64_t>::max();
  }
  const auto encoders = std::min(starts.size(), static_cast<std::size_t>(threads));
  try {
    for (int k = 0; k < kComparers; ++k)
      s.threads.emplace_back([&s] { s.Guarded([&s] { s.Compare(); }); });
    for (std::size_t k = 0; k < encoders; ++k)
      s.threads.emplace_back([&s] { s.Guarded([&s] { s.Work(); }); });
  } catch (...) {
    {
      const std::lock_guard lock(s.mutex);
      s.StopLocked();
    }
    s.Join();
    throw;
  }
}

H264Runs::~H264Runs() {
  {
    const std::lock_guard lock(shared_->mutex);
    shared_->StopLocked();
  }
  shared_->Join();
}

void H264Runs::Add(const QImage& frame) {
  Shared& s = *shared_;
  std::unique_lock lock(s.mutex);
  if (s.finished)
    throw std::logic_error("H264Runs::Add after Finish");
  s.room.wait(lock, [&] {
    return s.added - s.compared < static_cast<std::int64_t>(kUncompared) || s.stopping;
  });
  if (s.failure)
    std::rethrow_exception(s.failure);
  s.recent.push_back(frame);
  ++s.added;
  s.toCompare.notify_one();
}

H264Stream H264Runs::Finish() {
  Shared& s = *shared_;
  {
    const std::lock_guard lock(s.mutex);
    s.finished = true;
    s.toCompare.notify_all();
    for (Shared::Run& r : s.runs)
      r.arrived.notify_all();
  }
  s.Join();
  if (s.failure)
    std::rethrow_exception(s.failure);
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
