// Format detection and the format-independent entry points of the decoders.

#include <cstring>

#include <fmt/format.h>

#include "cell/image-codec.h"

namespace cell::image_codec {
namespace {

// Reads two bytes, low one first: 0x34 0x12 gives 0x1234. There is no bounds check, so the caller
// must know that at + 1 lies within the data.
std::uint16_t le16(std::span<const std::uint8_t> data, std::size_t at) {
  return static_cast<std::uint16_t>(data[at] | (data[at + 1] << 8));
}

// The 18-byte TGA header as the decoder will read it: a known image type
// with a colour map exactly when it is colour-mapped, a known depth, and a
// non-empty image.
bool is_tga_header(std::span<const std::uint8_t> data) {
  // Every offset read below lies within these 18 bytes, so this one check covers them all.
  if (data.size() < 18) return false;
  const std::uint8_t map_type = data[1];
  const std::uint8_t image_type = data[2];
  const std::uint8_t map_entry_bits = data[7];
  const std::uint8_t depth = data[16];
  const std::uint8_t descriptor = data[17];
  if (map_type == 1) {
    // Types 1 and 9 are the colour-mapped images, plain and run-length encoded. Their depth,
    // tested below, is the width of an index into the map, not of a colour.
    if (image_type != 1 && image_type != 9) return false;
    if (le16(data, 5) == 0) return false;
    if (map_entry_bits != 15 && map_entry_bits != 16 && map_entry_bits != 24 &&
        map_entry_bits != 32) {
      return false;
    }
    if (depth != 8 && depth != 16) return false;
  } else if (map_type == 0) {
    // Without a map, types 2 and 10 hold true colour, and 3 and 11 hold grey; each pair has its
    // own set of depths.
    if (image_type == 2 || image_type == 10) {
      if (depth != 15 && depth != 16 && depth != 24 && depth != 32) return false;
    } else if (image_type == 3 || image_type == 11) {
      if (depth != 8 && depth != 16) return false;
    } else {
      return false;
    }
  } else {
    return false;
  }
  // The interleaving bits are unused since 1989.
  if ((descriptor & 0xc0) != 0) return false;
  // Width and height, the last test: zero in either is refused.
  return le16(data, 12) != 0 && le16(data, 14) != 0;
}

}  // namespace

// The first match wins. TGA must stay last, because its test accepts plausible header fields
// rather than a signature and could claim another format's bytes.
std::optional<Format> detect_format(std::span<const std::uint8_t> data) {
  // The length is tested before the bytes are compared, so short or empty input matches nothing.
  auto starts = [&](std::string_view sig, std::size_t at = 0) {
    return data.size() >= at + sig.size() && std::memcmp(data.data() + at, sig.data(), sig.size()) == 0;
  };
  if (starts("\x89PNG\r\n\x1a\n")) return Format::Png;
  if (starts("\xff\xd8\xff")) return Format::Jpeg;
  if (starts("GIF87a") || starts("GIF89a")) return Format::Gif;
  // RIFF is a container that other kinds of file use too; the tag at offset 8, after the chunk
  // size, tells WebP apart.
  if (starts("RIFF") && starts("WEBP", 8)) return Format::WebP;
  // Classic and big TIFF in either byte order.
  if (starts(std::string_view("II*\0", 4)) || starts(std::string_view("MM\0*", 4)) ||
      starts(std::string_view("II+\0", 4)) || starts(std::string_view("MM\0+", 4))) {
    return Format::Tiff;
  }
  if (starts("\x76\x2f\x31\x01")) return Format::OpenExr;
  // The bitmap's own header follows the file header; its size names the version.
  if (starts("BM") && data.size() >= 18) {
    // Bytes 14 to 17, low byte first, which the size check above covers: 40 0 0 0 gives 40. Any
    // size not listed falls through to the later tests.
    const std::uint32_t header = le16(data, 14) | (std::uint32_t{le16(data, 16)} << 16);
    if (header == 12 || header == 40 || header == 56 || header == 108 || header == 124) {
      return Format::Bmp;
    }
  }
  // The explicit length keeps the NUL bytes. As a plain literal this signature would end at its
  // first byte, be empty and match any input. An entry count of zero is not taken as an icon.
  if (starts(std::string_view("\0\0\1\0", 4)) && data.size() >= 6 && le16(data, 4) != 0) {
    return Format::Ico;
  }
  if (starts("#?RADIANCE\n") || starts("#?RGBE\n")) return Format::Hdr;
  if (starts("qoif")) return Format::Qoi;
  // Bit, grey and colour maps, plain (1 to 3) and raw (4 to 6).
  if (data.size() >= 3 && data[0] == 'P' && data[1] >= '1' && data[1] <= '6' &&
      std::string_view(" \t\n\v\f\r").find(static_cast<char>(data[2])) != std::string_view::npos) {
    return Format::Pnm;
  }
  if (is_tga_header(data)) return Format::Tga;
  return std::nullopt;
}

// Pulls frames until the reader ends, fails or has given stop_after of them. An error discards the
// frames gathered so far, while a reader without frames yields a success with an empty list, which
// the caller has to handle.
DecodeResult<Frames> read_all_frames(FrameReader& reader, std::size_t stop_after) {
  Frames out{reader.canvas().width, reader.canvas().height, {}};
  while (stop_after == 0 || out.frames.size() < stop_after) {
    auto frame = reader.next();
    if (!frame) return std::unexpected(frame.error());
    // The outer result held no error; an empty optional inside it marks the end of the animation.
    if (!*frame) break;
    out.frames.push_back(std::move(**frame));
  }
  return out;
}

DecodeResult<void> check_canvas(std::uint32_t width, std::uint32_t height, std::size_t frames,
                                const Limits& limits) {
  // A zero size is reported as a plain decode error; the two checks below set limit_exceeded.
  if (width == 0 || height == 0) {
    return decode_error(fmt::format("image has zero size {}x{}", width, height));
  }
  if (frames > limits.max_frames) {
    return limit_error(fmt::format("image has {} frames, more than {}", frames, limits.max_frames));
  }
  // Computed in 128 bits, since two 32-bit sides times 4 can need 66 bits and would wrap to a
  // small size that passes.
  const auto frame_bytes = static_cast<unsigned __int128>(width) * height * 4;
  // A count of 0 is charged as one frame, so the canvas itself is still bounded. With the default
  // limit, 16384 x 16384 pixels in one frame is exactly 2^30 bytes and passes; two such frames do
  // not.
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
    case Format::Tiff: return tiff_dimensions(data);
    case Format::OpenExr: return exr_dimensions(data);
    case Format::Ico: return ico_dimensions(data);
    case Format::Qoi: return qoi_dimensions(data);
    case Format::Pnm: return pnm_dimensions(data);
    case Format::Bmp:
    case Format::Tga:
    case Format::Hdr: return stb_dimensions(data);
  }
  // The switch names each format and has no default, which lets a compiler warn when a new one is
  // left out.
  return decode_error(std::string(kUnknownFormatText));
}

