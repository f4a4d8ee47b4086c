#pragma once

#include <array>
#include <optional>
#include <string_view>

// The files an animation is written as, chosen by the name's extension.

namespace orvask {

enum class VideoFormat { Mp4, WebM, Gif, Lossless };

struct VideoFormatRow {
  VideoFormat format;
  std::string_view extension;  // with its dot, lower case
  std::string_view muxer;      // FFmpeg's names
  std::string_view encoder;    // empty: linked in itself (libx264)
  std::string_view what;       // for messages
};

// H.264 in MP4, VP9 in WebM, GIF; lossless FFV1 in Matroska for checking frames exactly.
inline constexpr std::array<VideoFormatRow, 4> kVideoFormats{{
    {VideoFormat::Mp4, ".mp4", "mp4", "", "H.264 (libx264)"},
    {VideoFormat::WebM, ".webm", "webm", "libvpx-vp9", "VP9 (libvpx-vp9)"},
    {VideoFormat::Gif, ".gif", "gif", "gif", "GIF"},
    {VideoFormat::Lossless, ".mkv", "matroska", "ffv1", "FFV1"},
}};

const VideoFormatRow& RowOf(VideoFormat format);

// The format a file name asks for by its extension (any case): .mp4, .webm or .gif. The
// lossless format is for tests and not chosen by name.
std::optional<VideoFormat> VideoFormatOfPath(std::string_view path);

// MP4 and WebM take a size of their own (4:2:0 needs even sides); GIF keeps the pictures' pixels.
constexpr bool TakesVideoSize(VideoFormat f) {
  return f == VideoFormat::Mp4 || f == VideoFormat::WebM;
}

// The most frames a second a GIF shows well: its delays are whole hundredths of a second.
inline constexpr int kMaxGifFps = 50;

}  // namespace orvask
