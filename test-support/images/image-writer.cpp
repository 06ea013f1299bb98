#include "test-support/images/image-writer.h"

#include <gif_lib.h>
#include <png.h>

#include <cstring>
#include <stdexcept>

namespace test_support {
namespace {

int write_memory(GifFileType* gif, const GifByteType* data, int len) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(gif->UserData);
  out->insert(out->end(), data, data + len);
  return len;
}

}  // namespace

std::vector<std::uint8_t> encode_png(std::uint32_t width, std::uint32_t height,
                                     const std::vector<std::uint8_t>& rgba) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = width;
  image.height = height;
  image.format = PNG_FORMAT_RGBA;
  png_alloc_size_t size = 0;
  if (!png_image_write_to_memory(&image, nullptr, &size, 0, rgba.data(), 0, nullptr)) {
    throw std::runtime_error(image.message);
  }
  std::vector<std::uint8_t> out(size);
  if (!png_image_write_to_memory(&image, out.data(), &size, 0, rgba.data(), 0, nullptr)) {
    throw std::runtime_error(image.message);
  }
  out.resize(size);
  return out;
}

std::vector<std::uint8_t> encode_cycling_gif(std::uint32_t width, std::uint32_t height,
                                             const std::vector<Rgb>& colours, std::size_t frames,
                                             int delay_cs) {
  std::vector<std::uint8_t> out;
  int error = 0;
  GifFileType* gif = EGifOpen(&out, write_memory, &error);
  if (gif == nullptr) throw std::runtime_error("EGifOpen failed");
  EGifSetGifVersion(gif, true);
  GifColorType palette[256] = {};
  for (std::size_t i = 0; i < colours.size() && i < 256; ++i) {
    palette[i] = GifColorType{colours[i][0], colours[i][1], colours[i][2]};
  }
  ColorMapObject* map = GifMakeMapObject(256, palette);
  const auto w = static_cast<int>(width);
  const auto h = static_cast<int>(height);
  if (EGifPutScreenDesc(gif, w, h, 8, 0, map) == GIF_ERROR) throw std::runtime_error("screen");
  // Loop for ever (the application extension of animated GIFs).
  const GifByteType loop_name[] = {'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'};
  const GifByteType loop_data[] = {1, 0, 0};
  EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE);
  EGifPutExtensionBlock(gif, sizeof loop_name, loop_name);
  EGifPutExtensionBlock(gif, sizeof loop_data, loop_data);
  EGifPutExtensionTrailer(gif);
  std::vector<GifByteType> row(width);
  for (std::size_t f = 0; f < frames; ++f) {
    GraphicsControlBlock gcb{DISPOSAL_UNSPECIFIED, false, delay_cs, NO_TRANSPARENT_COLOR};
    GifByteType ext[4];
    const std::size_t len = EGifGCBToExtension(&gcb, ext);
    EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(len), ext);
    if (EGifPutImageDesc(gif, 0, 0, w, h, false, nullptr) == GIF_ERROR) throw std::runtime_error("desc");
    std::memset(row.data(), static_cast<int>(f % colours.size()), row.size());
    for (int y = 0; y < h; ++y) {
      if (EGifPutLine(gif, row.data(), w) == GIF_ERROR) throw std::runtime_error("line");
    }
  }
  GifFreeMapObject(map);
  EGifCloseFile(gif, &error);
  return out;
}

std::vector<std::uint8_t> encode_solid_gif(std::uint32_t width, std::uint32_t height,
                                           const std::vector<Rgb>& colours, int delay_cs) {
  return encode_cycling_gif(width, height, colours, colours.size(), delay_cs);
}

}  // namespace test_support
