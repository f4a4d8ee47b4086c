#pragma once

#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

class QComboBox;
class QKeyEvent;
class QPushButton;
class QSlider;

namespace orvask {

// The time of the shown flight: a slider over its step boundaries, a play/pause button that
// runs it forward at a chosen pace and stops at the end, and the pace. Space plays and pauses
// while the bar has the focus; the slider steps with ←/→ (a step) and Page Up/Down (an hour).
class FlightTimeBar : public QWidget {
  Q_OBJECT

 public:
  // The paces offered, as multiples of the replay's: 16 steps of 16 s every 5 ms.
  static constexpr int kPaces[] = {1, 2, 5, 10};
  // Steps of flight per millisecond at the replay's pace.
  static constexpr double kReplayStepsPerMs = 16.0 / 5.0;

  explicit FlightTimeBar(QWidget* parent = nullptr);

  // A new flight of `count` step boundaries: the slider at the start, stopped.
  void SetMoments(int count);
  int moment() const;
  bool playing() const { return timer_.isActive(); }
  // Plays from where the slider is (from the start when it is at the end), or pauses.
  void TogglePlay();

  QSlider* slider() const { return slider_; }
  QPushButton* playButton() const { return play_; }
  QComboBox* paceBox() const { return pace_; }

 signals:
  void momentChanged(int moment);

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void Advance();
  void ShowPlaying();

  QSlider* slider_ = nullptr;
  QPushButton* play_ = nullptr;
  QComboBox* pace_ = nullptr;
  QTimer timer_;
  QElapsedTimer clock_;  // since play was pressed
  int playedFrom_ = 0;   // the slider's position then
};

}  // namespace orvask
