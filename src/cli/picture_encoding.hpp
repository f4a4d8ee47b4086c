#pragma once

#include <QImage>
#include <string>

namespace orvask::cli {

// The picture encoded as `format` (png, ppm, bmp); `name` goes into the error message.
std::string Encoded(const QImage& image, const std::string& format, const std::string& name);

}  // namespace orvask::cli
