#pragma once

// A decoded sixel image: the header's aspect and background settings and the
// sixel commands in stream order. Rendering is the terminal's business.

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace escape_parser {

// Red, green and blue of 8 bits each, packed as 0x00RRGGBB.
struct RgbColor {
  std::uint32_t bits = 0;

  static constexpr RgbColor from_rgb(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    return {std::uint32_t{r} << 16 | std::uint32_t{g} << 8 | b};
  }
  constexpr std::uint8_t red() const { return static_cast<std::uint8_t>(bits >> 16); }
  constexpr std::uint8_t green() const { return static_cast<std::uint8_t>(bits >> 8); }
  constexpr std::uint8_t blue() const { return static_cast<std::uint8_t>(bits); }

  friend constexpr bool operator==(const RgbColor&, const RgbColor&) = default;
};

namespace sixel {

// One column of six pixels: the sixel value 0 to 63 (the byte minus 0x3F).
struct Data {
  std::uint8_t value;
  friend bool operator==(const Data&, const Data&) = default;
};
// A column repeated.
struct Repeat {
  std::uint32_t repeat_count;
  std::uint8_t data;
  friend bool operator==(const Repeat&, const Repeat&) = default;
};
struct DefineColorMapRGB {
  std::uint16_t color_number;
  RgbColor rgb;
  friend bool operator==(const DefineColorMapRGB&, const DefineColorMapRGB&) = default;
};
// Values as sent, without scaling.
struct DefineColorMapHSL {
  std::uint16_t color_number;
  std::uint16_t hue_angle;
  std::uint8_t lightness;
  std::uint8_t saturation;
  friend bool operator==(const DefineColorMapHSL&, const DefineColorMapHSL&) = default;
};
struct SelectColorMapEntry {
  std::uint16_t color_number;
  friend bool operator==(const SelectColorMapEntry&, const SelectColorMapEntry&) = default;
};
// Back to the left edge of the band.
struct CarriageReturn {
  friend bool operator==(const CarriageReturn&, const CarriageReturn&) = default;
};
// The next band of six pixel rows.
struct NewLine {
  friend bool operator==(const NewLine&, const NewLine&) = default;
};

}  // namespace sixel

using SixelData = std::variant<sixel::Data, sixel::Repeat, sixel::DefineColorMapRGB,
                               sixel::DefineColorMapHSL, sixel::SelectColorMapEntry,
                               sixel::CarriageReturn, sixel::NewLine>;

// "Data(63)", "Repeat { repeat_count: 5, data: 63 }", ...
std::string debug_string(const SixelData& data);

struct Sixel {
  // Pixel aspect: numerator (vertical size of a pixel) and denominator.
  std::int64_t pan = 2;
  std::int64_t pad = 1;
  std::optional<std::uint32_t> pixel_width;
  std::optional<std::uint32_t> pixel_height;
  bool background_is_transparent = false;
  std::optional<std::int64_t> horizontal_grid_size;
  std::vector<SixelData> data;

  friend bool operator==(const Sixel&, const Sixel&) = default;
};

}  // namespace escape_parser
