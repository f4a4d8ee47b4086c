/*
 * Lets the user pick a file name, then computes, encodes and writes the flight animation on a
 * worker thread while a progress dialog runs on the calling thread. The path is checked first,
 * then a job is started and a local event loop spins until the job reports its end. Failures
 * travel as German text rather than exceptions; an empty string from the helpers and the job means
 * success.
 */
#include "ui/animation_saving.hpp"

#include <QByteArray>
#include <QEventLoop>
#include <QFileDialog>
#include <QProgressDialog>
#include <QSaveFile>
#include <exception>

#include "animation/animation_encoding.hpp"
#include "animation/video_encoder.hpp"

namespace orvask {
namespace {

QString Failure(const QString& path, const QString& why) {
  // The two-argument arg() fills both places in one pass, so a path that itself contains "%2"
  // stays intact.
  return QStringLiteral("%1 konnte nicht geschrieben werden: %2").arg(path, why);
}

// Writes the file whole under a temporary name beside it, then puts it in place.
QString Save(const QString& path, const std::string& bytes) {
  QSaveFile file(path);
  // A failed or short write skips commit(), and QSaveFile then discards its temporary file and
  // leaves an existing target untouched.
  if (!file.open(QIODevice::WriteOnly) ||
      file.write(bytes.data(), static_cast<qint64>(bytes.size())) !=
          static_cast<qint64>(bytes.size()) ||
      !file.commit())
    return Failure(path, file.errorString());
  return {};
}

}  // namespace

QString AnimationFormatFailure(const QString& path) {
  if (VideoFormatOfPath(QFile::encodeName(path).toStdString()))
    return {};
  return Failure(path, QStringLiteral("der Name endet nicht auf .mp4, .webm oder .gif"));
}

AnimationJob::AnimationJob(AnimationSource source, QString path, QObject* parent)
    : QObject(parent), source_(std::move(source)), path_(std::move(path)) {}

AnimationJob::~AnimationJob() {
  // Set before the join: the encoding callback reads this flag, and without it closing would wait
  // for the whole encoding.
  cancel_ = true;
  if (worker_.joinable())
    worker_.join();
}

// Call once per job: assigning to a thread that is still joinable terminates the program.
void AnimationJob::Start() {
  worker_ = std::thread([this] {
    QString failure;
    const std::optional<VideoFormat> format =
        VideoFormatOfPath(QFile::encodeName(path_).toStdString());
    try {
      if (!format)
        throw std::invalid_argument("no format");
      // Checked before source_() runs, so a missing encoder is reported without computing a flight
      // first. source_ itself runs on this worker.
      CheckEncoder(*format);
      FlightPicture flight = source_();
      const AnimationPace pace;  // the window's replay
      const FramePlan plan = PlanFrames(flight.picture->ticks(), pace);
      CheckFrameCount(plan, pace);
      AnimationFrames frames(std::move(flight.picture), plan, flight.stepSeconds);
      AnimationTargets targets;
      targets.video = format;
      const EncodedAnimation encoded =
          EncodeAnimation(frames, targets, pace.fps, [this](std::int64_t done, std::int64_t all) {
            // Posted to the job's own thread, so slots that touch widgets do not run on the
            // worker.
            QMetaObject::invokeMethod(this, [this, done, all] { emit progress(done, all); });
            return !cancel_.load();
          });
      failure = Save(path_, encoded.video);
    } catch (const AnimationCancelled&) {
      stopped_ = true;
      failure = QStringLiteral("Abgebrochen");
    } catch (const EncoderMissing&) {
      // format holds a value here, since an empty one throws before CheckEncoder is reached.
      const VideoFormatRow& row = RowOf(*format);
      failure = Failure(path_, QStringLiteral("diesem FFmpeg fehlt der Kodierer für %1 (%2)")
                                   .arg(QString::fromStdString(std::string(row.extension)),
                                        QString::fromStdString(std::string(row.what))));
    } catch (const AnimationLimitError&) {
      failure = Failure(path_, QStringLiteral("mehr als %1 Bilder").arg(kMaxFrames));
    } catch (const std::invalid_argument&) {
      failure = AnimationFormatFailure(path_);
    } catch (const std::exception& e) {
      failure = Failure(path_, QString::fromUtf8(e.what()));
    }
    QMetaObject::invokeMethod(this, [this, failure] { emit finished(failure); });
  });
}

QString SaveAnimationWithDialogs(QWidget* parent, const QString& suggested,
                                 AnimationSource source) {
  QString path = QFileDialog::getSaveFileName(
      parent, QStringLiteral("Animation speichern"), suggested,
      QStringLiteral("MP4-Video (*.mp4);;WebM-Video (*.webm);;GIF-Bild (*.gif)"));
  if (path.isEmpty())
    return {};
  if (const QString failure = AnimationFormatFailure(path); !failure.isEmpty())
    return failure;
  AnimationJob job(std::move(source), path);
  QProgressDialog dialog(QStringLiteral("Animation wird geschrieben …"),
                         QStringLiteral("Abbrechen"), 0, 1, parent);
  dialog.setWindowModality(Qt::WindowModal);
  dialog.setMinimumDuration(0);
  QEventLoop loop;
  QString result;
  QObject::connect(&job, &AnimationJob::progress, &dialog, [&](qint64 done, qint64 all) {
    // The maximum goes first: with the initial range 0 to 1, a report of 1 of 300 would count as
    // complete and reset the dialog.
    dialog.setMaximum(static_cast<int>(all));
    dialog.setValue(static_cast<int>(done));
  });
  QObject::connect(&dialog, &QProgressDialog::canceled, &job, &AnimationJob::Cancel);
  QObject::connect(&job, &AnimationJob::finished, &loop, [&](const QString& failure) {
    result = failure.isEmpty() ? QStringLiteral("Gespeichert: ") + path : failure;
    loop.quit();
  });
  // The job's signals are queued to this thread, so even an immediate failure cannot call quit()
  // before exec() has begun.
  job.Start();
  loop.exec();
  // Cancelling gives the same empty string as dismissing the file dialog; success returns the
  // "Gespeichert" text.
  return job.cancelled() ? QString() : result;
}

}  // namespace orvask
