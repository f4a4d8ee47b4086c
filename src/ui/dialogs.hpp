#pragma once

#include <QPoint>
#include <QString>
#include <memory>

class QMessageBox;

namespace orvask {

// The modal messages of the window. Texts separate their lines with '\r'. Tests put a
// recorder in place of the real boxes.
class Dialogs {
 public:
  virtual ~Dialogs() = default;

  // No icon, a single OK button that Enter and Esc both press; top-left corner on the screen
  // at `topLeft`.
  virtual void ShowInformation(const QString& title, const QString& text, QPoint topLeft) = 0;

  // The error box: error icon and an OK button.
  virtual void ShowError(const QString& title, const QString& text) = 0;
};

// Modal message boxes.
class MessageBoxDialogs final : public Dialogs {
 public:
  void ShowInformation(const QString& title, const QString& text, QPoint topLeft) override;
  void ShowError(const QString& title, const QString& text) override;
};

// The boxes MessageBoxDialogs runs, ready to exec(); '\r' becomes a line break.
std::unique_ptr<QMessageBox> MakeInformationBox(const QString& title, const QString& text,
                                                QPoint topLeft);
std::unique_ptr<QMessageBox> MakeErrorBox(const QString& title, const QString& text);

}  // namespace orvask
