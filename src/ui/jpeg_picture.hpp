#pragma once

#include <QImage>

#include <span>
#include <stdexcept>

namespace orvask {

// A JPEG stream that libjpeg cannot decode completely: empty, broken, truncated, or in a
// colour space without an RGB conversion. The message carries libjpeg's own text.
class JpegError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Decodes a complete JPEG stream with libjpeg into a Format_RGB32 image. Any libjpeg warning
// (premature end of data, corrupt data) counts as an error: a picture is whole or not at all.
QImage DecodeJpeg(std::span<const unsigned char> data);

// The embedded explanatory diagram (":/orvask/diagram.jpg"), decoded.
QImage LoadDiagram();

}  // namespace orvask
