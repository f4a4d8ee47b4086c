/*
 * Builds the program's information text from a fixed list of lines and hands it to the given
 * Dialogs, under a title taken from the running executable.
 */
#include "ui/information_message.hpp"

#include <QStringList>

#include "ui/error_box.hpp"

namespace orvask {

QString InformationMessageText() {
  const QStringList lines = {
      QStringLiteral("Orvask_1.1.1.exe"),
      QStringLiteral("Version 1.1.1     22.März 2020"),
      QString(),
      QStringLiteral("Autor: das Orvask-Entwicklerteam"),
      QStringLiteral("Kontakt: orvask@example.org"),
      QString(),
      QStringLiteral("Freie Software unter der GNU General Public License, Version 3 oder später."),
      QStringLiteral("Weitergabe und Änderung erlaubt nach den Bedingungen dieser Lizenz."),
      QStringLiteral("Ohne jede Gewährleistung; Nutzung auf eigene Verantwortung."),
      QStringLiteral("Vereinfachtes Modell, nicht für die Planung echter Raumflüge."),
  };
  // The two empty entries become blank lines between the blocks. A '\r' inside an entry would show
  // as a further line break.
  return lines.join(QLatin1Char('\r'));
}

void ShowInformationMessage(Dialogs& dialogs) {
  dialogs.ShowInformation(CurrentApplicationTitle(), InformationMessageText(), kInformationTopLeft);
}

}  // namespace orvask
