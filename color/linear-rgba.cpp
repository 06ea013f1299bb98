/*
 * Converts colours between 8-bit sRGB, packed 32-bit ARGB and linear floats, and adjusts a
 * foreground that contrasts too little with its background. Decoding reads tables filled once on
 * first use, while encoding a float works on its bit pattern and a constant table. The contrast
 * step measures luminance on linear channels but changes the colour in Oklab, where lightness can
 * move while the two colour axes stay put.
 */
#include "color/linear-rgba.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>

namespace color {
namespace {

// Covers 2^-13 up to 1: 13 powers of two with 8 buckets each make the 104 entries. An entry packs
// a bias in its upper 16 bits and a slope in its lower 16.
constexpr std::array<std::uint32_t, 104> kFloatToSrgb8 = {
#include "color/generated/srgb8-table.inc"
};

struct Tables {
  std::array<float, 256> srgb_to_linear;
  std::array<float, 256> unit;
  std::array<std::uint8_t, 256> linear_to_srgb;
};

const Tables& tables() {
  static const Tables t = [] {
    Tables out{};
    for (int i = 0; i < 256; ++i) {
      const float c = static_cast<float>(i) / 255.0f;
      out.srgb_to_linear[i] = c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
      out.unit[i] = c;
      // This call happens while the static is still being initialised, so linear_f32_to_srgb8 must
      // not use tables() itself.
      out.linear_to_srgb[i] = linear_f32_to_srgb8(c);
    }
    return out;
  }();
  return t;
}

float luminance(const LinearRgba& c) { return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b; }

// The order of the arguments does not matter. Equal luminances give 1, and white against black
// gives 1.05 / 0.05 = 21; the added 0.05 also keeps the divisor above zero for black.
float ratio_of(float y1, float y2) {
  return (std::max(y1, y2) + 0.05f) / (std::min(y1, y2) + 0.05f);
}

struct Oklab {
  float l, a, b;
};

Oklab to_oklab(const LinearRgba& c) {
  const float l = 0.4122214708f * c.r + 0.5363325363f * c.g + 0.0514459929f * c.b;
  const float m = 0.2119034982f * c.r + 0.6806995451f * c.g + 0.1073969566f * c.b;
  const float s = 0.0883024619f * c.r + 0.2817188376f * c.g + 0.6299787005f * c.b;
  // std::cbrt accepts negative input, which channels outside 0..1 can produce; std::pow would
  // return NaN.
  const float l_ = std::cbrt(l), m_ = std::cbrt(m), s_ = std::cbrt(s);
  return {0.2104542553f * l_ + 0.7936177850f * m_ - 0.0040720468f * s_,
          1.9779984951f * l_ - 2.4285922050f * m_ + 0.4505937099f * s_,
          0.0259040371f * l_ + 0.7827717662f * m_ - 0.8086757660f * s_};
}

// The result is not clamped, so channels may leave 0..1 until linear_f32_to_srgb8 limits them.
LinearRgba from_oklab(const Oklab& lab, float alpha) {
  const float l_ = lab.l + 0.3963377774f * lab.a + 0.2158037573f * lab.b;
  const float m_ = lab.l - 0.1055613458f * lab.a - 0.0638541728f * lab.b;
  const float s_ = lab.l - 0.0894841775f * lab.a - 1.2914855480f * lab.b;
  const float l = l_ * l_ * l_, m = m_ * m_ * m_, s = s_ * s_ * s_;
  return {4.0767416621f * l - 3.3077115913f * m + 0.2309699292f * s,
          -1.2684380046f * l + 2.6097574011f * m - 0.3413193965f * s,
          -0.0041960863f * l - 0.7034186147f * m + 1.7076147010f * s, alpha};
}

}  // namespace

std::uint8_t linear_f32_to_srgb8(float value) {
  const float min_value = std::bit_cast<float>(std::uint32_t{(127 - 13) << 23});
  const float almost_one = std::bit_cast<float>(std::uint32_t{0x3f7fffff});
  // The negated comparison sends NaN to the low end.
  if (!(value > min_value)) value = min_value;
  // Staying just below 1 keeps the index in the table: (0x3f7fffff - 0x39000000) >> 20 is 103, the
  // last entry.
  if (value > almost_one) value = almost_one;
  const std::uint32_t bits = std::bit_cast<std::uint32_t>(value);
  // The shift keeps the exponent and the top three mantissa bits. For 0.5, 0x3f000000 - 0x39000000
  // = 0x06000000, which selects entry 96.
  const std::uint32_t entry = kFloatToSrgb8[(bits - std::uint32_t{(127 - 13) << 23}) >> 20];
  const std::uint32_t bias = (entry >> 16) << 9;
  const std::uint32_t scale = entry & 0xffff;
  // The next eight mantissa bits give the position within the bucket, for a straight line between
  // its ends.
  const std::uint32_t t = (bits >> 12) & 0xff;
  return static_cast<std::uint8_t>((bias + scale * t) >> 16);
}

std::uint8_t linear_u8_to_srgb8(std::uint8_t value) { return tables().linear_to_srgb[value]; }

float srgb8_to_linear_f32(std::uint8_t value) { return tables().srgb_to_linear[value]; }

LinearRgba LinearRgba::with_srgba(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
  const Tables& t = tables();
  // Alpha is a plain fraction without the sRGB curve, hence the separate table.
  return {t.srgb_to_linear[r], t.srgb_to_linear[g], t.srgb_to_linear[b], t.unit[a]};
}

LinearRgba LinearRgba::from_argb_u32(std::uint32_t argb) {
  return with_srgba(static_cast<std::uint8_t>(argb >> 16), static_cast<std::uint8_t>(argb >> 8),
                    static_cast<std::uint8_t>(argb), static_cast<std::uint8_t>(argb >> 24));
}

std::uint32_t LinearRgba::to_argb_u32() const {
  const float alpha = a * 255.0f;
  const std::uint32_t a8 =
      !(alpha > 0.0f) ? 0u : alpha >= 255.0f ? 255u : static_cast<std::uint32_t>(alpha);
  return (a8 << 24) | (std::uint32_t{linear_f32_to_srgb8(r)} << 16) |
         (std::uint32_t{linear_f32_to_srgb8(g)} << 8) | std::uint32_t{linear_f32_to_srgb8(b)};
}

// An empty result means the caller keeps the colour it has: it equals the background, already
// meets the ratio, or no better candidate was found.
std::optional<LinearRgba> LinearRgba::ensure_contrast_ratio(const LinearRgba& background,
                                                            float min_ratio) const {
  if (*this == background) return std::nullopt;
  const float yf = luminance(*this);
  const float yb = luminance(background);
  const float ratio = ratio_of(yf, yb);
  if (ratio >= min_ratio) return std::nullopt;

  const Oklab fg = to_oklab(*this);
  auto candidate = [&](float target) {
    return from_oklab({std::clamp(target, 0.05f, 1.0f), fg.a, fg.b}, a);
  };
  // Solves the ratio formula for the darker side: with yb = 1 and min_ratio = 4.5 the target is
  // 1.05 / 4.5 - 0.05, about 0.183. It is then used as an Oklab lightness, not a luminance, so the
  // ratio reached has to be measured again.
  const LinearRgba darker = candidate((yb + 0.05f) / min_ratio - 0.05f);
  const float r_dark = ratio_of(luminance(darker), yb);
  if (yb > yf && r_dark >= min_ratio) return darker;
  if (r_dark >= min_ratio) return candidate((yb + 0.05f) * min_ratio - 0.05f);
  // Short of the requested ratio, but still an improvement on the original colour.
  if (r_dark > ratio) return darker;
  return std::nullopt;
}

}  // namespace color
