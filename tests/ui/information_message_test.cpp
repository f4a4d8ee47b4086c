/*
 * Checks the information message from its text to its box. The text separates its lines by
 * carriage returns; the tests split it there and pin the line count, the heading and the licence
 * terms. ShowInformationMessage is observed through RecordingDialogs, and MakeInformationBox is
 * inspected directly for its converted line ends, buttons and position.
 */
#include "ui/information_message.hpp"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QMessageBox>
#include <QPushButton>

#include "recording_dialogs.hpp"
#include "ui/error_box.hpp"

namespace orvask {
namespace {

TEST(InformationMessageTest, TenLinesSeparatedBySingleCarriageReturns) {
  const QString text = InformationMessageText();
  EXPECT_FALSE(text.contains(QLatin1Char('\n')));
  // A trailing separator would make split() return an eleventh, empty line.
  EXPECT_FALSE(text.endsWith(QLatin1Char('\r')));
  const QStringList lines = text.split(QLatin1Char('\r'));
  ASSERT_EQ(lines.size(), 10);
  EXPECT_EQ(lines[0], QStringLiteral("Orvask_1.1.1.exe"));
  EXPECT_EQ(lines[1], QStringLiteral("Version 1.1.1     22.März 2020"));
  for (const int empty : {2, 5})
    EXPECT_TRUE(lines[empty].isEmpty()) << empty;
  for (const int filled : {3, 4, 6, 7, 8, 9})
    EXPECT_FALSE(lines[filled].isEmpty()) << filled;
}

// The terms of use are those of the package's licence, GPL-3.0-or-later: redistribution and
// change allowed, no warranty.
TEST(InformationMessageTest, TermsOfUseAreThoseOfTheLicence) {
  const QStringList lines = InformationMessageText().split(QLatin1Char('\r'));
  ASSERT_EQ(lines.size(), 10);
  EXPECT_EQ(lines[6],
            QStringLiteral(
                "Freie Software unter der GNU General Public License, Version 3 oder später."));
  EXPECT_EQ(lines[7],
            QStringLiteral("Weitergabe und Änderung erlaubt nach den Bedingungen dieser Lizenz."));
  EXPECT_EQ(lines[8],
            QStringLiteral("Ohne jede Gewährleistung; Nutzung auf eigene Verantwortung."));
}

TEST(InformationMessageTest, ShownWithApplicationTitleAtItsPlace) {
  RecordingDialogs dialogs;
  ShowInformationMessage(dialogs);
  ASSERT_EQ(dialogs.informations.size(), 1u);
  EXPECT_EQ(dialogs.informations[0].title, CurrentApplicationTitle());
  EXPECT_EQ(dialogs.informations[0].text, InformationMessageText());
  EXPECT_EQ(dialogs.informations[0].topLeft, QPoint(1000, 500));
}

TEST(InformationMessageTest, BoxShowsTenLinesWithoutIconAndOneOkForEnterAndEsc) {
  const auto box =
      MakeInformationBox(QStringLiteral("Orvask"), InformationMessageText(), kInformationTopLeft);
  // The box needs the separators turned into line feeds: the count of ten shows that none was
  // lost, and the next check that no carriage return is left over.
  EXPECT_EQ(box->text().split(QLatin1Char('\n')).size(), 10);
  EXPECT_FALSE(box->text().contains(QLatin1Char('\r')));
  EXPECT_EQ(box->icon(), QMessageBox::NoIcon);
  ASSERT_EQ(box->buttons().size(), 1);
  QAbstractButton* ok = box->button(QMessageBox::Ok);
  ASSERT_NE(ok, nullptr);
  // Enter presses the default button and Esc the escape button, so both must be the single OK. The
  // cast brings QPushButton to the type of ok.
  EXPECT_EQ(static_cast<QAbstractButton*>(box->defaultButton()), ok);
  EXPECT_EQ(box->escapeButton(), ok);
  EXPECT_EQ(box->pos(), QPoint(1000, 500));
}

}  // namespace
}  // namespace orvask
