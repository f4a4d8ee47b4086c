/*
 * Plays a flight by moving a slider over its step boundaries. Each position the slider takes is
 * passed on as momentChanged, whether the user or the play timer moved it. While playing, the
 * position follows from `playedFrom_`, the time on `clock_` and the chosen pace. The first two
 * must therefore be set anew together whenever the slider is moved by hand or the pace changes.
 */
#include "explorer/flight_time_bar.hpp"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QSlider>
#include <algorithm>
#include <cmath>

namespace orvask {
namespace {

constexpr int kFrameMs = 16;        // the play timer: one picture a screen frame
constexpr int kStepsPerHour = 225;  // 16 s steps
// 3.2 steps/ms * 1000 / 225 is about 14.2 hours of flight per second, so the paces are labelled
// 14, 28, 71 and 142 h/s.
constexpr double kHoursPerSecond = FlightTimeBar::kReplayStepsPerMs * 1000 / kStepsPerHour;

}  // namespace

FlightTimeBar::FlightTimeBar(QWidget* parent) : QWidget(parent) {
  play_ = new QPushButton(QStringLiteral("▶ Abspielen"));
  play_->setObjectName(QStringLiteral("Abspielen"));
  play_->setToolTip(QStringLiteral("Den Flug ablaufen lassen oder anhalten (Leertaste)"));
  // Wide enough for either caption, so that the slider beside it keeps its place when the caption
  // changes.
  play_->setFixedWidth(
      std::max(play_->sizeHint().width(),
               play_->fontMetrics().horizontalAdvance(QStringLiteral("❚❚ Anhalten")) + 32));
  slider_ = new QSlider(Qt::Horizontal);
  slider_->setObjectName(QStringLiteral("Zeit"));
  slider_->setToolTip(
      QStringLiteral("Zeitpunkt des Flugs: ←/→ ein Schritt, Bild auf/ab eine Stunde, "
                     "Leertaste abspielen"));
  slider_->setSingleStep(1);
  slider_->setPageStep(kStepsPerHour);
  slider_->setFocusPolicy(Qt::StrongFocus);
  pace_ = new QComboBox;
  pace_->setObjectName(QStringLiteral("Tempo"));
  pace_->setToolTip(
      QStringLiteral("Wie schnell der Flug abläuft; 1×: wie die Animation des "
                     "Hauptfensters"));
  for (const int pace : kPaces) {
    const double hours = kHoursPerSecond * pace;
    pace_->addItem(
        QStringLiteral("%1× (%2 h/s)").arg(pace).arg(QString::number(std::lround(hours))));
  }
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->addWidget(play_);
  row->addWidget(slider_, 1);
  row->addWidget(pace_);

  connect(slider_, &QSlider::valueChanged, this, [this](int v) { emit momentChanged(v); });
  // A user's move of the slider while playing goes on from there.
  connect(slider_, &QSlider::actionTriggered, this, [this](int) {
    if (playing()) {
      // When actionTriggered is emitted, sliderPosition() already holds the new place while
      // value() is still the old one.
      playedFrom_ = slider_->sliderPosition();
      clock_.restart();
    }
  });
  connect(play_, &QPushButton::clicked, this, [this] { TogglePlay(); });
  connect(pace_, &QComboBox::currentIndexChanged, this, [this] {
    // Without a new start the whole time played would count at the new pace: after 1000 ms, going
    // from 1× to 10× would jump from step 3200 to 32000.
    playedFrom_ = slider_->value();
    clock_.restart();
  });
  timer_.setInterval(kFrameMs);
  connect(&timer_, &QTimer::timeout, this, [this] { Advance(); });
  SetMoments(1);
}

void FlightTimeBar::SetMoments(int count) {
  timer_.stop();
  ShowPlaying();
  // The reset emits no momentChanged, so whoever sets a new flight has to show its moment 0 too.
  const QSignalBlocker quiet(slider_);
  slider_->setRange(0, std::max(0, count - 1));
  slider_->setValue(0);
  // With one boundary or none there is nothing to play, and the whole bar is disabled.
  setEnabled(count > 1);
}

int FlightTimeBar::moment() const {
  return slider_->value();
}

void FlightTimeBar::TogglePlay() {
  if (playing()) {
    timer_.stop();
  } else if (slider_->maximum() > 0) {
    // At the end play starts over; this setValue does emit momentChanged.
    if (slider_->value() == slider_->maximum())
      slider_->setValue(0);
    playedFrom_ = slider_->value();
    clock_.start();
    timer_.start();
  }
  ShowPlaying();
}

void FlightTimeBar::Advance() {
  // By the time since play, so that the pace holds however long a picture takes.
  const double steps =
      static_cast<double>(clock_.elapsed()) * kReplayStepsPerMs *
      kPaces[std::clamp<std::size_t>(static_cast<std::size_t>(pace_->currentIndex()), 0,
                                     std::size(kPaces) - 1)];
  const double to = playedFrom_ + steps;
  if (to >= slider_->maximum()) {
    // Stopped before the slider moves, so playing() is already false when the last moment is
    // announced.
    timer_.stop();
    ShowPlaying();
  }
  slider_->setValue(static_cast<int>(std::min<double>(to, slider_->maximum())));
}

void FlightTimeBar::ShowPlaying() {
  play_->setText(playing() ? QStringLiteral("❚❚ Anhalten") : QStringLiteral("▶ Abspielen"));
}

void FlightTimeBar::keyPressEvent(QKeyEvent* event) {
  // QSlider ignores the space key, so it arrives here while the slider has the focus.
  if (event->key() == Qt::Key_Space) {
    TogglePlay();
    return;
  }
  QWidget::keyPressEvent(event);
}

}  // namespace orvask
