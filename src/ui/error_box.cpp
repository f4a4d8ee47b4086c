/*
 * Derives the title of message boxes from the program's path and shows exceptions under it.
 */
#include "ui/error_box.hpp"

#include <QCoreApplication>

namespace orvask {

QString ApplicationTitle(std::string_view executablePath) {
  std::string_view name = executablePath;
  if (const auto slash = name.rfind('/'); slash != std::string_view::npos) {
    name.remove_prefix(slash + 1);
  }
  // A name without a dot stays whole; one that begins with a dot becomes empty and gives an empty
  // title.
  if (const auto dot = name.find('.'); dot != std::string_view::npos) {
    name = name.substr(0, dot);
  }
  const QString title = QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
  if (title.isEmpty())
    return title;
  return title.left(1).toUpper() + title.mid(1).toLower();
}

QString CurrentApplicationTitle() {
  return ApplicationTitle(QCoreApplication::applicationFilePath().toStdString());
}

std::string MessageWithFullStop(std::string_view message) {
  std::string text(message);
  // Compared as unsigned bytes, so a message ending in a UTF-8 letter such as "ü" (last byte 0xBC)
  // also gets its full stop.
  if (!text.empty() && static_cast<unsigned char>(text.back()) > static_cast<unsigned char>('.')) {
    text += '.';
  }
  return text;
}

void ShowErrorBox(Dialogs& dialogs, const std::exception& error) {
  dialogs.ShowError(CurrentApplicationTitle(),
                    QString::fromStdString(MessageWithFullStop(error.what())));
}

}  // namespace orvask
