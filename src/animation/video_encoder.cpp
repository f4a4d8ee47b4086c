#include "animation/video_encoder.hpp"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <array>
#include <cstring>
#include <thread>
#include <unordered_map>

#include "geometry/palette.hpp"

namespace orvask {
namespace {

constexpr int kIoBuffer = 1 << 16;
constexpr int kBandRows = 16;  // converted together; even, as 4:2:0 pairs the rows

std::string AvError(int code) {
  std::array<char, AV_ERROR_MAX_STRING_SIZE> text{};
  av_strerror(code, text.data(), text.size());
  return text.data();
}

void Check(int code, const char* what) {
  if (code < 0)
    throw std::runtime_error(std::string("cannot encode the animation (") + what +
                             "): " + AvError(code));
}

// A place in the file the muxer writes, held in memory: the writer's, or the reader's of its
// second pass (the MP4's index moved to the front). `at` is where the next byte goes or comes.
struct MemoryCursor {
  std::string* bytes;
  std::int64_t at = 0;
};

int WriteMemory(void* opaque, std::uint8_t* data, int size) {
  auto* c = static_cast<MemoryCursor*>(opaque);
  const auto end = static_cast<std::size_t>(c->at + size);
  if (end > c->bytes->size())
    c->bytes->resize(end);
  std::memcpy(c->bytes->data() + c->at, data, static_cast<std::size_t>(size));
  c->at += size;
  return size;
}

int ReadMemory(void* opaque, std::uint8_t* data, int size) {
  auto* c = static_cast<MemoryCursor*>(opaque);
  const std::int64_t left = static_cast<std::int64_t>(c->bytes->size()) - c->at;
  if (left <= 0)
    return AVERROR_EOF;
  const auto n = static_cast<int>(std::min<std::int64_t>(left, size));
  std::memcpy(data, c->bytes->data() + c->at, static_cast<std::size_t>(n));
  c->at += n;
  return n;
}

std::int64_t SeekMemory(void* opaque, std::int64_t offset, int whence) {
  auto* c = static_cast<MemoryCursor*>(opaque);
  const auto size = static_cast<std::int64_t>(c->bytes->size());
  switch (whence & ~AVSEEK_FORCE) {
    case AVSEEK_SIZE:
      return size;
    case SEEK_SET:
      c->at = offset;
      break;
    case SEEK_CUR:
      c->at += offset;
      break;
    case SEEK_END:
      c->at = size + offset;
      break;
    default:
      return AVERROR(EINVAL);
  }
  return c->at;
}

int OpenSecondPass(AVFormatContext* s, AVIOContext** pb, const char*, int flags, AVDictionary**) {
  if ((flags & AVIO_FLAG_WRITE) != 0)
    return AVERROR(EPERM);
  auto* buffer = static_cast<unsigned char*>(av_malloc(kIoBuffer));
  if (buffer == nullptr)
    return AVERROR(ENOMEM);
  auto* reader = new MemoryCursor{static_cast<MemoryCursor*>(s->opaque)->bytes};
  *pb = avio_alloc_context(buffer, kIoBuffer, 0, reader, ReadMemory, nullptr, SeekMemory);
  if (*pb == nullptr) {
    delete reader;
    av_free(buffer);
    return AVERROR(ENOMEM);
  }
  return 0;
}

int CloseSecondPass(AVFormatContext*, AVIOContext* pb) {
  delete static_cast<MemoryCursor*>(pb->opaque);
  av_freep(&pb->buffer);
  avio_context_free(&pb);
  return 0;
}

// Every colour the pictures are drawn with, and the window's grey behind its views.
constexpr std::array<Colour, 21> kKnownColours{
    palette::kNavy,         palette::kLavender,   palette::kOffWhite,
    palette::kOlive,        palette::kGrey,       palette::kGreen,
    palette::kLime,         palette::kPaleBlue,   palette::kLightBlue,
    palette::kYellow,       palette::kTrackGreen, palette::kBlueOutline,
    palette::kBlue,         palette::kLightGrey,  palette::kMidGrey,
    palette::kBrightYellow, palette::kWhite,      palette::kRed,
    palette::kBlack,        palette::kOrange,     0x707070,
};

// The GIF's one palette: the known colours and those of the first frame, fixed from then on.
class ExactPalette {
 public:
  ExactPalette() {
    for (const Colour c : kKnownColours)
      Index(OpaquePixel(c));
  }
  // The index of a colour, added while there is room and the palette is open.
  std::uint8_t Index(QRgb pixel) {
    pixel |= 0xFF000000u;
    if (pixel == lastPixel_)
      return lastIndex_;
    auto found = indices_.find(pixel);
    if (found == indices_.end()) {
      if (closed_ || count_ == 255)  // the last entry stays free: the encoder's transparent one
        throw std::runtime_error(
            "cannot encode the animation as GIF: more colours than its "
            "palette holds");
      found = indices_.emplace(pixel, static_cast<std::uint8_t>(count_)).first;
      entries_[count_++] = pixel;
    }
    lastPixel_ = pixel;
    lastIndex_ = found->second;
    return found->second;
  }
  void Close() { closed_ = true; }
  const std::array<std::uint32_t, 256>& entries() const { return entries_; }

