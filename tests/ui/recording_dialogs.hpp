/*
 * Stands in for the real dialogs in tests: each call is appended with its arguments to a public
 * vector, in call order, and returns at once. Tests then read the vectors, so no modal box waits
 * for a user.
 */
#pragma once

#include <QPoint>
#include <QString>
#include <vector>

#include "ui/dialogs.hpp"

namespace orvask {

// Records the messages instead of showing them.
class RecordingDialogs final : public Dialogs {
 public:
  struct Information {
    QString title;
    QString text;
    QPoint topLeft;
  };
  struct Error {
    QString title;
    QString text;
  };

  void ShowInformation(const QString& title, const QString& text, QPoint topLeft) override {
    informations.push_back({title, text, topLeft});
  }
  void ShowError(const QString& title, const QString& text) override {
    errors.push_back({title, text});
  }

  std::vector<Information> informations;
  std::vector<Error> errors;
};

}  // namespace orvask
