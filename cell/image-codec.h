#pragma once

// The image decoders behind ImageDataType::decode and ::dimensions: format
// detection by signature and one decoder per format (PNG with APNG, JPEG,
// GIF, WebP, TIFF, OpenEXR, QOI, PBM, PGM and PPM, and BMP, ICO, TGA and
// Radiance HDR), all producing 8-bit RGBA. The linear-light formats (OpenEXR, Radiance HDR) are
// clamped to 0..1 and encoded with a gamma of 2.2.

#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "cell/frame-duration.h"

namespace cell::image_codec {

enum class Format { Png, Jpeg, Gif, WebP, Tiff, OpenExr, Bmp, Ico, Tga, Pnm, Hdr, Qoi };

// The format whose signature starts the bytes, or nothing. TGA has no
// signature: bytes that match no other format are TGA when its header is
// consistent.
std::optional<Format> detect_format(std::span<const std::uint8_t> data);
inline constexpr std::string_view kUnknownFormatText = "The image format could not be determined";

// Bounds on what one decode may produce: a hostile file must not exhaust memory.
struct Limits {
  std::size_t max_frames = 10000;
  std::size_t max_bytes = std::size_t{1} << 30;  // of decoded pixels, all frames together
};

struct DecodeError {
  std::string message;
  bool limit_exceeded = false;
};

template <class T>
using DecodeResult = std::expected<T, DecodeError>;

inline std::unexpected<DecodeError> decode_error(std::string message) {
  return std::unexpected(DecodeError{std::move(message), false});
}
inline std::unexpected<DecodeError> limit_error(std::string message) {
  return std::unexpected(DecodeError{std::move(message), true});
}

struct Still {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint8_t> rgba;
};

struct Frame {
  std::vector<std::uint8_t> rgba;  // width * height * 4, composited on the canvas
  FrameDuration delay;
};

struct Frames {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<Frame> frames;
};

struct Dimensions {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

// The frames of an animation, decoded one at a time so that a consumer can
// store each before the next is made. The bytes it was opened on must
// outlive it. A frame beyond the limits is a limit error.
class FrameReader {
 public:
  virtual ~FrameReader() = default;
  virtual Dimensions canvas() const = 0;
  // The next frame composited on the canvas; nothing after the last.
  virtual DecodeResult<std::optional<Frame>> next() = 0;
};

// Every frame of the reader (the first `stop_after` when that is not 0).
DecodeResult<Frames> read_all_frames(FrameReader& reader, std::size_t stop_after = 0);

// Checks a canvas of width x height against the limits for `frames` frames.
DecodeResult<void> check_canvas(std::uint32_t width, std::uint32_t height, std::size_t frames,
                                const Limits& limits);

// Width and height from the file header, without decoding pixels.
DecodeResult<Dimensions> read_dimensions(std::span<const std::uint8_t> data);
// One still image of any supported format (the first frame of an animation).
DecodeResult<Still> decode_still(std::span<const std::uint8_t> data, const Limits& limits);

// PNG.
DecodeResult<Dimensions> png_dimensions(std::span<const std::uint8_t> data);
// Whether the PNG carries an animation control chunk; fails on a broken header.
DecodeResult<bool> png_is_animated(std::span<const std::uint8_t> data);
DecodeResult<Still> decode_png_still(std::span<const std::uint8_t> data, const Limits& limits);
DecodeResult<Frames> decode_apng(std::span<const std::uint8_t> data, const Limits& limits);
// The frames of an animated PNG; the declared frame count is not trusted.
DecodeResult<std::unique_ptr<FrameReader>> open_apng_frames(std::span<const std::uint8_t> data,
                                                            const Limits& limits);

// JPEG.
DecodeResult<Dimensions> jpeg_dimensions(std::span<const std::uint8_t> data);
DecodeResult<Still> decode_jpeg(std::span<const std::uint8_t> data, const Limits& limits);

// GIF. A still decode is the first frame.
DecodeResult<Dimensions> gif_dimensions(std::span<const std::uint8_t> data);
DecodeResult<Frames> decode_gif_frames(std::span<const std::uint8_t> data, const Limits& limits,
                                       std::size_t stop_after = 0);
DecodeResult<std::unique_ptr<FrameReader>> open_gif_frames(std::span<const std::uint8_t> data,
                                                           const Limits& limits);

// WebP, still or animated.
DecodeResult<Dimensions> webp_dimensions(std::span<const std::uint8_t> data);
DecodeResult<Frames> decode_webp_frames(std::span<const std::uint8_t> data, const Limits& limits);
DecodeResult<std::unique_ptr<FrameReader>> open_webp_frames(std::span<const std::uint8_t> data,
                                                            const Limits& limits);

// TIFF (the first image of the file), through libtiff.
DecodeResult<Dimensions> tiff_dimensions(std::span<const std::uint8_t> data);
DecodeResult<Still> decode_tiff(std::span<const std::uint8_t> data, const Limits& limits);

// OpenEXR (the first part, its RGBA channels), through the OpenEXR library.
DecodeResult<Dimensions> exr_dimensions(std::span<const std::uint8_t> data);
DecodeResult<Still> decode_exr(std::span<const std::uint8_t> data, const Limits& limits);

// QOI, through its reference decoder.
DecodeResult<Dimensions> qoi_dimensions(std::span<const std::uint8_t> data);
DecodeResult<Still> decode_qoi(std::span<const std::uint8_t> data, const Limits& limits);

// PBM, PGM and PPM, plain and raw, through libnetpbm.
DecodeResult<Dimensions> pnm_dimensions(std::span<const std::uint8_t> data);
DecodeResult<Still> decode_pnm(std::span<const std::uint8_t> data, const Limits& limits);

// BMP, TGA and Radiance HDR, through stb_image.
DecodeResult<Dimensions> stb_dimensions(std::span<const std::uint8_t> data);
DecodeResult<Still> decode_stb(std::span<const std::uint8_t> data, const Limits& limits);
// The BMP image of an icon entry: a bitmap without its file header, twice as
// tall as the image for the transparency mask that follows the colours.
DecodeResult<Still> decode_icon_bitmap(std::span<const std::uint8_t> entry, const Limits& limits);

// ICO: the largest entry of the directory, a PNG or a BMP.
DecodeResult<Dimensions> ico_dimensions(std::span<const std::uint8_t> data);
DecodeResult<Still> decode_ico(std::span<const std::uint8_t> data, const Limits& limits);

}  // namespace cell::image_codec