 private:
  std::unordered_map<QRgb, std::uint8_t> indices_;
  std::array<std::uint32_t, 256> entries_{};  // ARGB; unused entries transparent
  std::size_t count_ = 0;
  bool closed_ = false;
  QRgb lastPixel_ = 0;
  std::uint8_t lastIndex_ = 0;

  static constexpr QRgb OpaquePixel(Colour c) { return 0xFF000000u | c; }
};

// A frame of its own buffers (rows padded for the scaler's blocks).
AVFrame* NewFrame(AVPixelFormat format, QSize size) {
  AVFrame* f = av_frame_alloc();
  if (f == nullptr)
    Check(AVERROR(ENOMEM), "frame");
  f->format = format;
  f->width = size.width();
  f->height = size.height();
  const int got = av_frame_get_buffer(f, 0);
  if (got < 0)
    av_frame_free(&f);
  Check(got, "frame");
  return f;
}

// Where the picture lies in a video of `size`: scaled to fit, centred, on even pixels.
QRect FittedRect(QSize picture, QSize size) {
  const double scale = std::min(static_cast<double>(size.width()) / picture.width(),
                                static_cast<double>(size.height()) / picture.height());
  const int w = std::min(size.width(), 2 * static_cast<int>(picture.width() * scale / 2 + 0.5));
  const int h = std::min(size.height(), 2 * static_cast<int>(picture.height() * scale / 2 + 0.5));
  return {((size.width() - w) / 4) * 2, ((size.height() - h) / 4) * 2, w, h};
}

}  // namespace

void CheckEncoder(VideoFormat format) {
  CheckEncoder(RowOf(format));
}

void CheckEncoder(const VideoFormatRow& row) {
  if (avcodec_find_encoder_by_name(std::string(row.encoder).c_str()) == nullptr)
    throw EncoderMissing("this FFmpeg has no " + std::string(row.what) + " encoder for " +
                         std::string(row.extension) + " files");
  if (av_guess_format(std::string(row.muxer).c_str(), nullptr, nullptr) == nullptr)
    throw EncoderMissing("this FFmpeg cannot write " + std::string(row.extension) + " files");
}

struct VideoEncoder::State {
  VideoSettings settings;
  QSize size;  // of the video
  QRect picture;
  std::string file;  // the muxer's output
  MemoryCursor writer{&file};
  AVFormatContext* format = nullptr;
  AVCodecContext* codec = nullptr;
  AVStream* stream = nullptr;
  AVFrame* frame = nullptr;
  AVFrame* background = nullptr;  // the video's navy ground around a fitted picture
  AVFrame* rgb = nullptr;     // the picture in padded rows: the scaler reads and writes in blocks
  AVFrame* fitted = nullptr;  // the picture scaled, before it is put on the ground
  AVPacket* packet = nullptr;
  SwsContext* scaler = nullptr;                 // the whole picture, or a band of kBandRows rows
  SwsContext* tailScaler = nullptr;             // the last band, when shorter
  const std::uint8_t* convertedInto = nullptr;  // the planes the last frame went into
  ExactPalette palette;
  std::int64_t frames = 0;
  bool headerWritten = false;
  bool finished = false;

