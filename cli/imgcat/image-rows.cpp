// How many cell rows an image covers, for the rows imgcat reserves inside tmux.

#include <algorithm>
#include <variant>

#include "cli/imgcat/imgcat-command.h"

namespace cli::imgcat {

namespace {

using Dimension = escape_parser::osc::ITermImageDimension;

// The dimension in pixels, or nothing for automatic.
std::optional<std::uint32_t> to_pixels(const Dimension& dimension, std::uint32_t cells,
                                       std::uint32_t cell_pixels) {
  auto clamp = [](std::int64_t v) {
    return static_cast<std::uint32_t>(std::clamp<std::int64_t>(v, 0, 0xFFFFFFFFll));
  };
  if (const auto* c = std::get_if<Dimension::Cells>(&dimension.value)) {
    // A negative cell count becomes 0, and the product is taken in 64 bits before being clamped to
    // 32.
    return clamp(std::max<std::int64_t>(c->value, 0) * cell_pixels);
  }
  if (const auto* p = std::get_if<Dimension::Pixels>(&dimension.value)) return clamp(p->value);
  if (const auto* p = std::get_if<Dimension::Percent>(&dimension.value)) {
    // Percentages outside 0 to 100 are clamped: 50 percent of 80 cells of 10 pixels is 400 pixels.
    const float share = static_cast<float>(std::clamp<std::int64_t>(p->value, 0, 100)) / 100.0f;
    return clamp(static_cast<std::int64_t>(share * static_cast<float>(cells) *
                                           static_cast<float>(cell_pixels)));
  }
  return std::nullopt;
}

}  // namespace

// Finds the height in pixels at which the image is shown and divides it by the cell height,
// rounding down: 410 pixels in cells of 20 are 20 rows.
std::uint32_t ImgCatCommand::image_rows(std::uint32_t w, std::uint32_t h,
                                        const unix_tty::ProbedScreenSize& size) const {
  const std::optional<std::uint32_t> width_px = to_pixels(width, size.cols, size.cell_pixel_width);
  const std::optional<std::uint32_t> height_px =
      to_pixels(height, size.rows, size.cell_pixel_height);
  double height_result = 0;
  if (width_px) {
    if (height_px && no_preserve_aspect_ratio) {
      height_result = *height_px;
    } else {
      // A given width decides the height through the aspect ratio, even when a height is given
      // too, unless the ratio may be broken. An 800x400 image at width 400 is 200 pixels high.
      const double aspect = static_cast<double>(w) / h;
      height_result = std::trunc(*width_px / aspect);
    }
  } else if (height_px) {
    height_result = *height_px;
  } else {
    const double area_w = static_cast<double>(size.cols) * size.cell_pixel_width;
    const double area_h = static_cast<double>(size.rows) * size.cell_pixel_height;
    // With both dimensions automatic, an image that fits the screen keeps its own size.
    if (w <= area_w && h <= area_h) {
      height_result = h;
    } else {
      struct Candidate {
        double width, height;
      };
      std::optional<Candidate> by_width, by_height;
      // Tries the full screen width and then the full height, keeping what fits. A 2000x1000 image
      // on an 800x600 screen gives 800x400, which fits, and 1200x600, which is too wide, so the
      // height is 400.
      const Candidate fit_w{area_w, area_w / w * h};
      if (fit_w.height <= area_h) by_width = fit_w;
      const Candidate fit_h{area_h / h * w, area_h};
      if (fit_h.width <= area_w) by_height = fit_h;
      // Both fit only when image and screen have about the same shape; the larger area then wins,
      // and a tie goes to the full-height one.
      if (by_width && by_height) {
        height_result = by_width->width * by_width->height > by_height->width * by_height->height
                            ? by_width->height
                            : by_height->height;
      } else if (by_width) {
        height_result = by_width->height;
      } else if (by_height) {
        height_result = by_height->height;
      }
    }
  }
  // An unknown cell height yields no rows instead of a division by zero.
  if (size.cell_pixel_height == 0) return 0;
  return static_cast<std::uint32_t>(height_result / size.cell_pixel_height);
}

}  // namespace cli::imgcat
