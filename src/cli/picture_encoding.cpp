/*
 * Encodes a picture into memory instead of a file, so that the caller has the complete bytes, or
 * an exception, before writing anything.
 */
#include "cli/picture_encoding.hpp"

#include <QBuffer>
#include <QByteArray>
#include <stdexcept>

namespace orvask::cli {

std::string Encoded(const QImage& image, const std::string& format, const std::string& name) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, format.c_str()))
    throw std::runtime_error("cannot encode " + name + " as " + format);
  return bytes.toStdString();
}

}  // namespace orvask::cli
