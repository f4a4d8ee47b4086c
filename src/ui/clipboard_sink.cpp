/*
 * Puts a picture on the system clipboard through Qt, or throws when there is no clipboard to take
 * it.
 */
#include "ui/clipboard_sink.hpp"

#include <QClipboard>
#include <QGuiApplication>
#include <stdexcept>

namespace orvask {

void SystemClipboard::PutPicture(const QImage& picture) {
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (clipboard == nullptr)
    throw std::runtime_error("Cannot open clipboard");
  clipboard->setImage(picture);
}

}  // namespace orvask
