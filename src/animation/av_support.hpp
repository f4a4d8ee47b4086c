#pragma once

extern "C" {
#include <libavutil/frame.h>
}

#include <QSize>
#include <memory>

// Small pieces over FFmpeg's C interface shared by the encoders.

namespace orvask {

// Throws std::runtime_error naming `what` and FFmpeg's reason when `code` is an error.
void CheckAv(int code, const char* what);

// A frame of its own buffers (rows padded for the scaler's blocks).
AVFrame* NewFrame(AVPixelFormat format, QSize size);

struct FrameFree {
  void operator()(AVFrame* f) const { av_frame_free(&f); }
};
using FramePtr = std::unique_ptr<AVFrame, FrameFree>;

}  // namespace orvask
