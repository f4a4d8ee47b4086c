#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "animation/animation_view.hpp"
#include "ui/animation_saving.hpp"
#include "views/view_surfaces.hpp"

class QMenu;
class QShortcut;

namespace orvask {

class Dialogs;
class TForm1;

// The main window's "Animation speichern …": on the context menu of each view (that view's
// animation) and Ctrl+S (the three views side by side), for the flight the window shows. The
// views are kept as the run left them, before any replay of the window's own.
class WindowAnimation : public QObject {
 public:
  WindowAnimation(TForm1& form, Dialogs& dialogs);
  ~WindowAnimation() override;

  // The window's run is starting: what was kept belongs to the flight before.
  void RunStarting();
  // It ended: its views are kept (shared until the window draws on).
  void RunEnded();
  bool HasFlight() const { return kept_.has_value(); }

  // The context menu of a view.
  std::unique_ptr<QMenu> ViewMenu(AnimationView view);
  QShortcut* shortcut() const { return shortcut_; }
  // The picture to animate of the flight shown, for `view` (transfer, moon, earth or window).
  AnimationSource Source(AnimationView view) const;
  // Asks for the file and saves; a failure goes to the window's error box.
  void Save(AnimationView view);

  // How Save asks and saves: SaveAnimationWithDialogs unless a test puts in another.
  std::function<QString(const QString& suggested, AnimationSource source)> saveWithDialogs;

 private:
  TForm1& form_;
  Dialogs& dialogs_;
  std::optional<ViewSurfaces> kept_;
  QShortcut* shortcut_ = nullptr;
};

}  // namespace orvask
