// Format detection and the format-independent entry points of the decoders.

#include <cstring>

#include <fmt/format.h>

#include "cell/image-codec.h"

namespace cell::image_codec {

std::optional<Format> detect_format(std::span<const std::uint8_t> data) {
  auto starts = [&](std::string_view sig, std::size_t at = 0) {
    return data.size() >= at + sig.size() && std::memcmp(data.data() + at, sig.data(), sig.size()) == 0;
  };
  if (starts("\x89PNG\r\n\x1a\n")) return Format::Png;
  if (starts("\xff\xd8\xff")) return Format::Jpeg;
  if (starts("GIF87a") || starts("GIF89a")) return Format::Gif;
  if (starts("RIFF") && starts("WEBP", 8)) return Format::WebP;
  return std::nullopt;
}

DecodeResult<void> check_canvas(std::uint32_t width, std::uint32_t height, std::size_t frames,
                                const Limits& limits) {
  if (width == 0 || height == 0) {
    return decode_error(fmt::format("image has zero size {}x{}", width, height));
  }
  if (frames > limits.max_frames) {
    return limit_error(fmt::format("image has {} frames, more than {}", frames, limits.max_frames));
  }
  const auto frame_bytes = static_cast<unsigned __int128>(width) * height * 4;
  if (frame_bytes * (frames == 0 ? 1 : frames) > limits.max_bytes) {
    return limit_error(fmt::format("image of {}x{} pixels in {} frames exceeds {} bytes", width,
                                   height, frames, limits.max_bytes));
  }
  return {};
}

DecodeResult<Dimensions> read_dimensions(std::span<const std::uint8_t> data) {
  auto format = detect_format(data);
  if (!format) return decode_error(std::string(kUnknownFormatText));
  switch (*format) {
    case Format::Png: return png_dimensions(data);
    case Format::Jpeg: return jpeg_dimensions(data);
    case Format::Gif: return gif_dimensions(data);
    case Format::WebP: return webp_dimensions(data);
  }
  return decode_error(std::string(kUnknownFormatText));
}

DecodeResult<Still> decode_still(std::span<const std::uint8_t> data, const Limits& limits) {
  auto format = detect_format(data);
  if (!format) return decode_error(std::string(kUnknownFormatText));
  auto first_frame = [](DecodeResult<Frames> frames) -> DecodeResult<Still> {
    if (!frames) return std::unexpected(frames.error());
    if (frames->frames.empty()) return decode_error("image has no frames");
    return Still{frames->width, frames->height, std::move(frames->frames.front().rgba)};
  };
  switch (*format) {
    case Format::Png: return decode_png_still(data, limits);
    case Format::Jpeg: return decode_jpeg(data, limits);
    case Format::Gif: return first_frame(decode_gif_frames(data, limits, 1));
    case Format::WebP: return first_frame(decode_webp_frames(data, limits));
  }
  return decode_error(std::string(kUnknownFormatText));
}

}  // namespace cell::image_codec
