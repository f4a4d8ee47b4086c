#pragma once

#include <QObject>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>
#include <thread>

#include "animation/animation_frames.hpp"
#include "animation/animation_pace.hpp"

class QWidget;

// Saving an animation from a window: the frames made and encoded on a worker thread, a progress
// dialog with cancel, and the file written whole through a temporary beside it (QSaveFile) or
// not at all.

namespace orvask {

// Makes the picture to animate; runs on the worker thread.
using AnimationSource = std::function<FlightPicture()>;

// One animation on its way to `path` (its format by the extension: .mp4, .webm or .gif) at the
// window's replay pace. `progress` and `finished` come on the thread that owns the job.
class AnimationJob : public QObject {
  Q_OBJECT

 public:
  AnimationJob(AnimationSource source, QString path, QObject* parent = nullptr);
  ~AnimationJob() override;

  void Start();
  // Stops at the next frame; nothing is written and `finished` says "Abgebrochen".
  void Cancel() { cancel_ = true; }
  // The cancel stopped it (a cancel after the last frame does not).
  bool cancelled() const { return stopped_; }

 signals:
  void progress(qint64 done, qint64 total);
  // An empty text when the file was written, else why not (German, naming the file).
  void finished(const QString& failure);

 private:
  AnimationSource source_;
  QString path_;
  std::atomic<bool> cancel_ = false;
  std::atomic<bool> stopped_ = false;
  std::thread worker_;
};

// The text of a failure when `path` names no format an animation is saved as.
QString AnimationFormatFailure(const QString& path);

// Asks for the file (`suggested` its name), then makes the animation behind a progress dialog
// with cancel. An empty text when nothing was asked or it was cancelled, else what happened:
// "Gespeichert: PATH" or why not.
QString SaveAnimationWithDialogs(QWidget* parent, const QString& suggested, AnimationSource source);

}  // namespace orvask
