/*
 * Turns QImage frames into a finished video file held in a string, which a libavformat muxer reads
 * and writes through the callbacks below. MP4 frames go to H264Runs, and the header and packets
 * are written only in Finish, once the stream parameters exist. The other formats open one encoder
 * and write the header at construction, then each Add converts a frame, sends it and drains the
 * packets. Both paths meet in State::Write and in the trailer that Finish writes before it hands
 * the string over.
 */
#include "animation/video_encoder.hpp"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <thread>
#include <unordered_map>

#include "animation/av_support.hpp"
#include "animation/h264_runs.hpp"
#include "animation/yuv_conversion.hpp"
#include "geometry/palette.hpp"

namespace orvask {
namespace {

constexpr int kIoBuffer = 1 << 16;

// A place in the file the muxer writes, held in memory: the writer's, or the reader's of its
// second pass (the MP4's index moved to the front). `at` is where the next byte goes or comes.
struct MemoryCursor {
  // Not owned, so the string must outlive the cursor. Pointing at the string and not at its data
  // keeps the cursor valid when a write reallocates it.
  std::string* bytes;
  std::int64_t at = 0;
};

// Overwrites at the cursor and grows the string only past its end, so a muxer can seek back and
// patch earlier bytes. With 100 bytes held, 20 written at 40 leave the size alone; 20 written at
// 90 make it 110.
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
  // The end is reported as AVERROR_EOF, not as a read of 0 bytes; a cursor sought past the end
  // lands here too.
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
  // AVSEEK_FORCE is only a flag added to the mode, so it is masked off. AVSEEK_SIZE asks for the
  // size and must leave the cursor where it is.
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

// With +faststart the muxer reopens its own output to read it while moving the media data. The
// name is ignored: the reader shares the writer's string, found through the context's opaque, but
// has a cursor of its own starting at 0.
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
  // The context frees neither the cursor nor the buffer, so both go before it. The buffer is taken
  // from pb because libavformat may have replaced the one first allocated.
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
    // The known colours take the lowest indices, at most 21 of the 255 usable, which leaves at
    // least 234 for other colours of the first frame.
    for (const Colour c : kKnownColours)
      Index(OpaquePixel(c));
  }
  // The index of a colour, added while there is room and the palette is open.
  std::uint8_t Index(QRgb pixel) {
    // Forcing the alpha makes pixels that differ only in their top byte one colour. It also means
    // that the initial lastPixel_ of 0 can never match.
    pixel |= 0xFF000000u;
    // Neighbouring pixels are often equal, and this spares them the hash lookup.
    if (pixel == lastPixel_)
      return lastIndex_;
    auto found = indices_.find(pixel);
    if (found == indices_.end()) {
      if (closed_ || count_ == 255)  // the last entry stays free: the encoder's transparent one
        throw std::runtime_error(
            "cannot encode the animation as GIF: more colours than its "
            "palette holds");
      // The index is the count before it grows, so indices_ and entries_ agree: entries_[i] is the
      // colour mapped to i.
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

}  // namespace

void CheckEncoder(VideoFormat format) {
  CheckEncoder(RowOf(format));
}

void CheckEncoder(const VideoFormatRow& row) {
  // An empty encoder name skips the lookup. The views are copied into strings because FFmpeg takes
  // null-terminated names.
  if (!row.encoder.empty() &&
      avcodec_find_encoder_by_name(std::string(row.encoder).c_str()) == nullptr)
    throw EncoderMissing("this FFmpeg has no " + std::string(row.what) + " encoder for " +
                         std::string(row.extension) + " files");
  if (av_guess_format(std::string(row.muxer).c_str(), nullptr, nullptr) == nullptr)
    throw EncoderMissing("this FFmpeg cannot write " + std::string(row.extension) + " files");
}

struct VideoEncoder::State {
  VideoSettings settings;
  QSize size;        // of the video
  std::string file;  // the muxer's output
  // Points into this same object, so a State must stay at one address; VideoEncoder keeps it
  // behind a unique_ptr.
  MemoryCursor writer{&file};
  AVFormatContext* format = nullptr;
  AVStream* stream = nullptr;
  // MP4: H.264 in runs on every core, muxed at the end.
  std::optional<H264Runs> runs;
  // The others: one encoder, its packets muxed as they come.
  AVCodecContext* codec = nullptr;
  FramePtr frame;
  AVPacket* packet = nullptr;
  std::optional<YuvConversion> yuvConversion;  // WebM
  ExactPalette palette;                        // GIF
  std::int64_t frames = 0;
  bool finished = false;

  // Also runs when Open throws halfway, so any of the pointers may still be null. The custom pb
  // and its buffer are freed here because avformat_free_context leaves them alone.
  ~State() {
    runs.reset();
    av_packet_free(&packet);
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

  void Open();
  void OpenMuxer();
  void OpenEncoder();
  void WriteHeader();
  void Convert(const QImage& image);
  void Drain(bool flushing);
  void Write(AVPacket& p, AVRational timeBase);
};

void VideoEncoder::State::Open() {
  av_log_set_level(AV_LOG_QUIET);
  CheckEncoder(settings.format);
  // GIF and lossless ignore a requested size: Convert copies their pixels one for one, so the
  // video must be as large as the pictures.
  size = TakesVideoSize(settings.format) && settings.size ? *settings.size : settings.frame;
  OpenMuxer();
  // No header yet: the stream's parameters come from the runs, in Finish.
  if (settings.format == VideoFormat::Mp4) {
    runs.emplace(settings.frame, size, settings.fps, settings.frames);
    return;
  }
  OpenEncoder();
  // Only after the encoder is open, which fills in its extradata, and before the header, which
  // needs it.
  CheckAv(avcodec_parameters_from_context(stream->codecpar, codec), "stream");
  WriteHeader();
}

void VideoEncoder::State::OpenMuxer() {
  const VideoFormatRow& row = RowOf(settings.format);
  CheckAv(
      avformat_alloc_output_context2(&format, nullptr, std::string(row.muxer).c_str(), "animation"),
      "muxer");
  stream = avformat_new_stream(format, nullptr);
  if (stream == nullptr)
    CheckAv(AVERROR(ENOMEM), "muxer");
  auto* buffer = static_cast<unsigned char*>(av_malloc(kIoBuffer));
  format->pb =
      avio_alloc_context(buffer, kIoBuffer, 1, &writer, ReadMemory, WriteMemory, SeekMemory);
  if (format->pb == nullptr) {
    av_free(buffer);
    CheckAv(AVERROR(ENOMEM), "output");
  }
  // Tells libavformat that pb is the caller's, so "animation" is just a label and no such file is
  // opened. The opaque is how OpenSecondPass finds the string.
  format->flags |= AVFMT_FLAG_CUSTOM_IO;
  format->opaque = &writer;
  format->io_open = OpenSecondPass;
  format->io_close2 = CloseSecondPass;
}

void VideoEncoder::State::OpenEncoder() {
  const VideoFormatRow& row = RowOf(settings.format);
  const AVCodec* encoder = avcodec_find_encoder_by_name(std::string(row.encoder).c_str());
  codec = avcodec_alloc_context3(encoder);
  packet = av_packet_alloc();
  if (codec == nullptr || packet == nullptr)
    CheckAv(AVERROR(ENOMEM), "encoder");
  codec->width = size.width();
  codec->height = size.height();
  // The unit of the pts that Add sets: hundredths of a second for GIF, whole frames for the
  // others.
  codec->time_base = gif() ? AVRational{1, 100} : AVRational{1, settings.fps};
  codec->framerate = {settings.fps, 1};
  codec->pix_fmt = gif() ? AV_PIX_FMT_PAL8 : lossless() ? AV_PIX_FMT_BGR0 : AV_PIX_FMT_YUV420P;
  codec->thread_count = 0;  // as many as the encoder finds useful
  // Must be set before avcodec_open2, so that the headers go to the extradata and not into the
  // packets.
  if ((format->oformat->flags & AVFMT_GLOBALHEADER) != 0)
    codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  AVDictionary* options = nullptr;
  if (settings.format == VideoFormat::WebM) {
    // These tags describe what YuvConversion produces, BT.709 in studio range; a change in one
    // needs the same change in the other.
    codec->colorspace = AVCOL_SPC_BT709;
    codec->color_primaries = AVCOL_PRI_BT709;
    codec->color_trc = AVCOL_TRC_BT709;
    codec->color_range = AVCOL_RANGE_MPEG;
    // hardware_concurrency may give 0 when the count is unknown, hence the lower bound of 1.
    codec->thread_count =
        static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 16u));
    av_dict_set(&options, "deadline", "realtime", 0);
    av_dict_set(&options, "cpu-used", "8", 0);
    av_dict_set(&options, "row-mt", "1", 0);
    av_dict_set(&options, "crf", "32", 0);
    // A zero bitrate leaves the quality to crf alone.
    av_dict_set(&options, "b", "0", 0);
    yuvConversion.emplace(settings.frame, size);
  } else if (lossless()) {
    av_dict_set(&options, "level", "3", 0);
    av_dict_set(&options, "slices", "4", 0);
  }
  const int opened = avcodec_open2(codec, encoder, &options);
  // Freed before the check, so that a throw does not leak it.
  av_dict_free(&options);
  CheckAv(opened, row.what.data());
  frame.reset(NewFrame(codec->pix_fmt, size));
}

void VideoEncoder::State::WriteHeader() {
  // Only a wish: avformat_write_header may choose another time base, which is why Write rescales
  // each packet.
  stream->time_base = gif() ? AVRational{1, 100} : AVRational{1, settings.fps};
  stream->avg_frame_rate = {settings.fps, 1};
  AVDictionary* muxing = nullptr;
  if (settings.format == VideoFormat::Mp4)
    av_dict_set(&muxing, "movflags", "+faststart", 0);
  const int header = avformat_write_header(format, &muxing);
  av_dict_free(&muxing);
  CheckAv(header, "header");
}

void VideoEncoder::State::Convert(const QImage& image) {
  // The encoder may still hold a reference to the last frame's buffers; this gives the frame its
  // own copy in that case.
  CheckAv(av_frame_make_writable(frame.get()), "frame");
  const int height = settings.frame.height();
  const int width = settings.frame.width();
  if (gif()) {
    for (int y = 0; y < height; ++y) {
      const auto* from = reinterpret_cast<const QRgb*>(image.constScanLine(y));
      std::uint8_t* to = frame->data[0] + static_cast<std::ptrdiff_t>(y) * frame->linesize[0];
      for (int x = 0; x < width; ++x)
        to[x] = palette.Index(from[x]);
    }
    // From the second frame on, a new colour makes Index throw, since the palette no longer grows.
    palette.Close();
    std::memcpy(frame->data[1], palette.entries().data(), AVPALETTE_SIZE);
    return;
  }
  if (lossless()) {
    // Row by row, because the frame's line size may be larger than the picture's.
    for (int y = 0; y < height; ++y)
      std::memcpy(frame->data[0] + static_cast<std::ptrdiff_t>(y) * frame->linesize[0],
                  image.constScanLine(y), static_cast<std::size_t>(width) * 4);
    return;
  }
  yuvConversion->Convert(image, *frame);
}

void VideoEncoder::State::Drain(bool flushing) {
  for (;;) {
    const int got = avcodec_receive_packet(codec, packet);
    // EAGAIN means that the encoder wants another frame first, the normal end of a drain. When
    // flushing none will come, so only AVERROR_EOF ends the loop and EAGAIN counts as an error.
    if (got == AVERROR(EAGAIN) && !flushing)
      return;
    if (got == AVERROR_EOF)
      return;
    CheckAv(got, "packet");
    Write(*packet, codec->time_base);
  }
}

void VideoEncoder::State::Write(AVPacket& p, AVRational timeBase) {
  // For example, at 30 fps in a stream counted in milliseconds, pts 1 becomes 33 and pts 2 becomes
  // 67.
  av_packet_rescale_ts(&p, timeBase, stream->time_base);
  p.stream_index = stream->index;
  // Takes over the packet's reference and leaves it blank, so Drain can receive into the same
  // packet again.
  CheckAv(av_interleaved_write_frame(format, &p), "write");
}

VideoEncoder::VideoEncoder(const VideoSettings& settings) : state_(std::make_unique<State>()) {
  state_->settings = settings;
  state_->Open();
}

VideoEncoder::~VideoEncoder() = default;

void VideoEncoder::Add(const QImage& image, std::span<const QRect> changed) {
  State& s = *state_;
  if (s.finished || image.size() != s.settings.frame || image.format() != QImage::Format_RGB32)
    throw std::logic_error("VideoEncoder::Add: a frame of another size or format");
  ++s.frames;
  if (s.runs) {
    // Only the runs use `changed`; the other formats work from the whole image.
    s.runs->Add(image, changed);
    return;
  }
  s.Convert(image);
  // GIF delays are whole hundredths: each frame at its nearest hundredth keeps the pace.
  const std::int64_t j = s.frames - 1;
  // At 30 fps the frames 0, 1, 2, 3 get 0, 3, 7, 10: delays of 3, 4 and 3 hundredths, with no
  // drift.
  s.frame->pts = s.gif() ? (j * 100 + s.settings.fps / 2) / s.settings.fps : j;
  CheckAv(avcodec_send_frame(s.codec, s.frame.get()), "frame");
  s.Drain(false);
}

std::string VideoEncoder::Finish() {
  State& s = *state_;
  // Set first, so that Add refuses frames even if something below throws.
  s.finished = true;
  if (s.runs) {
    H264Stream h264 = s.runs->Finish();
    CheckAv(avcodec_parameters_copy(s.stream->codecpar, h264.parameters.get()), "stream");
    s.WriteHeader();
    for (PacketPtr& p : h264.packets)
      s.Write(*p, {1, s.settings.fps});
  } else {
    // A null frame starts the flush, after which Drain takes packets until the end.
    CheckAv(avcodec_send_frame(s.codec, nullptr), "flush");
    s.Drain(true);
  }
  // Writes out packets still queued for interleaving; for MP4 it also runs the second pass.
  CheckAv(av_write_trailer(s.format), "trailer");
  // The last bytes may still sit in the I/O buffer and must reach the string before it is moved
  // out.
  avio_flush(s.format->pb);
  return std::move(s.file);
}

}  // namespace orvask
