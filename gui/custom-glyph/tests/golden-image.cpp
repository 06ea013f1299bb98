// PNG files through Cairo, which reads and writes them for its image
// surfaces.

#include "gui/custom-glyph/tests/golden-image.h"

#include <cairo.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include <fmt/format.h>

namespace gui::custom_glyph::test {
namespace {

using window::bitmaps::Image;

// Turns glyph bitmaps into one opaque sheet and holds that sheet against a stored PNG.
// compose_sheet blends each cell over a fixed background, and check_golden takes the result, saves
// it with a tripled copy, optionally replaces the stored image, then reads that image back and
// counts differing pixels. Failures travel as text through write_png and check_golden, an empty
// string meaning success. tile stands apart from this path: it butts cells together without
// background or frame, so their coverage can still be read from the pixels.
constexpr std::uint32_t kBackground = 0xFF202430;  // ARGB
constexpr std::uint32_t kFrame = 0xFF4A3030;

// Only the alpha byte is read, as the glyphs are white. Adding 127 rounds the division to nearest:
// alpha 128 over a background channel of 32 gives (32 * 127 + 255 * 128 + 127) / 255 = 144. The
// result is opaque, so premultiplied and plain colour are the same in the PNG.
std::uint32_t over_background(std::uint32_t pixel) {
  const std::uint32_t a = pixel >> 24;
  const auto channel = [&](int shift) {
    const std::uint32_t bg = (kBackground >> shift) & 0xFF;
    return (bg * (255 - a) + 255 * a + 127) / 255 << shift;
  };
  return 0xFF000000u | channel(16) | channel(8) | channel(0);
}

std::string golden_dir() {
  return std::string(TONDREL_TEST_DATA_DIR) + "/custom-glyph/tests/golden";
}

}  // namespace

Image compose_sheet(const std::vector<Image>& cells, std::size_t columns, std::size_t gap) {
  std::size_t w = 0, h = 0;
  for (const Image& cell : cells) {
    w = std::max(w, cell.width());
    h = std::max(h, cell.height());
  }
  // Rounds up, so 33 cells at 32 columns need 2 rows; columns must not be zero.
  const std::size_t rows = (cells.size() + columns - 1) / columns;
  Image sheet(columns * (w + gap) + gap, rows * (h + gap) + gap);
  // The frame colour stays visible in the gaps and in slots of the last row that no cell fills.
  sheet.clear(kFrame);
  for (std::size_t i = 0; i < cells.size(); ++i) {
    const std::size_t x0 = gap + (i % columns) * (w + gap), y0 = gap + (i / columns) * (h + gap);
    for (std::size_t y = 0; y < h; ++y) {
      for (std::size_t x = 0; x < w; ++x) {
        // Cells may be smaller than the slot; pixels past their edge count as uncovered and show
        // plain background.
        const std::uint32_t p = x < cells[i].width() && y < cells[i].height()
                                    ? cells[i].pixels()[y * cells[i].width() + x]
                                    : 0;
        sheet.pixel_mut(x0 + x, y0 + y) = over_background(p);
      }
    }
  }
  return sheet;
}

// The first cell sets the grid step for all of them, so cells must not be empty and should share
// one size.
Image tile(const std::vector<Image>& cells, std::size_t columns) {
  const std::size_t w = cells.front().width(), h = cells.front().height();
  const std::size_t rows = (cells.size() + columns - 1) / columns;
  Image out(columns * w, rows * h);
  for (std::size_t i = 0; i < cells.size(); ++i) {
    out.draw_image({static_cast<std::int64_t>((i % columns) * w),
                    static_cast<std::int64_t>((i / columns) * h)},
                   std::nullopt, cells[i]);
  }
  return out;
}

Image enlarge(const Image& image, std::size_t factor) {
  Image out(image.width() * factor, image.height() * factor);
  for (std::size_t y = 0; y < out.height(); ++y) {
    for (std::size_t x = 0; x < out.width(); ++x) {
      // Integer division repeats source pixels without blending: at factor 3, output columns 0 to
      // 2 read source column 0.
      out.pixel_mut(x, y) = image.pixels()[(y / factor) * image.width() + x / factor];
    }
  }
  return out;
}

std::string write_png(const Image& image, const std::string& path) {
  // Cairo takes the pixels as native-endian ARGB, which is how the sheet
  // holds them.
  Image copy = image;
  // The surface borrows the pixels of the copy instead of owning them, so the copy has to outlive
  // it. Rows are passed as tightly packed, four bytes a pixel.
  cairo_surface_t* surface = cairo_image_surface_create_for_data(
      reinterpret_cast<unsigned char*>(copy.pixel_data_mut()), CAIRO_FORMAT_ARGB32,
      static_cast<int>(copy.width()), static_cast<int>(copy.height()),
      static_cast<int>(copy.width() * 4));
  const cairo_status_t status = cairo_surface_write_to_png(surface, path.c_str());
  cairo_surface_destroy(surface);
  if (status != CAIRO_STATUS_SUCCESS) {
    return fmt::format("writing {}: {}", path, cairo_status_to_string(status));
  }
  return {};
}

std::string check_golden(const Image& sheet, const std::string& name, int tolerance) {
  const std::string out_dir = TONDREL_GLYPH_SHEET_DIR;
  // Written before any comparison, so the current drawing is on disk to look at even when the
  // check fails.
  if (auto error = write_png(sheet, out_dir + "/" + name + ".png"); !error.empty()) return error;
  if (auto error = write_png(enlarge(sheet, 3), out_dir + "/" + name + "-x3.png"); !error.empty()) {
    return error;
  }
  const std::string golden = golden_dir() + "/" + name + ".png";
  if (const char* update = std::getenv("TONDREL_UPDATE_GOLDENS"); update && *update == '1') {
    std::filesystem::create_directories(golden_dir());
    if (auto error = write_png(sheet, golden); !error.empty()) return error;
  }

  // After an update this reads back the file just written, so the comparison still runs. Cairo
  // reports a missing or unreadable file through the surface status, not a null pointer, and that
  // error surface may be destroyed like any other.
  cairo_surface_t* surface = cairo_image_surface_create_from_png(golden.c_str());
  struct Free {
    cairo_surface_t* s;
    ~Free() { cairo_surface_destroy(s); }
  } free_surface{surface};
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    return fmt::format("no golden image {} ({}); run with TONDREL_UPDATE_GOLDENS=1 to make it",
                       golden, cairo_status_to_string(cairo_surface_status(surface)));
  }
  const auto width = static_cast<std::size_t>(cairo_image_surface_get_width(surface));
  const auto height = static_cast<std::size_t>(cairo_image_surface_get_height(surface));
  if (width != sheet.width() || height != sheet.height()) {
    return fmt::format("{} is {}x{}, the drawing {}x{}", golden, width, height, sheet.width(),
                       sheet.height());
  }
  cairo_surface_flush(surface);
  const auto stride = static_cast<std::size_t>(cairo_image_surface_get_stride(surface));
  const unsigned char* data = cairo_image_surface_get_data(surface);
  std::size_t beyond = 0;
  int worst = 0;
  std::string first;
  for (std::size_t y = 0; y < height; ++y) {
    for (std::size_t x = 0; x < width; ++x) {
      std::uint32_t want = 0;
      // Rows are found by Cairo's stride, which need not equal width * 4.
      std::memcpy(&want, data + y * stride + x * 4, 4);
      const std::uint32_t got = sheet.pixels()[y * width + x];
      int diff = 0;
      for (int shift = 0; shift < 32; shift += 8) {
        diff = std::max(diff, std::abs(static_cast<int>((want >> shift) & 0xFF) -
                                       static_cast<int>((got >> shift) & 0xFF)));
      }
      // Counts pixels within tolerance too, so the message gives the largest difference of the
      // whole sheet.
      worst = std::max(worst, diff);
      if (diff > tolerance) {
        if (beyond++ == 0) {
          first = fmt::format("first at ({}, {}): {:08x} instead of {:08x}", x, y, got, want);
        }
      }
    }
  }
  // Multiplying avoids the rounding of a division: a sheet of 60000 pixels passes with 60 beyond
  // tolerance and fails with 61, while one under 1000 pixels allows none.
  if (beyond * 1000 > width * height) {
    return fmt::format("{} pixels of {} differ from {} by more than {} (worst {}); {}", beyond,
                       width * height, golden, tolerance, worst, first);
  }
  return {};
}

}  // namespace gui::custom_glyph::test
