#pragma once

// Reads a video or GIF back with libavformat and libavcodec, for the animation tests: what the
// container says (codec, size, pixel format, duration) and every frame decoded to 32-bit RGB.

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

#include <QImage>
#include <cstring>
#include <string>
#include <vector>

struct ReadVideo {
  bool ok = false;
  std::string codec;        // "h264", "vp9", "gif", "ffv1"
  std::string pixelFormat;  // of the stream: "yuv420p", "pal8", "bgr0"
  int width = 0;
  int height = 0;
  double seconds = 0;  // the container's duration
  std::vector<QImage> frames;
  std::vector<double> times;   // of each frame, s
  std::vector<int> keyFrames;  // the packets marked as key frames, by their place in the file
};

// `path` read whole; frames as QImage::Format_RGB32 (each colour exact for GIF and FFV1).
inline ReadVideo ReadVideoFile(const std::string& path) {
  ReadVideo v;
  AVFormatContext* format = nullptr;
  if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0)
    return v;
  if (avformat_find_stream_info(format, nullptr) < 0 || format->nb_streams != 1) {
    avformat_close_input(&format);
    return v;
  }
  AVStream* stream = format->streams[0];
  const AVCodec* decoder = avcodec_find_decoder(stream->codecpar->codec_id);
  AVCodecContext* codec = avcodec_alloc_context3(decoder);
  avcodec_parameters_to_context(codec, stream->codecpar);
  if (avcodec_open2(codec, decoder, nullptr) < 0) {
    avcodec_free_context(&codec);
    avformat_close_input(&format);
    return v;
  }
  v.codec = avcodec_get_name(stream->codecpar->codec_id);
  const char* pixels = av_get_pix_fmt_name(static_cast<AVPixelFormat>(stream->codecpar->format));
  v.pixelFormat = pixels ? pixels : "";
  v.width = stream->codecpar->width;
  v.height = stream->codecpar->height;
  v.seconds = format->duration > 0 ? static_cast<double>(format->duration) / AV_TIME_BASE : 0;

  AVPacket* packet = av_packet_alloc();
  AVFrame* frame = av_frame_alloc();
  SwsContext* toRgb = nullptr;
  AVFrame* rgb = av_frame_alloc();
  const auto take = [&] {
    while (avcodec_receive_frame(codec, frame) == 0) {
      // Into padded rows first: the scaler writes whole blocks past a row's end.
      if (rgb->width != frame->width || rgb->height != frame->height) {
        av_frame_unref(rgb);
        rgb->format = AV_PIX_FMT_BGR0;
        rgb->width = frame->width;
        rgb->height = frame->height;
        av_frame_get_buffer(rgb, 0);
      }
      toRgb = sws_getCachedContext(
          toRgb, frame->width, frame->height, static_cast<AVPixelFormat>(frame->format),
          frame->width, frame->height, AV_PIX_FMT_BGR0, SWS_POINT, nullptr, nullptr, nullptr);
      // With the matrix the stream says it was made with.
      const int* coefficients = sws_getCoefficients(
          frame->colorspace == AVCOL_SPC_BT709 ? SWS_CS_ITU709 : SWS_CS_DEFAULT);
      sws_setColorspaceDetails(toRgb, coefficients, frame->color_range == AVCOL_RANGE_JPEG,
                               coefficients, 1, 0, 1 << 16, 1 << 16);
      sws_scale(toRgb, frame->data, frame->linesize, 0, frame->height, rgb->data, rgb->linesize);
      QImage image(frame->width, frame->height, QImage::Format_RGB32);
      for (int y = 0; y < frame->height; ++y)
        std::memcpy(image.scanLine(y),
                    rgb->data[0] + static_cast<std::ptrdiff_t>(y) * rgb->linesize[0],
                    static_cast<std::size_t>(frame->width) * 4);
      v.frames.push_back(image);
      v.times.push_back(static_cast<double>(frame->best_effort_timestamp) *
                        av_q2d(stream->time_base));
    }
  };
  for (int index = 0; av_read_frame(format, packet) >= 0; ++index) {
    if ((packet->flags & AV_PKT_FLAG_KEY) != 0)
      v.keyFrames.push_back(index);
    if (avcodec_send_packet(codec, packet) >= 0)
      take();
    av_packet_unref(packet);
  }
  avcodec_send_packet(codec, nullptr);
  take();
  sws_freeContext(toRgb);
  av_frame_free(&rgb);
  av_frame_free(&frame);
  av_packet_free(&packet);
  avcodec_free_context(&codec);
  avformat_close_input(&format);
  v.ok = true;
  return v;
}

// Whether `part` equals the rectangle of `whole` at (left, top) of part's size, pixel for pixel.
inline bool SamePixels(const QImage& whole, const QImage& part, int left = 0, int top = 0) {
  if (left + part.width() > whole.width() || top + part.height() > whole.height())
    return false;
  const QImage a = whole.convertToFormat(QImage::Format_RGB32);
  const QImage b = part.convertToFormat(QImage::Format_RGB32);
  for (int y = 0; y < b.height(); ++y) {
    const auto* pa = reinterpret_cast<const QRgb*>(a.constScanLine(top + y)) + left;
    const auto* pb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
    for (int x = 0; x < b.width(); ++x) {
      if ((pa[x] & 0xFFFFFF) != (pb[x] & 0xFFFFFF))
        return false;
    }
  }
  return true;
}
