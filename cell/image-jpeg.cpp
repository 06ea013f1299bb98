// JPEG decoding through libjpeg. Its errors arrive by longjmp, so all state
// that outlives a jump lives in the caller's frame and the functions holding
// setjmp keep nothing that needs a destructor.

#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <fmt/format.h>

#include "cell/image-codec.h"
// Last: libpng's and libjpeg's names are calls through their tables from here.
#include "cell/png-jpeg-calls.h"

namespace cell::image_codec {
namespace {

struct ErrorManager {
  jpeg_error_mgr base;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

struct JpegState {
  jpeg_decompress_struct info;
  ErrorManager err;
  bool created = false;
};

[[noreturn]] void on_error(j_common_ptr info) {
  auto* err = reinterpret_cast<ErrorManager*>(info->err);
  (*info->err->format_message)(info, err->message);
  std::longjmp(err->jump, 1);
}

// Corrupt-data warnings: libjpeg recovers (a truncated file ends in grey), so
// they are not failures.
void on_message(j_common_ptr, int) {}

void setup(JpegState& s, std::span<const std::uint8_t> data) {
  std::memset(&s.info, 0, sizeof s.info);
  s.info.err = jpeg_std_error(&s.err.base);
  s.err.base.error_exit = on_error;
  s.err.base.emit_message = on_message;
  s.err.message[0] = '\0';
  jpeg_create_decompress(&s.info);
  s.created = true;
  jpeg_mem_src(&s.info, data.data(), static_cast<unsigned long>(data.size()));
}

// 0 on success; 1 when libjpeg failed (message in s.err.message).
int read_header(JpegState& s, std::span<const std::uint8_t> data) {
  if (setjmp(s.err.jump)) return 1;
  setup(s, data);
  jpeg_read_header(&s.info, TRUE);
  return 0;
}

// Decodes into `rgba`, which the caller has sized for the output; 0 on success.
int read_pixels(JpegState& s, std::uint8_t* rgba, std::uint32_t width) {
  if (setjmp(s.err.jump)) return 1;
  jpeg_start_decompress(&s.info);
  while (s.info.output_scanline < s.info.output_height) {
    JSAMPROW row = rgba + static_cast<std::size_t>(s.info.output_scanline) * width * 4;
    jpeg_read_scanlines(&s.info, &row, 1);
  }
  jpeg_finish_decompress(&s.info);
  return 0;
}

void finish(JpegState& s) {
  if (s.created) jpeg_destroy_decompress(&s.info);
  s.created = false;
}

}  // namespace

DecodeResult<Dimensions> jpeg_dimensions(std::span<const std::uint8_t> data) {
  if (auto loaded = load_jpeg(); !loaded) return decode_error(loaded.error().to_string());
  JpegState s;
  if (read_header(s, data) != 0) {
    std::string message = s.err.message;
    finish(s);
    return decode_error("JPEG: " + message);
  }
  const Dimensions dims{s.info.image_width, s.info.image_height};
  finish(s);
  return dims;
}

DecodeResult<Still> decode_jpeg(std::span<const std::uint8_t> data, const Limits& limits) {
  if (auto loaded = load_jpeg(); !loaded) return decode_error(loaded.error().to_string());
  JpegState s;
  if (read_header(s, data) != 0) {
    std::string message = s.err.message;
    finish(s);
    return decode_error("JPEG: " + message);
  }
  if (auto ok = check_canvas(s.info.image_width, s.info.image_height, 1, limits); !ok) {
    finish(s);
    return std::unexpected(ok.error());
  }
  const bool cmyk = s.info.jpeg_color_space == JCS_CMYK || s.info.jpeg_color_space == JCS_YCCK;
  s.info.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_RGBA;
  // Scaling is off, so the output size is the image size.
  Still still{s.info.image_width, s.info.image_height, {}};
  still.rgba.resize(static_cast<std::size_t>(still.width) * still.height * 4);
  if (read_pixels(s, still.rgba.data(), still.width) != 0) {
    std::string message = s.err.message;
    finish(s);
    return decode_error("JPEG: " + message);
  }
  const bool inverted = s.info.saw_Adobe_marker;
  finish(s);
  if (cmyk) {
    // Adobe writes CMYK inverted; the plain form stores ink amounts.
    for (std::size_t i = 0; i < still.rgba.size(); i += 4) {
      std::uint8_t* p = still.rgba.data() + i;
      unsigned c = p[0], m = p[1], y = p[2], k = p[3];
      if (!inverted) {
        c = 255 - c;
        m = 255 - m;
        y = 255 - y;
        k = 255 - k;
      }
      p[0] = static_cast<std::uint8_t>(c * k / 255);
      p[1] = static_cast<std::uint8_t>(m * k / 255);
      p[2] = static_cast<std::uint8_t>(y * k / 255);
      p[3] = 255;
    }
  }
  return still;
}

}  // namespace cell::image_codec
