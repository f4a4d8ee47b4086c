/*
 * Builds the modal message boxes and runs them, each box living only for its one call.
 */
#include "ui/dialogs.hpp"

#include <QMessageBox>

namespace orvask {
namespace {

QString WithLineBreaks(QString text) {
  return text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
}

}  // namespace

std::unique_ptr<QMessageBox> MakeInformationBox(const QString& title, const QString& text,
                                                QPoint topLeft) {
  auto box = std::make_unique<QMessageBox>(QMessageBox::NoIcon, title, WithLineBreaks(text),
                                           QMessageBox::Ok);
  // With Qt's default format, a text that looks like HTML would be rendered as such and lose its
  // line breaks; messages are shown literally.
  box->setTextFormat(Qt::PlainText);
  box->setDefaultButton(QMessageBox::Ok);
  box->setEscapeButton(QMessageBox::Ok);
  box->move(topLeft);  // a moved dialog keeps its place when shown
  return box;
}

std::unique_ptr<QMessageBox> MakeErrorBox(const QString& title, const QString& text) {
  auto box = std::make_unique<QMessageBox>(QMessageBox::Critical, title, WithLineBreaks(text),
                                           QMessageBox::Ok);
  box->setTextFormat(Qt::PlainText);
  box->setDefaultButton(QMessageBox::Ok);
  box->setEscapeButton(QMessageBox::Ok);
  return box;
}

void MessageBoxDialogs::ShowInformation(const QString& title, const QString& text, QPoint topLeft) {
  // The box is a temporary that lives to the end of the statement, so it exists throughout exec()
  // and is destroyed once the user has closed it.
  MakeInformationBox(title, text, topLeft)->exec();
}

void MessageBoxDialogs::ShowError(const QString& title, const QString& text) {
  MakeErrorBox(title, text)->exec();
}

}  // namespace orvask
