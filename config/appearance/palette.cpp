/*
 * Reads, writes, prints and merges palettes from a single field list. The three conversions hand
 * that list to the record helpers, and the merge visits the same members, choosing a prefer
 * overload by each member's type. Optional entries are replaced whole, the index map is merged by
 * key, and the tab bar is merged field by field through its own schema.
 */
#include "config/appearance/palette.h"

#include "dynamic-value/convert.h"
#include "dynamic-value/record-schema.h"

namespace config {

namespace {

// clang-format off
constexpr auto kFields = [] {
  using dynamic_value::field;
  using P = Palette;
  // A member left out of this list is neither converted nor printed, and merge_palette would
  // silently keep base's value for it, while operator== would still compare it.
  return dynamic_value::record(
      "Palette",
      field("foreground", &P::foreground),
      field("background", &P::background),
      field("cursor_fg", &P::cursor_fg),
      field("cursor_bg", &P::cursor_bg),
      field("cursor_border", &P::cursor_border),
      field("selection_fg", &P::selection_fg),
      field("selection_bg", &P::selection_bg),
      field("ansi", &P::ansi),
      field("brights", &P::brights),
      field("indexed", &P::indexed),
      field("tab_bar", &P::tab_bar),
      field("scrollbar_thumb", &P::scrollbar_thumb),
      field("split", &P::split),
      field("visual_bell", &P::visual_bell),
      field("compose_cursor", &P::compose_cursor),
      field("compose_fg", &P::compose_fg),
      field("compose_bg", &P::compose_bg),
      field("copy_mode_active_highlight_fg", &P::copy_mode_active_highlight_fg),
      field("copy_mode_active_highlight_bg", &P::copy_mode_active_highlight_bg),
      field("copy_mode_inactive_highlight_fg", &P::copy_mode_inactive_highlight_fg),
      field("copy_mode_inactive_highlight_bg", &P::copy_mode_inactive_highlight_bg),
      field("quick_select_label_fg", &P::quick_select_label_fg),
      field("quick_select_label_bg", &P::quick_select_label_bg),
      field("quick_select_match_fg", &P::quick_select_match_fg),
      field("quick_select_match_bg", &P::quick_select_match_bg),
      field("input_selector_label_fg", &P::input_selector_label_fg),
      field("input_selector_label_bg", &P::input_selector_label_bg),
      field("launcher_label_fg", &P::launcher_label_fg),
      field("launcher_label_bg", &P::launcher_label_bg));
}();
// clang-format on

static_assert(dynamic_value::detail::names_are_unique(kFields.names), "a key is named twice");

// merge_palette entry by entry: over's entry where present, else base's.
template <class T>
void prefer(std::optional<T>& out, const std::optional<T>& over) {
  if (over) out = over;
}

// Base {16: a, 17: b} with over {17: c, 18: d} gives {16: a, 17: c, 18: d}. An empty map changes
// nothing, so over cannot remove an entry of base.
void prefer(std::map<std::uint8_t, RgbaColor>& out, const std::map<std::uint8_t, RgbaColor>& over) {
  for (const auto& [index, color] : over) out.insert_or_assign(index, color);
}

// Declared ahead because the tab bar overload below calls it, and it in turn calls that overload.
template <class Schema, class R>
void prefer_fields(const Schema& schema, R& out, const R& over);

// As a non-template, this wins over the generic optional overload. Without it, an over that sets
// one tab bar entry would discard the rest of base's tab bar.
void prefer(std::optional<TabBarColors>& out, const std::optional<TabBarColors>& over) {
  if (!over) return;
  if (!out) {
    out = over;
    return;
  }
  prefer_fields(dynamic_value::schema_of<TabBarColors>(), *out, *over);
}

// The prefer overloads have to be declared above this definition; one in this unnamed namespace
// placed further down would not be found for its calls.
template <class Schema, class R>
void prefer_fields(const Schema& schema, R& out, const R& over) {
  std::apply([&](const auto&... f) { (prefer(out.*f.member, over.*f.member), ...); },
             schema.fields);
}

}  // namespace

std::expected<Palette, dynamic_value::Error> Palette::from_dynamic(
    const dynamic_value::Value& value, const dynamic_value::ConversionOptions& options) {
  return dynamic_value::read_record(kFields, value, options);
}

dynamic_value::Value Palette::to_dynamic() const {
  return dynamic_value::write_record(kFields, *this);
}

void Palette::debug(dynamic_value::DebugWriter& writer) const {
  dynamic_value::write_record_debug(kFields, *this, writer);
}

Palette merge_palette(const Palette& base, const Palette& over) {
  Palette out = base;
  prefer_fields(kFields, out, over);
  return out;
}

}  // namespace config
