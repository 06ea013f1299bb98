/*
 * Measures a list of sixel commands and then paints it into an RGBA canvas. The size is checked
 * before any pixel memory is taken, and only the rows the data reaches are allocated. Painting
 * walks the commands in order with a column, a band top and a current colour; a band is six pixels
 * high, and each column value carries one bit per pixel. Colour definitions are written to the
 * caller's map as they are met, so they remain after the call.
 */
#include "term/sixel/sixel-paint.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <type_traits>
#include <variant>

#include "logging/log.h"
#include "term/images/image-size-check.h"
#include "term/log-targets.h"

namespace term {

namespace {

constexpr std::uint32_t kMaxU32 = std::numeric_limits<std::uint32_t>::max();

// Stops at the maximum instead of wrapping. With wrapping, a full repeat count plus one more
// column would measure as 0 and pass for a small image.
std::uint32_t add_sat(std::uint32_t a, std::uint32_t b) { return a > kMaxU32 - b ? kMaxU32 : a + b; }

// Adding 0.5 rounds to the nearest step, so 0.5 becomes 127.5 + 0.5 = 128. The clamp keeps the
// value within what the cast can represent.
std::uint8_t channel(double value) {
  return static_cast<std::uint8_t>(std::clamp(value * 255.0 + 0.5, 0.0, 255.0));
}

// The rows down to the bottom of the last band that paints a column.
std::uint64_t painted_extent(const escape_parser::Sixel& sixel) {
  std::uint64_t y = 0;
  std::uint64_t extent = 0;
  for (const auto& command : sixel.data) {
    if (std::holds_alternative<escape_parser::sixel::NewLine>(command)) {
      // Moves the position only. Data followed by two newlines still gives 6, as the extent grows
      // when a later column arrives.
      y += 6;
    } else if (std::holds_alternative<escape_parser::sixel::Data>(command) ||
               std::holds_alternative<escape_parser::sixel::Repeat>(command)) {
      extent = y + 6;
    }
  }
  return extent;
}

}  // namespace

std::pair<std::uint64_t, std::uint64_t> sixel_image_size(const escape_parser::Sixel& sixel) {
  // Both sides are needed; a single one is ignored and the commands are measured instead.
  if (sixel.pixel_width && sixel.pixel_height) return {*sixel.pixel_width, *sixel.pixel_height};
  std::uint32_t x = 0;
  // Counts bands from 1, so that the first column already gives a height of 6.
  std::uint32_t band = 1;
  std::uint64_t width = 0;
  std::uint64_t height = 0;
  for (const auto& command : sixel.data) {
    if (std::holds_alternative<escape_parser::sixel::Data>(command)) {
      x = add_sat(x, 1);
    } else if (const auto* repeat = std::get_if<escape_parser::sixel::Repeat>(&command)) {
      x = add_sat(x, repeat->repeat_count);
    } else if (std::holds_alternative<escape_parser::sixel::CarriageReturn>(command)) {
      x = 0;
      continue;
    } else if (std::holds_alternative<escape_parser::sixel::NewLine>(command)) {
      x = 0;
      band = add_sat(band, 1);
      // Skips the update below the branches, so a newline with nothing after it adds no band.
      continue;
    } else {
      continue;
    }
    width = std::max<std::uint64_t>(width, x);
    height = std::max<std::uint64_t>(height, std::uint64_t{band} * 6);
  }
  return {width, height};
}

escape_parser::RgbColor sixel_hsl_to_rgb(std::uint16_t hue_angle, std::uint8_t saturation,
                                         std::uint8_t lightness) {
  // Sixel puts blue at 0 degrees where the usual wheel has red.
  double hue = static_cast<double>(hue_angle) - 120.0;
  // Sixel hue 0 becomes -120 and then 240, which is blue on the usual wheel.
  if (hue < 0) hue += 360.0;
  // Brings angles past a full turn back into range: 480 - 120 = 360 becomes 0, which is red.
  hue = std::fmod(hue, 360.0);
  const double s = saturation / 100.0;
  const double l = lightness / 100.0;
  const double chroma = (1.0 - std::abs(2.0 * l - 1.0)) * s;
  const double sector = hue / 60.0;
  // The weaker of the two components. Sixel hue 60 becomes 300, sector 5, where it equals the full
  // chroma, so red and blue are equal and give magenta.
  const double second = chroma * (1.0 - std::abs(std::fmod(sector, 2.0) - 1.0));
  double r = 0, g = 0, b = 0;
  switch (static_cast<int>(sector)) {
    case 0: r = chroma; g = second; break;
    case 1: r = second; g = chroma; break;
    case 2: g = chroma; b = second; break;
    case 3: g = second; b = chroma; break;
    case 4: r = second; b = chroma; break;
    default: r = chroma; b = second; break;
  }
  // Lifts all three components equally to reach the lightness. With no saturation chroma is 0 and
  // the result is a grey of value l.
  const double m = l - chroma / 2.0;
  return escape_parser::RgbColor::from_rgb(channel(r + m), channel(g + m), channel(b + m));
}

errors::Result<SixelCanvas> paint_sixel(const escape_parser::Sixel& sixel, SixelColorMap& colors) {
  const auto [width64, height64] = sixel_image_size(sixel);
  // Must come before the casts and the resize below: a band count times six can exceed 32 bits.
  if (auto checked = check_image_size(width64, height64); !checked) {
    return std::unexpected(checked.error());
  }
  SixelCanvas canvas;
  canvas.width = static_cast<std::uint32_t>(width64);
  canvas.height = static_cast<std::uint32_t>(height64);
  if (!sixel.background_is_transparent) {
    // Read before any command runs, so an image that redefines register 0 does not change its own
    // background.
    auto zero = colors.find(0);
    const escape_parser::RgbColor background = zero != colors.end() ? zero->second
                                                                    : escape_parser::RgbColor{};
    canvas.fill = {background.red(), background.green(), background.blue(), 255};
  }
  // Rows are held only as far as the data reaches: what a program declares
  // costs nothing until it paints there.
  const std::uint64_t held_rows = std::min<std::uint64_t>(painted_extent(sixel), canvas.height);
  canvas.head.resize(static_cast<std::size_t>(held_rows) * canvas.row_bytes());
  cell::fill_pixels(canvas.head, canvas.fill);
  const std::uint64_t head_rows = held_rows;

  std::uint64_t x = 0;
  std::uint64_t y = 0;
  // Data may come before any colour selection, so painting starts with a fixed colour.
  escape_parser::RgbColor current = escape_parser::RgbColor::from_rgb(0, 0xFF, 0);
  auto paint_column = [&](std::uint64_t column, std::uint8_t bits) {
    if (column >= canvas.width) return;
    for (std::uint64_t k = 0; k < 6; ++k) {
      // Bit 0 is the top pixel, so 0b000101 paints the first and third rows of the band. Rows
      // beyond those held are skipped, which happens when the raster cuts a band short.
      if (!(bits & (1u << k)) || y + k >= head_rows) continue;
      const std::size_t at = ((y + k) * canvas.width + column) * 4;
      canvas.head[at] = current.red();
      canvas.head[at + 1] = current.green();
      canvas.head[at + 2] = current.blue();
      canvas.head[at + 3] = 255;
    }
  };

  for (const auto& command : sixel.data) {
    std::visit(
        [&](const auto& c) {
          using T = std::decay_t<decltype(c)>;
          namespace sx = escape_parser::sixel;
          if constexpr (std::is_same_v<T, sx::Data>) {
            paint_column(x, c.value);
            x += 1;
          } else if constexpr (std::is_same_v<T, sx::Repeat>) {
            // Only the columns inside the canvas cost anything.
            const std::uint64_t end = std::min<std::uint64_t>(x + c.repeat_count, canvas.width);
            for (std::uint64_t column = x; column < end; ++column) paint_column(column, c.data);
            // Advances by the whole count, even past the right edge, so that later columns are
            // clipped too.
            x += c.repeat_count;
          } else if constexpr (std::is_same_v<T, sx::DefineColorMapRGB>) {
            // The current colour is a copy, so redefining the selected register changes nothing
            // until it is selected again.
            colors[c.color_number] = c.rgb;
          } else if constexpr (std::is_same_v<T, sx::DefineColorMapHSL>) {
            colors[c.color_number] = sixel_hsl_to_rgb(c.hue_angle, c.saturation, c.lightness);
          } else if constexpr (std::is_same_v<T, sx::SelectColorMapEntry>) {
            auto found = colors.find(c.color_number);
            if (found != colors.end()) {
              current = found->second;
            } else {
              // An unknown register is logged and replaced by white; the rest of the image is
              // still painted.
              logging::error(kSixelLogTarget, "sixel selected noexistent colormap entry {}",
                             c.color_number);
              current = escape_parser::RgbColor{0xFFFFFF};
            }
          } else if constexpr (std::is_same_v<T, sx::CarriageReturn>) {
            x = 0;
          } else if constexpr (std::is_same_v<T, sx::NewLine>) {
            x = 0;
            y += 6;
          }
        },
        command);
  }
  return canvas;
}

}  // namespace term
