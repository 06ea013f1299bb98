#pragma once

// The common cells straight into and out of memory: a text shorter than
// 128 bytes and attributes without a hyperlink or image placements. Lines
// are thousands of such cells, so their codecs write and parse them without
// a call per field; anything else (and any byte that is not what such a
// cell would hold) goes through the field-by-field codecs, which also give
// the errors. Both forms produce the same bytes and the same values.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "cell/cell-attributes.h"
#include "codec/payload/leb128.h"

namespace codec::plain_cells {

// The most bytes that plain attributes take: the attribute word, two small
// colours, the record's tag, its link tag and image count, three colours.
inline constexpr std::size_t kMaxAttributeBytes = 5 + 2 + 2 + 1 + 1 + 1 + 3 * 18;

inline bool is_plain(const cell::CellAttributes& attrs) {
  const cell::FatAttributes* fat = attrs.fat();
  return fat == nullptr || (!fat->hyperlink && fat->image.empty());
}

namespace detail {

using Kind = cell::ColorAttribute::Kind;

inline std::uint8_t* put_small(std::uint8_t* at, cell::SmallColor c) {
  if (!c.is_palette()) {
    *at++ = 0;
    return at;
  }
  *at++ = 1;
  *at++ = c.index;
  return at;
}

inline std::uint8_t* put_color(std::uint8_t* at, const cell::ColorAttribute& c) {
  *at++ = static_cast<std::uint8_t>(c.kind);
  if (c.is_true_color()) {
    // Four little-endian floats side by side, as in memory.
    static_assert(sizeof(c.color) == 16 && std::endian::native == std::endian::little);
    std::memcpy(at, &c.color, 16);
    at += 16;
  }
  if (c.kind == Kind::TrueColorWithPaletteFallback || c.kind == Kind::PaletteIndex) *at++ = c.index;
  return at;
}

// A bounds-checked cursor that gives up, rather than report, on anything
// unusual: the field codecs then read the same bytes again.
struct Cursor {
  const std::uint8_t* at;
  const std::uint8_t* end;
  bool ok = true;

  std::uint8_t byte() {
    if (at == end) {
      ok = false;
      return 0;
    }
    return *at++;
  }
  // An unsigned LEB128 number below 2^32 in at most five bytes.
  std::uint32_t u32() {
    std::uint64_t value = 0;
    for (unsigned shift = 0; shift < 35; shift += 7) {
      const std::uint8_t b = byte();
      value |= std::uint64_t{b & 0x7Fu} << shift;
      if ((b & 0x80) == 0) {
        if (value > 0xFFFFFFFFu) ok = false;
        return static_cast<std::uint32_t>(value);
      }
    }
    ok = false;
    return 0;
  }
  float f32() {
    if (end - at < 4) {
      ok = false;
      at = end;
      return 0;
    }
    const std::uint32_t bits = std::uint32_t{at[0]} | std::uint32_t{at[1]} << 8 |
                               std::uint32_t{at[2]} << 16 | std::uint32_t{at[3]} << 24;
    at += 4;
    return std::bit_cast<float>(bits);
  }
  cell::SmallColor small() {
    switch (byte()) {
      case 0:
        return cell::SmallColor::default_color();
      case 1:
        return cell::SmallColor::palette(byte());
      default:
        ok = false;
        return {};
    }
  }
  cell::ColorAttribute color() {
    const std::uint8_t kind = byte();
    if (kind > 3) {
      ok = false;
      return {};
    }
    cell::ColorAttribute c;
    c.kind = static_cast<Kind>(kind);
    if (c.is_true_color()) c.color = {f32(), f32(), f32(), f32()};
    if (c.kind == Kind::TrueColorWithPaletteFallback || c.kind == Kind::PaletteIndex) c.index = byte();
    return c;
  }
};

}  // namespace detail

// Writes plain `attrs` at `at`; returns the end of what it wrote.
inline std::uint8_t* put_attributes(std::uint8_t* at, const cell::CellAttributes& attrs) {
  at += write_uleb128(attrs.attribute_bits(), at);
  at = detail::put_small(at, attrs.small_foreground());
  at = detail::put_small(at, attrs.small_background());
  const cell::FatAttributes* fat = attrs.fat();
  if (fat == nullptr) {
    *at++ = 0;
    return at;
  }
  *at++ = 1;
  *at++ = 0;  // no hyperlink
  *at++ = 0;  // no image placements
  at = detail::put_color(at, fat->underline_color);
  at = detail::put_color(at, fat->foreground);
  return detail::put_color(at, fat->background);
}

// Parses attributes from `at` up to `end`; nullptr, with `out` untouched,
// when they are not plain attributes in the shortest forms.
inline const std::uint8_t* parse_attributes(const std::uint8_t* at, const std::uint8_t* end,
                                     cell::CellAttributes& out) {
  detail::Cursor in{at, end};
  const std::uint32_t bits = in.u32();
  const cell::SmallColor foreground = in.small();
  const cell::SmallColor background = in.small();
  const std::uint8_t has_fat = in.byte();
  if (!in.ok || has_fat > 1) return nullptr;
  std::unique_ptr<cell::FatAttributes> fat;
  if (has_fat == 1) {
    // A link or placements take the field codecs.
    if (in.byte() != 0 || in.byte() != 0) return nullptr;
    const cell::ColorAttribute underline = in.color();
    const cell::ColorAttribute fg = in.color();
    const cell::ColorAttribute bg = in.color();
    if (!in.ok) return nullptr;
    if (!underline.is_default() || !fg.is_default() || !bg.is_default()) {
      fat = std::make_unique<cell::FatAttributes>();
      fat->underline_color = underline;
      fat->foreground = fg;
      fat->background = bg;
    }
  }
  out = cell::CellAttributes::from_parts(bits, foreground, background, std::move(fat));
  return in.at;
}


}  // namespace codec::plain_cells
