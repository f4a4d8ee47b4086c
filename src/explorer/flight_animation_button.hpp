#pragma once

#include <QWidget>
#include <functional>
#include <optional>
#include <string>

#include "animation/animation_frames.hpp"
#include "ui/animation_saving.hpp"

class QComboBox;
class QPushButton;

namespace orvask {

// The explorer's "Animation speichern …" for the selected flight, with its choice of view.
class FlightAnimationButton : public QWidget {
 public:
  // The selected flight, if any; `separator` for the replay's speed; `told` gets what happened.
  FlightAnimationButton(std::function<std::optional<AnimatedFlight>()> selected,
                        std::string separator, std::function<void(const QString&)> told,
                        QWidget* parent = nullptr);

  QComboBox* viewBox() const { return views_; }
  QPushButton* button() const { return button_; }
  AnimationView view() const;
  // The picture of the selected flight in the chosen view, made on the worker thread.
  std::optional<AnimationSource> Source() const;

  // How the button asks and saves: SaveAnimationWithDialogs unless a test puts in another.
  std::function<QString(const QString& suggested, AnimationSource source)> saveWithDialogs;

 private:
  void Save();

  std::function<std::optional<AnimatedFlight>()> selected_;
  std::string separator_;
  std::function<void(const QString&)> told_;
  QComboBox* views_ = nullptr;
  QPushButton* button_ = nullptr;
};

}  // namespace orvask
