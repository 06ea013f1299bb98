#pragma once

// The SGR rule of CSI decoding: one attribute change from the front of a
// parameter list, and how many items it used.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "escape-parser/csi/sgr.h"
#include "escape-parser/vt/csi-param.h"

namespace escape_parser::csi {

struct SgrDecoded {
  Sgr value;
  std::size_t advance = 0;  // items used; 0 for the empty list
};

struct ExtendedColor {
  cell::ColorSpec color;
  std::size_t items;
};

// A colour component byte as a fraction, as decoded colours hold it.
constexpr float component_fraction(int byte) { return static_cast<float>(byte) / 255.0f; }

// The two colour forms programs write most, 38;5;n and 38;2;r;g;b (or with
// any other code first), as read from the front of a list: the type (5 or
// 2), the items used and the index or the components. No initialisers:
// read_common_color_form fills it in on the path of every coloured sequence.
struct CommonColorForm {
  int type;
  std::size_t items;
  int values[3];
};

namespace detail {

// The number of an item when it is 0 to 255, else -1.
[[gnu::always_inline]] inline int byte_value(const CsiParam& item) {
  if (!item.is_integer()) return -1;
  const std::int64_t n = *item.as_integer();
  return n >= 0 && n <= 255 ? static_cast<int>(n) : -1;
}

}  // namespace detail

// Reads one of those forms without the table of forms. False when the list
// is not plainly one of them; the table then decides, so that a range error
// still reads as no SGR change.
[[gnu::always_inline]] inline bool read_common_color_form(std::span<const CsiParam> p,
                                                         CommonColorForm& out) {
  if (p.size() < 5 || !p[1].is_byte(';') || !p[2].is_integer() || !p[3].is_byte(';')) return false;
  const std::int64_t type = *p[2].as_integer();
  if (type == 5) {
    out.values[0] = detail::byte_value(p[4]);
    out.type = 5;
    out.items = 5;
    return out.values[0] >= 0;
  }
  if (type == 2 && p.size() >= 9 && p[5].is_byte(';') && p[7].is_byte(';')) {
    out.values[0] = detail::byte_value(p[4]);
    out.values[1] = detail::byte_value(p[6]);
    out.values[2] = detail::byte_value(p[8]);
    out.type = 2;
    out.items = 9;
    return (out.values[0] | out.values[1] | out.values[2]) >= 0;
  }
  return false;
}

// The same as a decoded colour.
inline std::optional<ExtendedColor> common_extended_color(std::span<const CsiParam> p) {
  CommonColorForm form;
  if (!read_common_color_form(p, form)) return std::nullopt;
  if (form.type == 5) {
    return ExtendedColor{cell::ColorSpec::palette(static_cast<std::uint8_t>(form.values[0])), 5};
  }
  return ExtendedColor{cell::ColorSpec::true_color({component_fraction(form.values[0]),
                                                    component_fraction(form.values[1]),
                                                    component_fraction(form.values[2]), 1.0f}),
                       9};
}

// Nothing when the front of the list is no SGR change. The caller checks that
// the list holds no byte items other than ';', ':' and '?'.
std::optional<SgrDecoded> decode_sgr(std::span<const CsiParam> params);

// The same without the shortcut for the common colour forms; tests hold the
// two to the same answers.
std::optional<SgrDecoded> decode_sgr_by_table(std::span<const CsiParam> params);

// The index of the last byte item other than ';', ':' and '?', or -1.
std::ptrdiff_t last_non_sgr_byte(std::span<const CsiParam> params);

// Whether a sequence with final byte 'm' and these parameters sets
// attributes, rather than being a mouse report, a key modifier setting or
// its query.
inline bool is_sgr_sequence(std::span<const CsiParam> params) {
  return params.empty() || !(params.front().is_byte('<') || params.front().is_byte('>') ||
                             params.front().is_byte('?'));
}

struct SgrStep {
  Sgr value;
  std::span<const CsiParam> rest;  // after the value and the ';' that ends it
};

// One step through the SGR sequence `whole`: the value at the front of
// `rest`, a tail of `whole`. Nothing when that is no SGR change, or when a
// byte other than ';', ':' and '?' comes later in the sequence.
// `last_foreign` keeps last_non_sgr_byte(whole) between steps; pass -2 on
// the first step. Inline, as it runs once per value of coloured output.
inline std::optional<SgrStep> next_sgr_step(std::span<const CsiParam> whole,
                                            std::span<const CsiParam> rest,
                                            std::ptrdiff_t& last_foreign) {
  if (last_foreign == -2) last_foreign = last_non_sgr_byte(whole);
  if (last_foreign >= rest.data() - whole.data()) return std::nullopt;
  auto decoded = decode_sgr(rest);
  if (!decoded) return std::nullopt;
  std::span<const CsiParam> after = rest.subspan(decoded->advance);
  if (!after.empty() && after.front().is_byte(';')) after = after.subspan(1);
  return SgrStep{decoded->value, after};
}

}  // namespace escape_parser::csi
