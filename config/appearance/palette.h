#pragma once

// The colour table of the terminal and of the user interface: the options
// `colors` and `resolved_palette`, each entry of `color_schemes`, and the
// `colors` table of a colour-scheme file. Every entry is optional; where one
// is absent the terminal keeps its own default colour or the user interface
// uses its own.

#include <array>
#include <cstdint>
#include <expected>
#include <map>
#include <optional>

#include "config/appearance/color-spec.h"
#include "config/appearance/rgba-color.h"
#include "config/appearance/tab-bar-colors.h"
#include "dynamic-value/debug-text.h"
#include "dynamic-value/error.h"
#include "dynamic-value/value.h"

namespace config {

struct Palette {
  std::optional<RgbaColor> foreground;
  std::optional<RgbaColor> background;
  std::optional<RgbaColor> cursor_fg;
  std::optional<RgbaColor> cursor_bg;
  std::optional<RgbaColor> cursor_border;
  std::optional<RgbaColor> selection_fg;
  std::optional<RgbaColor> selection_bg;
  std::optional<std::array<RgbaColor, 8>> ansi;     // palette entries 0 to 7
  std::optional<std::array<RgbaColor, 8>> brights;  // palette entries 8 to 15
  // By palette index; the terminal palette takes 16 to 255 from it.
  std::map<std::uint8_t, RgbaColor> indexed;
  std::optional<TabBarColors> tab_bar;
  std::optional<RgbaColor> scrollbar_thumb;
  std::optional<RgbaColor> split;
  std::optional<RgbaColor> visual_bell;
  std::optional<RgbaColor> compose_cursor;
  std::optional<RgbaColor> compose_fg;
  std::optional<RgbaColor> compose_bg;
  std::optional<ColorSpec> copy_mode_active_highlight_fg;
  std::optional<ColorSpec> copy_mode_active_highlight_bg;
  std::optional<ColorSpec> copy_mode_inactive_highlight_fg;
  std::optional<ColorSpec> copy_mode_inactive_highlight_bg;
  std::optional<ColorSpec> quick_select_label_fg;
  std::optional<ColorSpec> quick_select_label_bg;
  std::optional<ColorSpec> quick_select_match_fg;
  std::optional<ColorSpec> quick_select_match_bg;
  std::optional<ColorSpec> input_selector_label_fg;
  std::optional<ColorSpec> input_selector_label_bg;
  std::optional<ColorSpec> launcher_label_fg;
  std::optional<ColorSpec> launcher_label_bg;

  // A record of 29 keys; `indexed` keys are palette indices (U64 or I64
  // from 0 to 255).
  static std::expected<Palette, dynamic_value::Error> from_dynamic(
      const dynamic_value::Value& value, const dynamic_value::ConversionOptions& options);
  // Every key; absent entries as Null, `indexed` keyed by U64.
  dynamic_value::Value to_dynamic() const;
  void debug(dynamic_value::DebugWriter& writer) const;

  friend bool operator==(const Palette&, const Palette&) = default;
};

// `over` laid over `base`: each entry is over's where present, else base's.
// Lists are taken whole; `indexed` is base's map with over's entries
// inserted; in `tab_bar` each of the eight entries is chosen the same way.
Palette merge_palette(const Palette& base, const Palette& over);

// The palette of a terminal's full colour table: anything with 256
// `colors` and the nine named colours foreground, background, cursor_fg,
// cursor_bg, cursor_border, selection_fg, selection_bg, scrollbar_thumb and
// split (the terminal's palette type lives above this library). The tab
// bar, bell, compose and ColorSpec entries stay absent.
template <class TerminalPalette>
Palette palette_from_color_palette(const TerminalPalette& p) {
  const auto rgba = [](const color::SrgbaTuple& c) { return RgbaColor{c}; };
  Palette out;
  out.foreground = rgba(p.foreground);
  out.background = rgba(p.background);
  out.cursor_fg = rgba(p.cursor_fg);
  out.cursor_bg = rgba(p.cursor_bg);
  out.cursor_border = rgba(p.cursor_border);
  out.selection_fg = rgba(p.selection_fg);
  out.selection_bg = rgba(p.selection_bg);
  out.scrollbar_thumb = rgba(p.scrollbar_thumb);
  out.split = rgba(p.split);
  std::array<RgbaColor, 8> ansi;
  std::array<RgbaColor, 8> brights;
  for (std::size_t i = 0; i < 8; ++i) {
    ansi[i] = rgba(p.colors[i]);
    brights[i] = rgba(p.colors[i + 8]);
  }
  out.ansi = ansi;
  out.brights = brights;
  for (std::size_t i = 16; i < 256; ++i) {
    out.indexed.emplace(static_cast<std::uint8_t>(i), rgba(p.colors[i]));
  }
  return out;
}

}  // namespace config
