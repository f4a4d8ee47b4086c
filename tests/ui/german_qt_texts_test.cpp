// Qt's own texts in German whatever the locale: the windows' interface is German.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QTranslator>

#include "ui/window_application.hpp"

namespace orvask {
namespace {

// Sets the C locale as default so that Qt's texts start out English, installs the German ones and
// reads them back from freshly built boxes. Locale and translators belong to the whole process, so
// both are put back at the end.
TEST(GermanQtTexts, StandardButtonsAndDialogsSpeakGermanUnderAnEnglishLocale) {
  const QLocale saved;
  QLocale::setDefault(QLocale::c());
  QDialogButtonBox english(QDialogButtonBox::Cancel | QDialogButtonBox::Save);
  // Shows that the starting point is English; without it, the German texts below could come from
  // the environment rather than from UseGermanQtTexts.
  ASSERT_EQ(english.button(QDialogButtonBox::Cancel)->text().toStdString(), "Cancel");

  ASSERT_TRUE(UseGermanQtTexts(*QCoreApplication::instance()))
      << "Qt's German texts are missing (qt6-translations-l10n, scripts/setup)";
  QDialogButtonBox german(QDialogButtonBox::Cancel | QDialogButtonBox::Save |
                          QDialogButtonBox::Close);
  EXPECT_EQ(german.button(QDialogButtonBox::Cancel)->text().toStdString(), "Abbrechen");
  EXPECT_EQ(german.button(QDialogButtonBox::Save)->text().toStdString(), "Speichern");
  EXPECT_EQ(german.button(QDialogButtonBox::Close)->text().toStdString(), "Schließen");
  QMessageBox box(QMessageBox::Question, QStringLiteral("Orvask"), QStringLiteral("?"),
                  QMessageBox::Yes | QMessageBox::No);
  EXPECT_EQ(box.button(QMessageBox::Yes)->text().toStdString(), "&Ja");
  EXPECT_EQ(box.button(QMessageBox::No)->text().toStdString(), "&Nein");

  // The other tests of this program see Qt's texts as they were.
  for (QTranslator* t : QCoreApplication::instance()->findChildren<QTranslator*>()) {
    // findChildren returned a separate list, so deleting a translator does not disturb the loop.
    QCoreApplication::removeTranslator(t);
    delete t;
  }
  QLocale::setDefault(saved);
}

}  // namespace
}  // namespace orvask
