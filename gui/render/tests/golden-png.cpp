/*
 * Turns a rendered frame into a PNG and back through a cairo image surface, and judges a frame
 * against a stored golden. check_frame_golden drives the rest: it writes the frame to the output
 * folder, then either overwrites the golden or reads it back and counts the pixels that differ.
 * Pixels are packed as 0xRRGGBBAA in memory and as cairo's ARGB32 in the surface, so the writer
 * and the reader rotate each value in opposite directions.
 */
#include "gui/render/tests/golden-png.h"

#include <cairo.h>

#include <cstdlib>

#include <fmt/format.h>

namespace gui::render::testing {

namespace fs = std::filesystem;

void write_frame_png(const fs::path& path, const std::vector<std::uint32_t>& pixels, int w, int h) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  auto* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  for (int y = 0; y < h; ++y) {
    // Rows are found by stride, in bytes, because cairo may pad them beyond w * 4.
    auto* row = reinterpret_cast<std::uint32_t*>(data + y * stride);
    for (int x = 0; x < w; ++x) {
      const std::uint32_t p = pixels[static_cast<std::size_t>(y * w + x)];
      // Alpha moves from the low byte to the high one: 0x112233ff becomes 0xff112233.
      row[x] = (p & 0xffu) << 24 | p >> 8;  // opaque frames: no premultiplication to undo
    }
  }
  // Cairo has to be told that the pixels were changed behind its back before it reads the surface
  // again.
  cairo_surface_mark_dirty(surface);
  cairo_surface_write_to_png(surface, path.c_str());
  cairo_surface_destroy(surface);
}

std::optional<std::vector<std::uint32_t>> read_frame_png(const fs::path& path, int w, int h) {
  cairo_surface_t* surface = cairo_image_surface_create_from_png(path.c_str());
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS ||
      cairo_image_surface_get_width(surface) != w || cairo_image_surface_get_height(surface) != h) {
    // Cairo hands back an error surface rather than null when loading fails, so destroying it is
    // valid on this path too.
    cairo_surface_destroy(surface);
    return std::nullopt;
  }
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(w * h));
  const auto* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  for (int y = 0; y < h; ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(data + y * stride);
    // The inverse rotation: 0xff112233 becomes 0x112233ff.
    for (int x = 0; x < w; ++x) pixels[static_cast<std::size_t>(y * w + x)] = row[x] << 8 | row[x] >> 24;
  }
  cairo_surface_destroy(surface);
  return pixels;
}

std::size_t differing_pixels(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b,
                             int tolerance) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
    for (int shift = 0; shift < 32; shift += 8) {
      const int ca = static_cast<int>((a[i] >> shift) & 0xff);
      const int cb = static_cast<int>((b[i] >> shift) & 0xff);
      if (std::abs(ca - cb) > tolerance) {
        ++n;
        // One channel beyond the tolerance is enough; leaving here counts the pixel once.
        break;
      }
    }
  }
  return n;
}

std::string check_frame_golden(const std::vector<std::uint32_t>& pixels, int w, int h,
                               const std::string& golden_dir, const std::string& name, int tolerance) {
  const fs::path out_dir = fs::path(TONDREL_GOLDEN_OUT_DIR);
  fs::create_directories(out_dir);
  const fs::path frame = out_dir / (name + ".png");
  // Written before any comparison, so that the path named in a failure message exists.
  write_frame_png(frame, pixels, w, h);
  const fs::path golden = fs::path(TONDREL_TEST_DATA_DIR) / golden_dir / (name + ".png");
  // Being set is what counts; the value is not looked at.
  if (std::getenv("TONDREL_UPDATE_GOLDENS")) {
    write_frame_png(golden, pixels, w, h);
    return {};
  }
  auto expected = read_frame_png(golden, w, h);
  if (!expected) return fmt::format("no golden {} of {}x{}; the frame is in {}", golden.string(), w, h, frame.string());
  // Integer division: a 640x480 frame may have 307 differing pixels, and one of fewer than 1000
  // pixels may have none.
  if (differing_pixels(pixels, *expected, tolerance) > pixels.size() / 1000) {
    return fmt::format("{} differs from its golden; the frame is in {}", name, frame.string());
  }
  return {};
}

}  // namespace gui::render::testing
