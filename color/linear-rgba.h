#pragma once

// Colour in linear light: the renderer's colour. Per-pixel conversions go
// through lookup tables built once on first use.

#include <cstdint>
#include <optional>

namespace color {

struct LinearRgba {
  float r = 0;
  float g = 0;
  float b = 0;
  float a = 0;  // linear coverage

  friend bool operator==(const LinearRgba&, const LinearRgba&) = default;

  // sRGB-encoded bytes in; alpha is a plain 0..255 coverage.
  static LinearRgba with_srgba(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a);
  // Packed 0xAARRGGBB in.
  static LinearRgba from_argb_u32(std::uint32_t argb);
  // Packed 0xAARRGGBB out.
  std::uint32_t to_argb_u32() const;

  // A foreground adjusted so that its contrast against `background` reaches
  // `min_ratio`, or nothing when no change is needed or possible.
  std::optional<LinearRgba> ensure_contrast_ratio(const LinearRgba& background,
                                                  float min_ratio) const;
};

// A linear 0..1 value to its sRGB-encoded byte by the table-driven fast
// conversion. NaN counts as 0.
std::uint8_t linear_f32_to_srgb8(float value);
// A linear byte to its sRGB-encoded byte.
std::uint8_t linear_u8_to_srgb8(std::uint8_t value);
// An sRGB-encoded byte to linear light.
float srgb8_to_linear_f32(std::uint8_t value);

}  // namespace color