  ~State() {
    sws_freeContext(scaler);
    sws_freeContext(tailScaler);
    av_packet_free(&packet);
    av_frame_free(&frame);
    av_frame_free(&background);
    av_frame_free(&rgb);
    av_frame_free(&fitted);
    avcodec_free_context(&codec);
    if (format != nullptr) {
      if (format->pb != nullptr) {
        av_freep(&format->pb->buffer);
        avio_context_free(&format->pb);
      }
      avformat_free_context(format);
    }
  }

  bool gif() const { return settings.format == VideoFormat::Gif; }
  bool lossless() const { return settings.format == VideoFormat::Lossless; }
  bool yuv() const { return !gif() && !lossless(); }

  void Open();
  void Convert(const QImage& image);
  // The picture at its own size: only the bands of rows that changed since the last frame are
  // converted again (the views change in a few places a frame).
  void ConvertChangedBands(const QImage& image);
  void Drain(bool flushing);
};

void VideoEncoder::State::Open() {
  av_log_set_level(AV_LOG_QUIET);
  const VideoFormatRow& row = RowOf(settings.format);
  CheckEncoder(settings.format);
  const AVCodec* encoder = avcodec_find_encoder_by_name(std::string(row.encoder).c_str());
  Check(
      avformat_alloc_output_context2(&format, nullptr, std::string(row.muxer).c_str(), "animation"),
      "muxer");
  stream = avformat_new_stream(format, nullptr);
  codec = avcodec_alloc_context3(encoder);
  if (stream == nullptr || codec == nullptr)
    Check(AVERROR(ENOMEM), "encoder");
  size = yuv() && settings.size ? *settings.size : settings.frame;
  picture = yuv() && settings.size ? FittedRect(settings.frame, size) : QRect({0, 0}, size);
  codec->width = size.width();
  codec->height = size.height();
  codec->time_base = gif() ? AVRational{1, 100} : AVRational{1, settings.fps};
  codec->framerate = {settings.fps, 1};
  codec->pix_fmt = gif() ? AV_PIX_FMT_PAL8 : lossless() ? AV_PIX_FMT_BGR0 : AV_PIX_FMT_YUV420P;
  codec->thread_count = 0;  // as many as the encoder finds useful
  if (yuv()) {
    codec->colorspace = AVCOL_SPC_BT709;
    codec->color_primaries = AVCOL_PRI_BT709;
    codec->color_trc = AVCOL_TRC_BT709;
    codec->color_range = AVCOL_RANGE_MPEG;
  }
  if ((format->oformat->flags & AVFMT_GLOBALHEADER) != 0)
    codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  AVDictionary* options = nullptr;
  if (settings.format == VideoFormat::Mp4) {
    // Few colours, sharp edges and a still ground: the animation tuning keeps the lines clean.
    av_dict_set(&options, "preset", "superfast", 0);
    av_dict_set(&options, "tune", "animation", 0);
    av_dict_set(&options, "crf", "20", 0);
  } else if (settings.format == VideoFormat::WebM) {
    codec->thread_count =
        static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 16u));
    av_dict_set(&options, "deadline", "realtime", 0);
    av_dict_set(&options, "cpu-used", "8", 0);
    av_dict_set(&options, "row-mt", "1", 0);
    av_dict_set(&options, "crf", "32", 0);
    av_dict_set(&options, "b", "0", 0);
  } else if (lossless()) {
    av_dict_set(&options, "level", "3", 0);
    av_dict_set(&options, "slices", "4", 0);
  }
  const int opened = avcodec_open2(codec, encoder, &options);
  av_dict_free(&options);
  Check(opened, row.what.data());
  Check(avcodec_parameters_from_context(stream->codecpar, codec), "stream");
  stream->time_base = codec->time_base;
  stream->avg_frame_rate = codec->framerate;

  auto* buffer = static_cast<unsigned char*>(av_malloc(kIoBuffer));
  format->pb =
      avio_alloc_context(buffer, kIoBuffer, 1, &writer, ReadMemory, WriteMemory, SeekMemory);
  if (format->pb == nullptr) {
    av_free(buffer);
    Check(AVERROR(ENOMEM), "output");
  }
  format->flags |= AVFMT_FLAG_CUSTOM_IO;
  format->opaque = &writer;
  format->io_open = OpenSecondPass;
  format->io_close2 = CloseSecondPass;
  AVDictionary* muxing = nullptr;
  if (settings.format == VideoFormat::Mp4)
    av_dict_set(&muxing, "movflags", "+faststart", 0);
  const int header = avformat_write_header(format, &muxing);
  av_dict_free(&muxing);
  Check(header, "header");
  headerWritten = true;

  frame = av_frame_alloc();
  packet = av_packet_alloc();
  if (frame == nullptr || packet == nullptr)
    Check(AVERROR(ENOMEM), "frame");
  frame->format = codec->pix_fmt;
  frame->width = size.width();
  frame->height = size.height();
  Check(av_frame_get_buffer(frame, 0), "frame");
  if (!yuv())
    return;
  // RGB to 4:2:0 with BT.709's coefficients. At the picture's own size in bands of rows, each a
  // picture of its own (chroma from each pair of rows, so a band never reaches into the next);
  // scaled, as a whole with a good filter.
  const int* bt709 = sws_getCoefficients(SWS_CS_ITU709);
  const auto makeScaler = [&](QSize from, QSize to, int flags) {
    SwsContext* c =
        sws_getContext(from.width(), from.height(), AV_PIX_FMT_BGR0, to.width(), to.height(),
                       AV_PIX_FMT_YUV420P, flags | SWS_ACCURATE_RND, nullptr, nullptr, nullptr);
    if (c == nullptr)
      Check(AVERROR(EINVAL), "scaler");
    sws_setColorspaceDetails(c, bt709, 0, bt709, 0, 0, 1 << 16, 1 << 16);
    return c;
  };
  if (picture.size() == settings.frame) {
    const QSize band(settings.frame.width(), std::min(kBandRows, settings.frame.height()));
    scaler = makeScaler(band, band, SWS_BILINEAR);
    if (const int tail = settings.frame.height() % kBandRows; tail != 0)
      tailScaler = makeScaler({band.width(), tail}, {band.width(), tail}, SWS_BILINEAR);
  } else {
    scaler = makeScaler(settings.frame, picture.size(), SWS_LANCZOS);
  }
  rgb = NewFrame(AV_PIX_FMT_BGR0, settings.frame);
  if (picture.size() == size)
    return;
  // The ground: navy, converted once.
  background = NewFrame(codec->pix_fmt, size);
  fitted = NewFrame(codec->pix_fmt, picture.size());
  AVFrame* navy = NewFrame(AV_PIX_FMT_BGR0, size);
  for (int y = 0; y < size.height(); ++y) {
    auto* line = reinterpret_cast<std::uint32_t*>(navy->data[0] + static_cast<std::ptrdiff_t>(y) *
                                                                      navy->linesize[0]);
    std::fill(line, line + size.width(), palette::kNavy);
  }
  SwsContext* ground =
      sws_getContext(size.width(), size.height(), AV_PIX_FMT_BGR0, size.width(), size.height(),
                     AV_PIX_FMT_YUV420P, SWS_POINT, nullptr, nullptr, nullptr);
  sws_setColorspaceDetails(ground, bt709, 0, bt709, 0, 0, 1 << 16, 1 << 16);
  sws_scale(ground, navy->data, navy->linesize, 0, size.height(), background->data,
            background->linesize);
  sws_freeContext(ground);
  av_frame_free(&navy);
}

