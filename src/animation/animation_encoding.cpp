/*
 * Draws an animation's frames one after another and passes each to a video encoder, to a pool of
 * PNG threads, or to both. Drawing stays on the calling thread, and a bounded queue holds it back
 * when the pool falls behind. An error in a worker is kept and rethrown to the caller by the next
 * Add or by Finish. A cancelled run leaves by exception, and the pool's destructor then joins its
 * threads.
 */
#include "animation/animation_encoding.hpp"

#include <QBuffer>
#include <QByteArray>
#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>

namespace orvask {
namespace {

void Report(const AnimationProgress& progress, std::int64_t done, std::int64_t total) {
  if (progress && !progress(done, total))
    throw AnimationCancelled();
}

std::string FrameName(std::int64_t index) {
  std::array<char, 32> name{};
  std::snprintf(name.data(), name.size(), "frame-%05lld.png", static_cast<long long>(index));
  return name.data();
}

std::string PngBytes(const QImage& image) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "png"))
    throw std::runtime_error("cannot encode a frame as PNG");
  return bytes.toStdString();
}

// Frames handed to worker threads in order; the drawing waits while enough are queued.
class PngWorkers {
 public:
  PngWorkers(std::int64_t count, int threads) : files_(static_cast<std::size_t>(count)) {
    const int n =
        threads > 0 ? threads : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    // With 4 threads up to 8 frames wait while 4 more are being encoded, which bounds the memory
    // held in images.
    limit_ = static_cast<std::size_t>(2 * n);
    for (int i = 0; i < n; ++i)
      workers_.emplace_back([this] { Work(); });
  }
  ~PngWorkers() { Stop(); }

  void Add(std::int64_t index, QImage frame) {
    std::unique_lock lock(mutex_);
    // A failure also ends the wait, otherwise the caller could sleep on a queue whose error it has
    // yet to see.
    room_.wait(lock, [&] { return queue_.size() < limit_ || failure_; });
    if (failure_)
      std::rethrow_exception(failure_);
    queue_.push_back({index, std::move(frame)});
    ready_.notify_one();
  }

  std::vector<FrameFile> Finish() {
    // Once the threads are joined nothing else touches failure_ or files_, so both are used
    // without the lock.
    Stop();
    if (failure_)
      std::rethrow_exception(failure_);
    return std::move(files_);
  }

 private:
  struct Job {
    std::int64_t index;
    QImage frame;
  };

  void Work() {
    for (;;) {
      Job job;
      {
        std::unique_lock lock(mutex_);
        ready_.wait(lock, [&] { return !queue_.empty() || stopping_; });
        // An empty queue here means stopping_ is set; frames still queued at that moment are
        // encoded first.
        if (queue_.empty())
          return;
        job = std::move(queue_.front());
        queue_.pop_front();
        room_.notify_one();
      }
      try {
        FrameFile file{FrameName(job.index), PngBytes(job.frame)};
        // No lock is needed: the vector got its full size in the constructor, and each index is
        // queued once, so no two threads write the same slot.
        files_[static_cast<std::size_t>(job.index)] = std::move(file);
      } catch (...) {
        const std::lock_guard lock(mutex_);
        // An exception leaving the thread function would end the program, so it is stored for the
        // caller. A later failure replaces an earlier one.
        failure_ = std::current_exception();
        room_.notify_all();
      }
    }
  }

  void Stop() {
    {
      const std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    ready_.notify_all();
    for (std::thread& t : workers_) {
      if (t.joinable())
        t.join();
    }
  }

  std::vector<FrameFile> files_;
  std::vector<std::thread> workers_;
  std::deque<Job> queue_;
  std::size_t limit_ = 2;
  std::mutex mutex_;
  std::condition_variable ready_;
  std::condition_variable room_;
  std::exception_ptr failure_;
  bool stopping_ = false;
};

}  // namespace

EncodedAnimation EncodeAnimation(AnimationFrames& frames, const AnimationTargets& targets, int fps,
                                 const AnimationProgress& progress) {
  std::optional<VideoEncoder> encoder;
  if (targets.video)
    encoder.emplace(
        VideoSettings{*targets.video, frames.frameSize(), targets.size, fps, frames.count()});
  std::optional<PngWorkers> pngs;
  if (targets.pngFrames)
    pngs.emplace(frames.count(), targets.threads);
  for (std::int64_t j = 0; j < frames.count(); ++j) {
    QImage frame = frames.Next();
    // The video encoder comes first because the PNG branch moves the frame away.
    if (encoder)
      encoder->Add(frame, frames.changed());
    if (pngs)
      pngs->Add(j, std::move(frame));
    Report(progress, j + 1, frames.count());
  }
  EncodedAnimation encoded;
  if (encoder)
    encoded.video = encoder->Finish();
  if (pngs)
    encoded.frames = pngs->Finish();
  return encoded;
}

}  // namespace orvask
