/*
 * Reads the embedded help text as UTF-8 and strips all trailing line feeds, however many there
 * are.
 */
#include "assets/resources.hpp"

#include <QFile>

namespace orvask {

QString LoadHelpText() {
  QFile file(QString::fromLatin1(kHelpTextResource));
  if (!file.open(QIODevice::ReadOnly)) {
    return {};
  }
  QString text = QString::fromUtf8(file.readAll());
  while (text.endsWith(QLatin1Char('\n'))) {
    text.chop(1);
  }
  return text;
}

}  // namespace orvask