void VideoEncoder::State::Convert(const QImage& image) {
  Check(av_frame_make_writable(frame), "frame");
  const int height = settings.frame.height();
  const int width = settings.frame.width();
  if (gif()) {
    for (int y = 0; y < height; ++y) {
      const auto* from = reinterpret_cast<const QRgb*>(image.constScanLine(y));
      std::uint8_t* to = frame->data[0] + static_cast<std::ptrdiff_t>(y) * frame->linesize[0];
      for (int x = 0; x < width; ++x)
        to[x] = palette.Index(from[x]);
    }
    palette.Close();
    std::memcpy(frame->data[1], palette.entries().data(), AVPALETTE_SIZE);
    return;
  }
  if (lossless()) {
    for (int y = 0; y < height; ++y)
      std::memcpy(frame->data[0] + static_cast<std::ptrdiff_t>(y) * frame->linesize[0],
                  image.constScanLine(y), static_cast<std::size_t>(width) * 4);
    return;
  }
  if (fitted == nullptr) {
    ConvertChangedBands(image);
    return;
  }
  for (int y = 0; y < height; ++y)
    std::memcpy(rgb->data[0] + static_cast<std::ptrdiff_t>(y) * rgb->linesize[0],
                image.constScanLine(y), static_cast<std::size_t>(width) * 4);
  // Scaled on its own, then put on the ground: the scaler writes whole blocks past a row's end.
  sws_scale(scaler, rgb->data, rgb->linesize, 0, height, fitted->data, fitted->linesize);
  av_frame_copy(frame, background);
  for (int plane = 0; plane < 3; ++plane) {
    const int shift = plane == 0 ? 0 : 1;
    const int rows = picture.height() >> shift;
    for (int y = 0; y < rows; ++y) {
      std::memcpy(
          frame->data[plane] +
              static_cast<std::ptrdiff_t>((picture.top() >> shift) + y) * frame->linesize[plane] +
              (picture.left() >> shift),
          fitted->data[plane] + static_cast<std::ptrdiff_t>(y) * fitted->linesize[plane],
          static_cast<std::size_t>(picture.width() >> shift));
    }
  }
}

