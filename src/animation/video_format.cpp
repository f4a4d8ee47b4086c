/*
 * Looks up rows of kVideoFormats, by format or by a path's extension.
 */
#include "animation/video_format.hpp"

#include <algorithm>
#include <cctype>
#include <string>

namespace orvask {

const VideoFormatRow& RowOf(VideoFormat format) {
  // Dereferenced unchecked, so every VideoFormat needs its row.
  return *std::find_if(kVideoFormats.begin(), kVideoFormats.end(),
                       [&](const VideoFormatRow& r) { return r.format == format; });
}

std::optional<VideoFormat> VideoFormatOfPath(std::string_view path) {
  std::string lower(path);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  // Without a slash, npos + 1 wraps to 0 and the whole path is the name.
  const std::string name = lower.substr(lower.find_last_of('/') + 1);
  for (const VideoFormatRow& r : kVideoFormats) {
    // A bare ".mp4" is no match.
    if (r.format != VideoFormat::Lossless && name.size() > r.extension.size() &&
        name.ends_with(r.extension))
      return r.format;
  }
  return std::nullopt;
}

}  // namespace orvask
