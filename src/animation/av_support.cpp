/*
 * Turns FFmpeg's negative error codes into exceptions and allocates frames under that check.
 */
#include "animation/av_support.hpp"

extern "C" {
#include <libavutil/error.h>
}

#include <array>
#include <stdexcept>
#include <string>

namespace orvask {

void CheckAv(int code, const char* what) {
  if (code >= 0)
    return;
  std::array<char, AV_ERROR_MAX_STRING_SIZE> text{};
  av_strerror(code, text.data(), text.size());
  throw std::runtime_error(std::string("cannot encode the animation (") + what +
                           "): " + text.data());
}

AVFrame* NewFrame(AVPixelFormat format, QSize size) {
  AVFrame* f = av_frame_alloc();
  if (f == nullptr)
    CheckAv(AVERROR(ENOMEM), "frame");
  f->format = format;
  f->width = size.width();
  f->height = size.height();
  // Needs format and size set first; alignment 0 lets FFmpeg choose the row padding.
  const int got = av_frame_get_buffer(f, 0);
  // Freed before CheckAv throws, since no FramePtr owns the frame yet.
  if (got < 0)
    av_frame_free(&f);
  CheckAv(got, "frame");
  return f;
}

}  // namespace orvask