void VideoEncoder::State::ConvertChangedBands(const QImage& image) {
  const int height = settings.frame.height();
  const auto rowBytes = static_cast<std::size_t>(settings.frame.width()) * 4;
  // The encoder took its own copy of the last frame, so these planes still hold it, unless
  // they were made anew.
  const bool planesKept = frame->data[0] == convertedInto;
  convertedInto = frame->data[0];
  for (int band = 0; band * kBandRows < height; ++band) {
    const int top = band * kBandRows;
    const int rows = std::min(kBandRows, height - top);
    bool changed = !planesKept;
    for (int y = top; y < top + rows; ++y) {
      std::uint8_t* kept = rgb->data[0] + static_cast<std::ptrdiff_t>(y) * rgb->linesize[0];
      if (std::memcmp(kept, image.constScanLine(y), rowBytes) != 0) {
        std::memcpy(kept, image.constScanLine(y), rowBytes);
        changed = true;
      }
    }
    if (!changed)
      continue;
    const std::uint8_t* source[1] = {rgb->data[0] +
                                     static_cast<std::ptrdiff_t>(top) * rgb->linesize[0]};
    std::array<std::uint8_t*, 3> target{};
    for (int plane = 0; plane < 3; ++plane) {
      const int y = plane == 0 ? top : top / 2;
      target[static_cast<std::size_t>(plane)] =
          frame->data[plane] + static_cast<std::ptrdiff_t>(y) * frame->linesize[plane];
    }
    sws_scale(rows == kBandRows ? scaler : tailScaler, source, rgb->linesize, 0, rows,
              target.data(), frame->linesize);
  }
}

void VideoEncoder::State::Drain(bool flushing) {
  for (;;) {
    const int got = avcodec_receive_packet(codec, packet);
    if (got == AVERROR(EAGAIN) && !flushing)
      return;
    if (got == AVERROR_EOF)
      return;
    Check(got, "packet");
    av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
    packet->stream_index = stream->index;
    Check(av_interleaved_write_frame(format, packet), "write");
  }
}

VideoEncoder::VideoEncoder(const VideoSettings& settings) : state_(std::make_unique<State>()) {
  state_->settings = settings;
  state_->Open();
}

VideoEncoder::~VideoEncoder() = default;

void VideoEncoder::Add(const QImage& image) {
  State& s = *state_;
  if (s.finished || image.size() != s.settings.frame || image.format() != QImage::Format_RGB32)
    throw std::logic_error("VideoEncoder::Add: a frame of another size or format");
  s.Convert(image);
  // GIF delays are whole hundredths: each frame at its nearest hundredth keeps the pace.
  s.frame->pts = s.gif() ? (s.frames * 100 + s.settings.fps / 2) / s.settings.fps : s.frames;
  ++s.frames;
  Check(avcodec_send_frame(s.codec, s.frame), "frame");
  s.Drain(false);
}

std::string VideoEncoder::Finish() {
  State& s = *state_;
  s.finished = true;
  Check(avcodec_send_frame(s.codec, nullptr), "flush");
  s.Drain(true);
  Check(av_write_trailer(s.format), "trailer");
  avio_flush(s.format->pb);
  return std::move(s.file);
}

}  // namespace orvask
