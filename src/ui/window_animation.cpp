/*
 * Offers saving an animation from the context menus of the three views and from a shortcut.
 * RunEnded keeps a copy of the views, and RunStarting drops it; in between, Source can bundle that
 * copy with the run's track into a function for the worker thread. Save joins the two ends: it
 * builds the source, passes it to saveWithDialogs and reports failures.
 */
#include "ui/window_animation.hpp"

#include <QMenu>
#include <QShortcut>
#include <stdexcept>

#include "ui/Unit1.hpp"
#include "ui/error_box.hpp"
#include "ui/image_view.hpp"

namespace orvask {
namespace {

constexpr const char* kCaption = "Animation speichern …";

QString SuggestedName(AnimationView view) {
  return QStringLiteral("animation-%1.mp4").arg(QString::fromUtf8(AnimationViewName(view)));
}

}  // namespace

WindowAnimation::WindowAnimation(TForm1& form, Dialogs& dialogs) : form_(form), dialogs_(dialogs) {
  const TForm1::Controls& c = form.controls();
  for (const auto& [image, view] : {std::pair{c.Img_TransLun, AnimationView::Transfer},
                                    {c.Img_Moon, AnimationView::Moon},
                                    {c.Img_Erde, AnimationView::Earth}}) {
    image->setContextMenuPolicy(Qt::CustomContextMenu);
    // The pair's parts are captured as copies, since the slot runs long after the loop has ended.
    connect(image, &QWidget::customContextMenuRequested, this,
            [this, image = image, view = view](const QPoint& at) {
              ViewMenu(view)->exec(image->mapToGlobal(at));
            });
  }
  shortcut_ = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_S), &form);
  connect(shortcut_, &QShortcut::activated, this, [this] { Save(AnimationView::Window); });
  saveWithDialogs = [this](const QString& suggested, AnimationSource source) {
    return SaveAnimationWithDialogs(&form_, suggested, std::move(source));
  };
}

WindowAnimation::~WindowAnimation() = default;

void WindowAnimation::RunStarting() {
  kept_.reset();
}

void WindowAnimation::RunEnded() {
  kept_.emplace(form_.views());
}

std::unique_ptr<QMenu> WindowAnimation::ViewMenu(AnimationView view) {
  auto menu = std::make_unique<QMenu>(&form_);
  QAction* save = menu->addAction(QString::fromUtf8(kCaption), this, [this, view] { Save(view); });
  save->setShortcut(view == AnimationView::Window ? shortcut_->key() : QKeySequence());
  // Greyed out without a kept flight. The shortcut has no such check; there the throw in Source
  // answers.
  save->setEnabled(HasFlight());
  return menu;
}

AnimationSource WindowAnimation::Source(AnimationView view) const {
  if (!kept_)
    throw std::runtime_error("Erst eine Bahn berechnen (Neue Bahn GO), dann ihre Animation");
  // The views as the run left them and the run's track, copied now: the worker replays its own.
  auto views = std::make_shared<ViewSurfaces>(*kept_);
  auto track = std::make_shared<TrackRecord>(form_.simulation().track);
  const std::string separator = TForm1::DecimalSeparator();
  const std::int32_t step = form_.simulation().parameters.dt;
  // The function holds copies and shared pointers but no reference to the form, so the window may
  // start another run while the worker is still using it.
  return [views, track, view, separator, step] {
    return FlightPicture{ReplayedViews(*views, track, view, separator), step};
  };
}

void WindowAnimation::Save(AnimationView view) {
  RunHandler(dialogs_, [&] {
    // Source is evaluated before the call, so without a flight the error appears and no file is
    // asked for.
    const QString result = saveWithDialogs(SuggestedName(view), Source(view));
    // An empty result means nothing was saved by choice. Success is told by its first word, which
    // must match the text SaveAnimationWithDialogs returns; anything else is thrown for RunHandler
    // to show.
    if (!result.isEmpty() && !result.startsWith(QStringLiteral("Gespeichert")))
      throw std::runtime_error(result.toStdString());
  });
}

}  // namespace orvask
