/*
 * Saves the selected flight as an animation in the view picked beside the button. A click asks the
 * `selected_` callback for the flight, binds it with the view and separator into a source, and
 * hands that to `saveWithDialogs` with a suggested file name. The text that comes back goes to
 * `told_`.
 */
#include "explorer/flight_animation_button.hpp"

#include <QComboBox>
#include <QHBoxLayout>
#include <QPushButton>

namespace orvask {

FlightAnimationButton::FlightAnimationButton(
    std::function<std::optional<AnimatedFlight>()> selected, std::string separator,
    std::function<void(const QString&)> told, QWidget* parent)
    : QWidget(parent),
      selected_(std::move(selected)),
      separator_(std::move(separator)),
      told_(std::move(told)) {
  views_ = new QComboBox;
  views_->setObjectName(QStringLiteral("Animationsansicht"));
  views_->setToolTip(QStringLiteral("Welche Ansicht die Animation zeigt"));
  // Filled in the order of kAnimationViews, because view() uses the box's index as the row of that
  // table.
  for (const AnimationViewRow& row : kAnimationViews)
    views_->addItem(QString::fromUtf8(row.caption));
  button_ = new QPushButton(QStringLiteral("Animation speichern …"));
  button_->setToolTip(
      QStringLiteral("Der gewählte Flug als Video oder GIF, wie die Animation des Hauptfensters "
                     "ihn abspielt (wie orvask-cli animate)"));
  connect(button_, &QPushButton::clicked, this, [this] { Save(); });
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->addWidget(button_);
  row->addWidget(views_);
  saveWithDialogs = [this](const QString& suggested, AnimationSource source) {
    return SaveAnimationWithDialogs(this, suggested, std::move(source));
  };
}

AnimationView FlightAnimationButton::view() const {
  // A box without a current entry has index -1, which is taken as the first view.
  return kAnimationViews[static_cast<std::size_t>(std::max(0, views_->currentIndex()))].view;
}

std::optional<AnimationSource> FlightAnimationButton::Source() const {
  const std::optional<AnimatedFlight> flight = selected_();
  if (!flight)
    return std::nullopt;
  // A memo of its own: the worker runs beside the map's sweeps.
  return [flight = *flight, view = view(), separator = separator_] {
    // Works on the captured copies alone, so a later change of selection or view leaves a running
    // save as it was.
    return AnimationOfFlight(flight, view, separator);
  };
}

void FlightAnimationButton::Save() {
  std::optional<AnimationSource> source = Source();
  if (!source)
    return;
  const QString name =
      QStringLiteral("flug-%1.mp4").arg(QString::fromUtf8(AnimationViewName(view())));
  const QString result = saveWithDialogs(name, std::move(*source));
  // An empty result is not passed on.
  if (!result.isEmpty())
    told_(result);
}

}  // namespace orvask
