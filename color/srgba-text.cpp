// Text forms of SrgbaTuple: parsing every accepted form and printing.

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "color/css-color.h"
#include "color/srgba.h"
#include "color/text-scan.h"

namespace color {
namespace {

using Result = std::expected<SrgbaTuple, ParseColorError>;

// ParseColorError carries no detail, so the failures of all the parsers look the same to the
// caller.
std::unexpected<ParseColorError> bad() { return std::unexpected(ParseColorError{}); }

// "#" followed by 3, 6, 9 or 12 hex digits; the digits are the most
// significant bits of each 8-bit component.
Result parse_hash_form(std::string_view digits) {
  const std::size_t n = digits.size();
  if (n != 3 && n != 6 && n != 9 && n != 12) return bad();
  const std::size_t per = n / 3;
  float comps[3];
  for (int c = 0; c < 3; ++c) {
    std::uint32_t v = 0;
    for (std::size_t i = 0; i < per; ++i) {
      int d = hex_digit_value(digits[c * per + i]);
      if (d < 0) return bad();
      v = (v << 4) | static_cast<std::uint32_t>(d);
    }
    std::uint32_t byte = 0;
    // One digit fills the high half of the byte and is not repeated: "#f00" has red 0xf0, that is
    // 240 / 255. Longer components keep their top 8 bits, so "fff" becomes 0xff.
    switch (per) {
      case 1: byte = v << 4; break;
      case 2: byte = v; break;
      case 3: byte = v >> 4; break;
      default: byte = v >> 8; break;
    }
    comps[c] = static_cast<float>(byte) / 255.0f;
  }
  return SrgbaTuple{comps[0], comps[1], comps[2], 1.0f};
}

// One component of the "rgb:" forms: 1 to 4 hex digits, 1 digit scaled by 17.
std::optional<float> parse_x11_component(std::string_view piece) {
  if (piece.empty() || piece.size() > 4) return std::nullopt;
  std::uint32_t v = 0;
  for (char ch : piece) {
    int d = hex_digit_value(ch);
    if (d < 0) return std::nullopt;
    v = (v << 4) | static_cast<std::uint32_t>(d);
  }
  std::uint32_t byte = 0;
  switch (piece.size()) {
    // Multiplying by 17 repeats the digit, so "f" is 0xff here, unlike in the "#" form.
    case 1: byte = v * 17; break;
    case 2: byte = v; break;
    case 3: byte = v >> 4; break;
    default: byte = v >> 8; break;
  }
  return static_cast<float>(byte) / 255.0f;
}

Result parse_rgb_colon(std::string_view rest) {
  std::vector<std::string_view> pieces = split_keep_empty(rest, '/');
  // Exactly two slashes are needed; an empty piece between them is then refused by
  // parse_x11_component.
  if (pieces.size() != 3) return bad();
  float comps[3];
  for (int i = 0; i < 3; ++i) {
    auto v = parse_x11_component(pieces[i]);
    if (!v) return bad();
    comps[i] = *v;
  }
  return SrgbaTuple{comps[0], comps[1], comps[2], 1.0f};
}

// A component of the white-space "rgba:" form: "N%" is N/100, else 0..255.
std::optional<float> parse_rgba_number(std::string_view piece) {
  if (!piece.empty() && piece.back() == '%') {
    auto v = parse_float_text(piece.substr(0, piece.size() - 1));
    if (!v) return std::nullopt;
    // Percentages have no range check: "150%" gives 1.5, in keeping with channels that are never
    // clamped.
    return *v / 100.0f;
  }
  auto v = parse_float_text(piece);
  // The range test is negated as a whole so that NaN, which fails every comparison, is refused as
  // well.
  if (!v || !(*v >= 0.0f && *v <= 255.0f)) return std::nullopt;
  return *v / 255.0f;
}

Result parse_rgba_colon(std::string_view rest) {
  std::vector<std::string_view> pieces = split_keep_empty(rest, '/');
  float comps[4];
  // Four slash-separated pieces select the hex form, and a bad digit there is final. Any other
  // count is read as four white-space separated numbers, where alpha follows the same rule as the
  // colours, so 255 means opaque.
  if (pieces.size() == 4) {
    for (int i = 0; i < 4; ++i) {
      auto v = parse_x11_component(pieces[i]);
      if (!v) return bad();
      comps[i] = *v;
    }
  } else {
    pieces = split_ascii_white_space(rest);
    if (pieces.size() != 4) return bad();
    for (int i = 0; i < 4; ++i) {
      auto v = parse_rgba_number(pieces[i]);
      if (!v) return bad();
      comps[i] = *v;
    }
  }
  return SrgbaTuple{comps[0], comps[1], comps[2], comps[3]};
}

float rem_euclid(float x, float m) {
  float r = std::fmod(x, m);
  // fmod can return a negative remainder, and adding the modulus brings it into range.
  return r < 0 ? r + std::fabs(m) : r;
}

// "hsl:H S L" with integer degrees and percentages, the CSS HSL rule in
// single precision.
Result parse_hsl_colon(std::string_view rest) {
  std::vector<std::string_view> pieces = split_ascii_white_space(rest);
  if (pieces.size() != 3) return bad();
  std::int32_t nums[3];
  for (int i = 0; i < 3; ++i) {
    auto v = parse_i32_text(pieces[i]);
    if (!v) return bad();
    nums[i] = *v;
  }
  // The second remainder folds negative degrees: -30 stays -30 at first, then gives 330.
  const std::int64_t h = ((static_cast<std::int64_t>(nums[0]) % 360) + 360) % 360;
  const float hf = static_cast<float>(h);
  const float s = static_cast<float>(nums[1]) / 100.0f;
  const float l = static_cast<float>(nums[2]) / 100.0f;
  const float a = s * std::min(l, 1.0f - l);
  // For "hsl:0 100 50" l and a are both 0.5. channel(0) has k = 0, so t is -3, held at -1, and the
  // result is 1. channel(8) and channel(4) both get t = 1 and give 0, so the colour is red.
  auto channel = [&](float n) {
    const float k = rem_euclid(n + hf / 30.0f, 12.0f);
    const float t = std::min({k - 3.0f, 9.0f - k, 1.0f});
    return l - a * std::max(-1.0f, t);
  };
  return SrgbaTuple{channel(0.0f), channel(8.0f), channel(4.0f), 1.0f};
}

std::uint32_t clamp_trunc(float v, float max) {
  if (!(v > 0.0f)) return 0;  // NaN too
  // The bounds are tested before the cast because converting a float outside the integer's range
  // is undefined. Values inside are cut, not rounded: 127.5 becomes 127.
  if (v >= max) return static_cast<std::uint32_t>(max);
  return static_cast<std::uint32_t>(v);
}

}  // namespace

std::expected<SrgbaTuple, ParseColorError> SrgbaTuple::from_str(std::string_view text) {
  // Any non-ASCII byte rejects the text before a form is chosen.
  for (char ch : text) {
    if (static_cast<unsigned char>(ch) >= 0x80) return bad();
  }
  // Each prefix commits to its parser: a malformed "#" or "rgb:" text fails here and is not tried
  // as CSS or as a name. The prefixes are matched case-sensitively.
  if (text.starts_with('#')) return parse_hash_form(text.substr(1));
  if (text.size() >= 4 && text.starts_with("rgb:")) return parse_rgb_colon(text.substr(4));
  if (text.size() >= 5 && text.starts_with("rgba:")) return parse_rgba_colon(text.substr(5));
  if (text.size() >= 4 && text.starts_with("hsl:")) return parse_hsl_colon(text.substr(4));
  // CSS comes before the name table, so a name known to both takes its value from the CSS parser.
  if (auto css = parse_css_color(text)) {
    return SrgbaTuple{static_cast<float>((*css)[0]), static_cast<float>((*css)[1]),
                      static_cast<float>((*css)[2]), static_cast<float>((*css)[3])};
  }
  if (auto named = from_named(text)) return *named;
  return bad();
}

std::string SrgbaTuple::to_string() const {
  // Only an alpha of exactly 1 gets the short form. The long form starts with "rgba(" and not
  // "rgba:", so from_str hands it to the CSS parser.
  if (a == 1.0f) return to_rgb_string();
  return fmt::format("rgba({}% {}% {}% {}%)", format_float_plain(r * 100.0f),
                     format_float_plain(g * 100.0f), format_float_plain(b * 100.0f),
                     format_float_plain(a * 100.0f));
}

std::string SrgbaTuple::to_rgb_string() const {
  return fmt::format("#{:02x}{:02x}{:02x}", clamp_trunc(r * 255.0f, 255.0f),
                     clamp_trunc(g * 255.0f, 255.0f), clamp_trunc(b * 255.0f, 255.0f));
}

std::string SrgbaTuple::to_x11_16bit_rgb_string() const {
  // Scales by 65535 so that 1 prints as ffff; 0.5 gives 32767.5, cut to 7fff.
  return fmt::format("rgb:{:04x}/{:04x}/{:04x}", clamp_trunc(r * 65535.0f, 65535.0f),
                     clamp_trunc(g * 65535.0f, 65535.0f), clamp_trunc(b * 65535.0f, 65535.0f));
}

std::string SrgbaTuple::debug_string() const {
  return fmt::format("SrgbaTuple({}, {}, {}, {})", format_float_debug(r), format_float_debug(g),
                     format_float_debug(b), format_float_debug(a));
}

std::string format_float_plain(float value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
  // Shortest round-trip digits in scientific form, then laid out plainly.
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
  std::string_view sci(buf, static_cast<std::size_t>(res.ptr - buf));
  std::string out;
  // The sign is set aside so that only digits and the point remain; negative zero therefore prints
  // as "-0".
  if (sci.front() == '-') {
    out.push_back('-');
    sci.remove_prefix(1);
  }
  const std::size_t e_pos = sci.find('e');
  std::string digits;
  for (char ch : sci.substr(0, e_pos)) {
    if (ch != '.') digits.push_back(ch);
  }
  int exponent = 0;
  std::string_view exp_text = sci.substr(e_pos + 1);
  // std::from_chars does not accept a leading plus, while to_chars writes one for exponents of
  // zero or more.
  if (exp_text.front() == '+') exp_text.remove_prefix(1);
  std::from_chars(exp_text.data(), exp_text.data() + exp_text.size(), exponent);
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  // The decimal point goes after digit number exponent + 1.
  const int point = exponent + 1;
  // 0.05 arrives as "5e-02": the digits are "5" and point is -1, so one zero goes between "0." and
  // the 5.
  if (point <= 0) {
    out += "0.";
    out.append(static_cast<std::size_t>(-point), '0');
    out += digits;
  } else if (static_cast<std::size_t>(point) >= digits.size()) {
    // 50 arrives as "5e+01": point is 2 with one digit, so one zero is appended.
    out += digits;
    out.append(static_cast<std::size_t>(point) - digits.size(), '0');
  } else {
    // 12.5 arrives as "1.25e+01": digits "125" are split after two.
    out += digits.substr(0, static_cast<std::size_t>(point));
    out.push_back('.');
    out += digits.substr(static_cast<std::size_t>(point));
  }
  return out;
}

std::string format_float_debug(float value) {
  std::string text = format_float_plain(value);
  // The finite test keeps "inf" and "NaN" from getting a ".0".
  if (std::isfinite(value) && text.find('.') == std::string::npos) text += ".0";
  return text;
}

}  // namespace color
