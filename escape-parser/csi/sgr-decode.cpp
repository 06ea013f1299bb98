/*
 * Reads one attribute change from the front of a CSI parameter list and tells how many items it
 * took, so that a caller can walk the list by repeated calls. Separators are items of their own:
 * 38;5;196 is five items. Plain codes are settled by a switch and a few ranges, while 38, 48 and
 * 58 need a colour, read by the shortcut for common forms first and by the table of forms after
 * it. An empty result means that the front is no change, and nothing counts as used.
 */
#include "escape-parser/csi/sgr-decode.h"

#include <array>
#include <cstdint>
#include <initializer_list>

namespace escape_parser::csi {

using Params = std::span<const CsiParam>;

namespace {

bool param_is_byte(const CsiParam& param, char c) {
  return param.is_byte(static_cast<std::uint8_t>(c));
}

// An extended colour form: the code, then separators (all ';' or all ':'),
// the type number, perhaps a colour space, and the components. Positions
// count from the code at 0.
struct ColorForm {
  std::uint8_t type;  // 2 RGB, 5 palette index, 6 RGBA
  char separator;
  std::uint8_t items;
  // Needs more than eight bits, as the longest form has a separator at position 11.
  std::uint16_t separators;  // bit i: position i holds the separator
  std::uint8_t space;        // position of the ignored colour space, or 0
  std::uint8_t components;   // 1 (index), 3 or 4
  // Positions of the components in order; entries past the component count are 0 and are not read.
  std::array<std::uint8_t, 4> at;
};

// Builds the separator mask: at({1, 3}) is binary 1010. Positions must stay below 16, or the cast
// drops their bit.
constexpr std::uint16_t at(std::initializer_list<int> positions) {
  std::uint16_t mask = 0;
  for (int p : positions) mask = static_cast<std::uint16_t>(mask | (1u << p));
  return mask;
}

// Longest first; a form is tried only when the list has enough items.
constexpr std::array<ColorForm, 9> kColorForms{{
    {6, ':', 13, at({1, 3, 5, 7, 9, 11}), 4, 4, {6, 8, 10, 12}},  // 38:6:cs:r:g:b:a
    {6, ':', 12, at({1, 3, 4, 6, 8, 10}), 0, 4, {5, 7, 9, 11}},   // 38:6::r:g:b:a
    {2, ':', 11, at({1, 3, 5, 7, 9}), 4, 3, {6, 8, 10, 0}},       // 38:2:cs:r:g:b
    {6, ':', 11, at({1, 3, 5, 7, 9}), 0, 4, {4, 6, 8, 10}},       // 38:6:r:g:b:a
    {2, ':', 10, at({1, 3, 4, 6, 8}), 0, 3, {5, 7, 9, 0}},        // 38:2::r:g:b
    {2, ';', 9, at({1, 3, 5, 7}), 0, 3, {4, 6, 8, 0}},            // 38;2;r;g;b
    {2, ':', 9, at({1, 3, 5, 7}), 0, 3, {4, 6, 8, 0}},            // 38:2:r:g:b
    {5, ';', 5, at({1, 3}), 0, 1, {4, 0, 0, 0}},                  // 38;5;n
    {5, ':', 5, at({1, 3}), 0, 1, {4, 0, 0, 0}},                  // 38:5:n
}};

// No lets the search go on to the next form; Bad ends it, as the structure fitted but a component
// did not.
enum class Match : std::uint8_t { No, Yes, Bad };

// Relies on the caller having compared p[1] and p[2] with the form. It does not look at p[0], so
// one table serves 38, 48 and 58. `out` is written only when the result is Yes.
Match match_form(Params p, const ColorForm& form, ExtendedColor& out) {
  // A longer list is fine: in 38;2;1;2;3;1 the first nine items are the colour and the rest is
  // left for the next step.
  if (p.size() < form.items) return Match::No;
  // The structure first: separators and colour space; the type was checked.
  for (std::uint8_t i = 1; i < form.items; ++i) {
    if ((form.separators >> i) & 1u) {
      if (!param_is_byte(p[i], form.separator)) return Match::No;
    }
  }
  // Position 0 is the code itself, so 0 is free to mean no colour space. The number is only
  // checked to be there; its value is dropped.
  if (form.space != 0 && !p[form.space].is_integer()) return Match::No;
  // Then the components, which must be bytes.
  std::array<std::uint8_t, 4> values{0, 0, 0, 255};
  for (std::uint8_t c = 0; c < form.components; ++c) {
    auto n = p[form.at[c]].as_integer();
    // Going on to a shorter form would misread the list. 38:2:1:20:30:300 fits the eleven-item
    // form with 300 out of range; the nine-item form would then accept 1, 20, 30 as the colour.
    if (!n || *n < 0 || *n > 255) return Match::Bad;
    values[c] = static_cast<std::uint8_t>(*n);
  }
  if (form.type == 5) {
    out = {cell::ColorSpec::palette(values[0]), form.items};
  } else {
    const auto unit = [](std::uint8_t v) { return component_fraction(v); };
    // Forms without an alpha component are opaque.
    const float alpha = form.components == 4 ? unit(values[3]) : 1.0f;
    out = {cell::ColorSpec::true_color({unit(values[0]), unit(values[1]), unit(values[2]), alpha}),
           form.items};
  }
  return Match::Yes;
}

std::optional<ExtendedColor> table_extended_color(Params p) {
  // Every form starts with a separator and the type number; only the forms
  // that share both need a closer look.
  if (p.size() < 5 || !p[1].is_p()) return std::nullopt;
  const auto separator = static_cast<char>(*p[1].as_p());
  const auto type = p[2].as_integer();
  if (!type) return std::nullopt;
  ExtendedColor out;
  for (const ColorForm& form : kColorForms) {
    // The type is compared at full width, not cut to a byte, so 258 is not taken for 2.
    if (form.separator != separator || form.type != *type) continue;
    switch (match_form(p, form, out)) {
      case Match::Yes:
        return out;
      case Match::Bad:
        return std::nullopt;
      case Match::No:
        break;
    }
  }
  return std::nullopt;
}

// For codes that take a single item. The ';' after it is not counted; next_sgr_step drops that.
SgrDecoded one(Sgr value) { return {std::move(value), 1}; }

}  // namespace

// Searches from the back, so the first hit is the last such byte. For 1;2$ it returns 3, and
// next_sgr_step refuses every step that starts at or before that index.
std::ptrdiff_t last_non_sgr_byte(Params params) {
  for (std::size_t i = params.size(); i > 0; --i) {
    const CsiParam& item = params[i - 1];
    if (item.is_p() && !param_is_byte(item, ';') && !param_is_byte(item, ':') &&
        !param_is_byte(item, '?')) {
      return static_cast<std::ptrdiff_t>(i - 1);
    }
  }
  return -1;
}

namespace {

// Inlined into each caller: a step through an SGR list is the hot path of
// coloured output and should make no further call.
[[gnu::always_inline]] inline std::optional<SgrDecoded> decode_sgr_with(Params p, bool shortcut) {
  // A bare CSI m is a reset that uses no items.
  if (p.empty()) return SgrDecoded{Sgr::Reset{}, 0};
  // An empty parameter stands for 0.
  if (param_is_byte(p[0], ';')) return one(Sgr::Reset{});
  auto code = p[0].as_integer();
  if (!code) return std::nullopt;
  const std::int64_t c = *code;
  using cell::ColorSpec;
  switch (c) {
    case 0:
      return one(Sgr::Reset{});
    case 1:
      return one(Sgr::Intensity{cell::Intensity::Bold});
    case 2:
      return one(Sgr::Intensity{cell::Intensity::Half});
    case 3:
      return one(Sgr::Italic{true});
    case 4:
      // Only ':' attaches a style: 4:3 is a curly underline, but 4;3 is a single underline and
      // then italic. The range check keeps the cast within the six styles. For 4:7 just the 4 is
      // used, which leaves :7 at the front for the next step.
      if (p.size() >= 3 && param_is_byte(p[1], ':')) {
        auto style = p[2].as_integer();
        if (style && *style >= 0 && *style < 6) {
          return SgrDecoded{Sgr::Underline{static_cast<cell::Underline>(*style)}, 3};
        }
      }
      return one(Sgr::Underline{cell::Underline::Single});
    case 5:
      return one(Sgr::Blink{cell::Blink::Slow});
    case 6:
      return one(Sgr::Blink{cell::Blink::Rapid});
    case 7:
      return one(Sgr::Inverse{true});
    case 8:
      return one(Sgr::Invisible{true});
    case 9:
      return one(Sgr::StrikeThrough{true});
    case 10:
      return one(Sgr::Font{Font::primary()});
    case 21:
      return one(Sgr::Underline{cell::Underline::Double});
    case 22:
      return one(Sgr::Intensity{cell::Intensity::Normal});
    case 23:
      return one(Sgr::Italic{false});
    case 24:
      return one(Sgr::Underline{cell::Underline::None});
    case 25:
      return one(Sgr::Blink{cell::Blink::None});
    case 27:
      return one(Sgr::Inverse{false});
    case 28:
      return one(Sgr::Invisible{false});
    case 29:
      return one(Sgr::StrikeThrough{false});
    case 39:
      return one(Sgr::Foreground{ColorSpec::default_color()});
    case 49:
      return one(Sgr::Background{ColorSpec::default_color()});
    case 53:
      return one(Sgr::Overline{true});
    case 55:
      return one(Sgr::Overline{false});
    case 59:
      return one(Sgr::UnderlineColor{ColorSpec::default_color()});
    case 73:
      return one(Sgr::VerticalAlign{cell::VerticalAlign::SuperScript});
    case 74:
      return one(Sgr::VerticalAlign{cell::VerticalAlign::SubScript});
    case 75:
      return one(Sgr::VerticalAlign{cell::VerticalAlign::BaseLine});
    case 38:
    case 48:
    case 58: {
      auto ext = shortcut ? common_extended_color(p) : std::nullopt;
      // An empty shortcut result is no refusal yet: the colon forms are found only in the table.
      if (!ext) ext = table_extended_color(p);
      if (!ext) return std::nullopt;
      if (c == 38) return SgrDecoded{Sgr::Foreground{ext->color}, ext->items};
      if (c == 48) return SgrDecoded{Sgr::Background{ext->color}, ext->items};
      return SgrDecoded{Sgr::UnderlineColor{ext->color}, ext->items};
    }
    default:
      break;
  }
  // 11 to 19 give alternate fonts 1 to 9.
  if (c >= 11 && c <= 19)
    return one(Sgr::Font{Font::alternate_font(static_cast<std::uint8_t>(c - 10))});
  if (c >= 30 && c <= 37)
    return one(Sgr::Foreground{ColorSpec::palette(static_cast<std::uint8_t>(c - 30))});
  if (c >= 40 && c <= 47)
    return one(Sgr::Background{ColorSpec::palette(static_cast<std::uint8_t>(c - 40))});
  // The bright colours follow the first eight in the palette: 90 gives 8 and 97 gives 15. The 100
  // to 107 range below maps to the same entries for the background.
  if (c >= 90 && c <= 97)
    return one(Sgr::Foreground{ColorSpec::palette(static_cast<std::uint8_t>(c - 82))});
  if (c >= 100 && c <= 107)
    return one(Sgr::Background{ColorSpec::palette(static_cast<std::uint8_t>(c - 92))});
  return std::nullopt;
}

}  // namespace

std::optional<SgrDecoded> decode_sgr(Params p) { return decode_sgr_with(p, true); }

// Must differ from decode_sgr in speed only, never in its answers.
std::optional<SgrDecoded> decode_sgr_by_table(Params p) { return decode_sgr_with(p, false); }

}  // namespace escape_parser::csi
