#include "term/sgr/direct-sgr.h"

#include <array>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "escape-parser/csi/sgr-decode.h"
#include "term/sgr/pen-sgr.h"

namespace term::direct_sgr {
namespace {

using cell::CellAttributes;
using cell::ColorAttribute;
using escape_parser::CsiParam;
using escape_parser::csi::Sgr;
using Params = std::span<const CsiParam>;

// What a number at the front of a step does to the pen.
struct Op {
  enum class Kind : std::uint8_t {
    General,             // left to the general route
    Bits,                // the bits of `mask` in the attribute word become `bits`
    Foreground,          // `color`, which fits inline
    Background,
    ExtendedForeground,  // the forms read_common_color_form reads
    ExtendedBackground,
    Reset,
  };
  Kind kind = Kind::General;
  std::uint32_t mask = 0;
  std::uint32_t bits = 0;
  ColorAttribute color;
};

// Numbers from here on go the general route.
constexpr std::size_t kNumbers = 128;

struct Table {
  std::array<Op, kNumbers> ops;
  bool empty_resets = false;
};

// Pens that differ in every attribute bit and in how their colours are held:
// an op that changes each of them as the general route does is taken as the
// meaning of its number.
std::vector<CellAttributes> probe_pens() {
  std::vector<CellAttributes> pens;
  pens.push_back(CellAttributes::from_parts(0, cell::SmallColor::palette(1),
                                            cell::SmallColor::palette(2), nullptr));
  pens.push_back(CellAttributes::from_parts(0x1ffff, cell::SmallColor::palette(3),
                                            cell::SmallColor::default_color(), nullptr));
  CellAttributes fat = CellAttributes::from_parts(0x0a5a5, {}, {}, nullptr);
  fat.set_foreground(ColorAttribute::true_color_with_default_fallback({0.5f, 0.25f, 0.125f, 1.0f}));
  fat.set_background(ColorAttribute::true_color_with_default_fallback({0.0f, 1.0f, 0.75f, 1.0f}));
  fat.set_underline_color(ColorAttribute::palette(5));
  fat.set_hyperlink(std::make_shared<const cell::Hyperlink>(cell::Hyperlink::new_implicit("x:")));
  pens.push_back(std::move(fat));
  return pens;
}

// Whether `op` (applied by `run`) changes every probe pen as `value` does.
template <class Run>
bool same_on_probes(const Sgr& value, Run&& run) {
  for (const CellAttributes& probe : probe_pens()) {
    CellAttributes general = probe;
    apply_sgr_to_pen(general, value);
    CellAttributes direct = probe;
    run(direct);
    if (!(general == direct)) return false;
  }
  return true;
}

// The one value that `items` decode to, using them all; nothing otherwise.
std::optional<Sgr> sole_value(std::initializer_list<CsiParam> items) {
  const Params list(items.begin(), items.size());
  auto decoded = escape_parser::csi::decode_sgr(list);
  if (!decoded || decoded->advance != list.size()) return std::nullopt;
  return decoded->value;
}

// The colour of a common form as the pen takes it.
[[gnu::always_inline]] inline ColorAttribute color_of(
    const escape_parser::csi::CommonColorForm& form) {
  using escape_parser::csi::component_fraction;
  if (form.type == 5) {
    return ColorAttribute::palette(static_cast<cell::PaletteIndex>(form.values[0]));
  }
  return ColorAttribute::true_color_with_default_fallback(
      {component_fraction(form.values[0]), component_fraction(form.values[1]),
       component_fraction(form.values[2]), 1.0f});
}

[[gnu::always_inline]] inline void set_color(CellAttributes& pen, bool foreground,
                                             const ColorAttribute& color) {
  if (foreground) {
    pen.set_foreground(color);
  } else {
    pen.set_background(color);
  }
}

// The extended colour form at `n` sets the foreground (or the background)
// to what read_common_color_form reads, for both of its forms.
bool extended_sets(std::int64_t n, bool foreground) {
  const CsiParam semi = CsiParam::P(';');
  const std::initializer_list<CsiParam> forms[] = {
      {CsiParam::Integer(n), semi, CsiParam::Integer(5), semi, CsiParam::Integer(7)},
      {CsiParam::Integer(n), semi, CsiParam::Integer(2), semi, CsiParam::Integer(10), semi,
       CsiParam::Integer(20), semi, CsiParam::Integer(30)},
  };
  for (const auto& form : forms) {
    const auto value = sole_value(form);
    escape_parser::csi::CommonColorForm read;
    const Params list(form.begin(), form.size());
    if (!value || !escape_parser::csi::read_common_color_form(list, read) ||
        read.items != list.size()) {
      return false;
    }
    const ColorAttribute color = color_of(read);
    const bool same =
        same_on_probes(*value, [&](CellAttributes& pen) { set_color(pen, foreground, color); });
    if (!same) return false;
  }
  return true;
}

Op learn_number(std::int64_t n) {
  if (extended_sets(n, true)) return {Op::Kind::ExtendedForeground, 0, 0, {}};
  if (extended_sets(n, false)) return {Op::Kind::ExtendedBackground, 0, 0, {}};
  const auto value = sole_value({CsiParam::Integer(n)});
  if (!value) return {};
  if (same_on_probes(*value, [](CellAttributes& pen) { reset_pen(pen); })) {
    return {Op::Kind::Reset, 0, 0, {}};
  }
  const cell::ColorSpec* spec = nullptr;
  if (const auto* fg = value->get<Sgr::Foreground>()) spec = &fg->value;
  if (const auto* bg = value->get<Sgr::Background>()) spec = &bg->value;
  if (spec && spec->kind != cell::ColorSpec::Kind::TrueColor) {
    const ColorAttribute color = ColorAttribute::from(*spec);
    if (same_on_probes(*value, [&](CellAttributes& pen) { pen.set_foreground(color); })) {
      return {Op::Kind::Foreground, 0, 0, color};
    }
    if (same_on_probes(*value, [&](CellAttributes& pen) { pen.set_background(color); })) {
      return {Op::Kind::Background, 0, 0, color};
    }
  }
  // A change of bits alone: from a pen with none set and one with all set,
  // the bits it sets and the bits it touches.
  const std::vector<CellAttributes> probes = probe_pens();
  CellAttributes none = probes[0];
  CellAttributes all = probes[1];
  apply_sgr_to_pen(none, *value);
  apply_sgr_to_pen(all, *value);
  const std::uint32_t bits = none.attribute_bits();
  const std::uint32_t mask = (~all.attribute_bits() | bits) & 0x1ffffu;
  if (same_on_probes(*value, [&](CellAttributes& pen) { pen.set_attribute_bits(mask, bits); })) {
    return {Op::Kind::Bits, mask, bits, {}};
  }
  return {};
}

// Out of line, so that the hot caller keeps a small frame.
[[gnu::noinline, gnu::cold]] Table learn() {
  Table table;
  for (std::size_t n = 0; n < kNumbers; ++n) {
    table.ops[n] = learn_number(static_cast<std::int64_t>(n));
  }
  const auto empty = escape_parser::csi::decode_sgr({});
  table.empty_resets = empty && empty->advance == 0 &&
                       same_on_probes(empty->value, [](CellAttributes& pen) { reset_pen(pen); });
  return table;
}

// One value at `p`, before `end`: applied, and where the next one begins
// (past the ';' after it) returned; nullptr when the value is left to the
// general route. Inline, so that a caller that knows the length of the list
// gets the checks that length leaves.
[[gnu::always_inline]] inline const CsiParam* step(const Table& table, const CsiParam* p,
                                                   const CsiParam* end, CellAttributes& pen) {
  // An empty value (';' first) and large numbers are rare: general route.
  if (!p->is_integer()) return nullptr;
  const auto number = static_cast<std::uint64_t>(*p->as_integer());
  if (number >= kNumbers) return nullptr;
  const Op& op = table.ops[number];
  std::size_t used = 1;
  switch (op.kind) {
    case Op::Kind::General:
      return nullptr;
    case Op::Kind::Bits:
      pen.set_attribute_bits(op.mask, op.bits);
      break;
    case Op::Kind::Foreground:
    case Op::Kind::Background:
      set_color(pen, op.kind == Op::Kind::Foreground, op.color);
      break;
    case Op::Kind::Reset:
      reset_pen(pen);
      break;
    case Op::Kind::ExtendedForeground:
    case Op::Kind::ExtendedBackground: {
      escape_parser::csi::CommonColorForm form;
      if (!escape_parser::csi::read_common_color_form(Params(p, end), form)) return nullptr;
      const bool foreground = op.kind == Op::Kind::ExtendedForeground;
      // A palette index, by far the most common, is set with its kind
      // known, which keeps the setter inline.
      if (form.type == 5) {
        const auto index = static_cast<cell::PaletteIndex>(form.values[0]);
        set_color(pen, foreground, ColorAttribute::palette(index));
      } else {
        set_color(pen, foreground, color_of(form));
      }
      used = form.items;
      break;
    }
  }
  // As the general route steps: past the items and the ';' after them.
  p += used;
  if (p != end && p->is_byte(';')) ++p;
  return p;
}

// The steps from `p` on; where the general route is to go on, or nullptr.
[[gnu::flatten, gnu::noinline]] const CsiParam* apply_steps(const Table& table,
                                                             const CsiParam* p,
                                                             const CsiParam* const end,
                                                             CellAttributes& pen) {
  do {
    const CsiParam* next = step(table, p, end, pen);
    if (!next) return p;
    p = next;
  } while (p != end);
  return nullptr;
}

// A list of `n` items that is one value taken whole (one number, 38;5;n or
// 38;2;r;g;b), else the steps.
template <std::size_t n>
[[gnu::always_inline]] inline const CsiParam* apply_sized(const Table& table, const CsiParam* p,
                                                          CellAttributes& pen) {
  const CsiParam* next = step(table, p, p + n, pen);
  if (next == p + n) return nullptr;
  if (!next) return p;
  return apply_steps(table, next, p + n, pen);
}

}  // namespace

// Flattened: the pen's small setters are worth inlining here, once.
[[gnu::flatten]] const CsiParam* apply(Params params, CellAttributes& pen) {
  static const Table table = learn();
  const CsiParam* p = params.data();
  // Most lists are one value: their length alone picks the checks to make.
  switch (params.size()) {
    case 0:
      if (!table.empty_resets) return p;
      reset_pen(pen);
      return nullptr;
    case 1:
      return apply_sized<1>(table, p, pen);
    case 5:
      return apply_sized<5>(table, p, pen);
    case 9:
      return apply_sized<9>(table, p, pen);
    default:
      return apply_steps(table, p, p + params.size(), pen);
  }
}

}  // namespace term::direct_sgr
