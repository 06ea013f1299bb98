// OSC 1337 File: inline images sized from the requested width and height,
// downscaled here when the renderer could not do it from the file, and
// downloads handed to the owner.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <variant>

#include "cell/image-codec.h"
#include "logging/log.h"
#include "term/images/image-size-check.h"
#include "term/images/iterm-file.h"
#include "term/images/iterm-image.h"
#include "term/images/resize-rgba.h"
#include "term/log-targets.h"
#include "term/terminal/terminal-state.h"

namespace term {

namespace {

constexpr std::uint32_t kMaxU32 = std::numeric_limits<std::uint32_t>::max();

using escape_parser::osc::ITermImageDimension;
namespace codec = cell::image_codec;

std::string_view format_name(std::optional<codec::Format> format) {
  if (!format) return "Unknown";
  switch (*format) {
    case codec::Format::Png:
      return "Png";
    case codec::Format::Jpeg:
      return "Jpeg";
    case codec::Format::Gif:
      return "Gif";
    case codec::Format::WebP:
      return "WebP";
    case codec::Format::Tiff:
      return "Tiff";
    case codec::Format::OpenExr:
      return "OpenExr";
    case codec::Format::Bmp:
      return "Bmp";
    case codec::Format::Ico:
      return "Ico";
    case codec::Format::Tga:
      return "Tga";
    case codec::Format::Pnm:
      return "Pnm";
    case codec::Format::Hdr:
      return "Hdr";
    case codec::Format::Qoi:
      return "Qoi";
  }
  return "Unknown";
}

// Quoting the name keeps a file called None apart from a missing name in the log.
std::string debug_name(const std::optional<std::string>& name) {
  return name ? fmt::format("Some({:?})", *name) : std::string("None");
}

// Saturating float to pixel count: NaN and negatives give 0.
std::uint32_t to_pixels(double value) {
  if (!(value > 0)) return 0;
  // Must come before the cast, because converting a double outside the target's range is undefined
  // behaviour.
  if (value >= static_cast<double>(kMaxU32)) return kMaxU32;
  return static_cast<std::uint32_t>(value);
}

// Zero and negative counts give 0, and large products stop at the 32-bit maximum; the 128-bit
// product keeps the comparison exact.
std::uint32_t multiply_pixels(std::int64_t n, std::uint64_t unit) {
  if (n <= 0) return 0;
  __extension__ typedef unsigned __int128 Wide;
  const Wide product = Wide{static_cast<std::uint64_t>(n)} * unit;
  return product > kMaxU32 ? kMaxU32 : static_cast<std::uint32_t>(product);
}

// The requested size on one axis in pixels; none for Automatic.
std::optional<std::uint32_t> requested_pixels(const ITermImageDimension& dimension,
                                              std::uint64_t cells, std::uint64_t cell_px) {
  return std::visit(
      [&](const auto& d) -> std::optional<std::uint32_t> {
        using T = std::decay_t<decltype(d)>;
        if constexpr (std::is_same_v<T, ITermImageDimension::Automatic>) {
          // An empty result lets iterm_image_size derive this side from the other one or from the
          // image itself.
          return std::nullopt;
        } else if constexpr (std::is_same_v<T, ITermImageDimension::Cells>) {
          return multiply_pixels(d.value, cell_px);
        } else if constexpr (std::is_same_v<T, ITermImageDimension::Pixels>) {
          // A unit of 1 reuses the clamping without scaling.
          return multiply_pixels(d.value, 1);
        } else {
          // Percentages are of the terminal's size on this axis: 50 percent of 80 cells of 10 px
          // is 400 px, and 150 counts as 100.
          const double percent = static_cast<double>(std::clamp<std::int64_t>(d.value, 0, 100));
          return to_pixels(percent / 100.0 * static_cast<double>(cells) *
                           static_cast<double>(cell_px));
        }
      },
      dimension.value);
}

}  // namespace

// Requested sides take precedence over the terminal's size; with neither given, an image larger
// than the terminal is shrunk to fit and a smaller one keeps its size. image_height must not be
// zero because the aspect divides by it, which set_image ensures through check_image_size.
ItermImageSize iterm_image_size(std::uint32_t image_width, std::uint32_t image_height,
                                std::optional<std::uint32_t> width,
                                std::optional<std::uint32_t> height, bool preserve_aspect_ratio,
                                std::uint64_t pixel_width, std::uint64_t pixel_height) {
  const double aspect = static_cast<double>(image_width) / static_cast<double>(image_height);
  if (width && height) {
    // The width wins and the height is recomputed: a 200x100 image asked to be 100x100 becomes
    // 100x50.
    if (preserve_aspect_ratio) return {*width, to_pixels(*width / aspect)};
    return {*width, *height};
  }
  if (width) return {*width, to_pixels(*width / aspect)};
  // For a 200x100 image, a height of 50 alone gives a width of 100.
  if (height) return {to_pixels(aspect * *height), *height};
  if (pixel_width < image_width || pixel_height < image_height) {
    // Fit inside the terminal, keeping the aspect; the larger fit wins.
    const double pw = static_cast<double>(pixel_width);
    const double ph = static_cast<double>(pixel_height);
    std::optional<ItermImageSize> by_width;
    std::optional<ItermImageSize> by_height;
    // Tries the full width first, then the full height, keeping a candidate if its other side
    // fits. A 1600x800 image in an 800x600 terminal gives 800x400, which fits, and 1200x600, which
    // is too wide, so 800x400 is used.
    const double height_for_width = pw / image_width * image_height;
    if (height_for_width <= ph) by_width = ItermImageSize{to_pixels(pw), to_pixels(height_for_width)};
    const double width_for_height = ph / image_height * image_width;
    if (width_for_height <= pw) by_height = ItermImageSize{to_pixels(width_for_height), to_pixels(ph)};
    if (by_width && by_height) {
      // The product is taken in 64 bits, since two 32-bit sides can overflow 32.
      const auto area = [](const ItermImageSize& s) { return std::uint64_t{s.width} * s.height; };
      return area(*by_width) >= area(*by_height) ? *by_width : *by_height;
    }
    if (by_width) return *by_width;
    if (by_height) return *by_height;
  }
  return {image_width, image_height};
}

// Each failure along the way is logged and the function still returns success. The stages run from
// cheap to costly: dimensions are read and checked first, then the display size is worked out, and
// pixels are decoded only if the image has to be shrunk here.
errors::Result<void> set_image(TerminalState& state, escape_parser::osc::ITermFileData file) {
  if (!file.inline_) {
    if (state.download_handler) {
      state.download_handler->save_to_downloads(std::move(file.name), std::move(file.data));
    } else {
      logging::error(kItermLogTarget, "Ignoring file download request name={} size={}",
                     debug_name(file.name), file.data.size());
    }
    return {};
  }

  const std::span<const std::uint8_t> bytes(file.data);
  const std::optional<codec::Format> format = codec::detect_format(bytes);
  auto dimensions = codec::read_dimensions(bytes);
  if (!dimensions) {
    logging::error(kItermLogTarget, "Unable to decode image: {}: size={} {}",
                   dimensions.error().message, file.data.size(), file.debug_string());
    return {};
  }
  const std::uint32_t image_width = dimensions->width;
  const std::uint32_t image_height = dimensions->height;
  // Judges the dimensions read from the file, so an oversized picture is turned away before its
  // pixels are decoded.
  if (auto checked = check_image_size(image_width, image_height); !checked) {
    logging::error(kItermLogTarget, "{}, ImageInfo {{ width: {}, height: {}, format: {} }}",
                   checked.error().to_string(), image_width, image_height, format_name(format));
    return {};
  }
  // The cell sizes, the percentages and the fit to the terminal are computed from these two
  // values.
  if (state.pixel_width == 0 || state.pixel_height == 0) {
    logging::error(kItermLogTarget, "my pixel dimensions are wacky! {}x{}", state.pixel_width,
                   state.pixel_height);
    return {};
  }

  const Screen& active = state.screen.active();
  // At least 1, so that the divisions below are defined even for a screen without columns or rows.
  const std::uint64_t cols = std::max<std::uint64_t>(active.physical_cols(), 1);
  const std::uint64_t rows = std::max<std::uint64_t>(active.physical_rows(), 1);
  const std::uint64_t cell_width = state.pixel_width / cols;
  const std::uint64_t cell_height = state.pixel_height / rows;
  const ItermImageSize size =
      iterm_image_size(image_width, image_height, requested_pixels(file.width, cols, cell_width),
                       requested_pixels(file.height, rows, cell_height), file.preserve_aspect_ratio,
                       state.pixel_width, state.pixel_height);

  std::optional<cell::ImageDataType> data;
  // Files in these three formats are passed on encoded even when shown smaller; other formats are
  // decoded and resized below.
  const bool renderer_scales = format == codec::Format::Png || format == codec::Format::Gif ||
                               format == codec::Format::WebP;
  // One shrinking side is enough, even if the other one grows.
  const bool smaller = size.width < image_width || size.height < image_height;
  // The resized copy is bounded like any decoded image; a larger target is
  // left to the renderer.
  if (smaller && !renderer_scales && check_image_size(size.width, size.height)) {
    // If decoding or resizing fails, data stays empty and the encoded file is used instead, so
    // neither failure loses the image.
    auto still = codec::decode_still(bytes, codec::Limits{});
    if (still) {
      auto resized = resize_rgba_catmull_rom(still->rgba, still->width, still->height,
                                             size.width, size.height);
      if (resized) {
        data = cell::ImageDataType::new_single_frame(size.width, size.height,
                                                     std::move(*resized));
      }
    }
  }
  // Moves the buffer that bytes points into, so bytes must not be read from here on.
  if (!data) data = cell::ImageDataType::encoded_file(std::move(file.data));

  auto image = state.images.raw_image_to_image_data(std::move(*data));
  if (!image) {
    logging::error(kItermLogTarget, "error processing image data: {}", image.error().to_string());
    return {};
  }
  // The display size is passed as the image size, with no cell counts, so it alone decides the
  // cells covered: a width of 100 px over 10 px cells takes 10 columns whatever the file's own
  // width. Tiles are cut as fractions of the image, which lets a file kept at its own resolution
  // fill the same area.
  auto placed = state.images.assign_image_to_cells(ImageAttachParams{
      .image_width = size.width,
      .image_height = size.height,
      .style = ImageAttachStyle::Iterm,
      .do_not_move_cursor = file.do_not_move_cursor,
      .data = std::move(*image),
  });
  if (!placed) logging::error(kItermLogTarget, "set iterm2 image: {}", placed.error().to_string());
  return {};
}

}  // namespace term