DecodeResult<Still> decode_still(std::span<const std::uint8_t> data, const Limits& limits) {
  auto format = detect_format(data);
  if (!format) return decode_error(std::string(kUnknownFormatText));
  // Reduces a frame list to a still by moving the first frame's pixels out of it. The empty check
  // must come first, as front() on an empty vector is undefined.
  auto first_frame = [](DecodeResult<Frames> frames) -> DecodeResult<Still> {
    if (!frames) return std::unexpected(frames.error());
    if (frames->frames.empty()) return decode_error("image has no frames");
    return Still{frames->width, frames->height, std::move(frames->frames.front().rgba)};
  };
  switch (*format) {
    case Format::Png: return decode_png_still(data, limits);
    case Format::Jpeg: return decode_jpeg(data, limits);
    // The 1 is stop_after: a still needs no later frame. The WebP call below has no such argument.
    case Format::Gif: return first_frame(decode_gif_frames(data, limits, 1));
    case Format::WebP: return first_frame(decode_webp_frames(data, limits));
    case Format::Tiff: return decode_tiff(data, limits);
    case Format::OpenExr: return decode_exr(data, limits);
    case Format::Ico: return decode_ico(data, limits);
    case Format::Qoi: return decode_qoi(data, limits);
    case Format::Pnm: return decode_pnm(data, limits);
    case Format::Bmp:
    case Format::Tga:
    case Format::Hdr: return decode_stb(data, limits);
  }
  return decode_error(std::string(kUnknownFormatText));
}

}  // namespace cell::image_codec
