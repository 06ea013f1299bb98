/*
 * Produces the format items of a tab title together with their width in cells. A hook's answer is
 * used as it is; without one the title is built from index, progress mark and text. The spinner is
 * computed from the tab id and the time since a shared epoch, so no animation state is stored per
 * tab.
 */
#include "gui/tab-bar/tab-title.h"

#include <fmt/format.h>

#include "cell/unicode-width.h"
#include "config/state/handler-errors.h"
#include "utf8/encode.h"

namespace gui::tab_bar {

namespace {

using lua_api::vantile_funcs::FormatColor;

// Scatters neighbouring tab ids so that their spinners start at unrelated patterns. Each step is
// reversible, so different ids keep different 64-bit results.
std::uint64_t mix(std::uint64_t x) {
  x ^= x >> 30;
  x *= 0xbf58476d1ce4e5b9ULL;
  x ^= x >> 27;
  x *= 0x94d049bb133111ebULL;
  x ^= x >> 31;
  return x;
}

// Colour and attribute items take no cells, so only text counts.
std::size_t items_width(const std::vector<FormatItem>& items) {
  std::size_t n = 0;
  for (const FormatItem& item : items) {
    if (item.kind == FormatItem::Kind::Text) n += cell::unicode_column_width(item.text);
  }
  return n;
}

}  // namespace

repaint::Instant animation_epoch() {
  static const repaint::Instant epoch = repaint::Clock::now();
  return epoch;
}

// Values of 95 and more, even above 100, share the last glyph.
char32_t progress_glyph(std::uint8_t p) {
  if (p < 6) return 0xF0130;
  if (p < 19) return 0xF0A9E;
  if (p < 32) return 0xF0A9F;
  if (p < 44) return 0xF0AA0;
  if (p < 57) return 0xF0AA1;
  if (p < 69) return 0xF0AA2;
  if (p < 82) return 0xF0AA3;
  if (p < 95) return 0xF0AA4;
  return 0xF0AA5;
}

char32_t spinner_glyph(mux::TabId tab_id, std::chrono::nanoseconds elapsed) {
  const auto steps = static_cast<std::uint64_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count() / 100);
  const auto h = static_cast<std::uint32_t>(mix(tab_id) + steps);
  const std::uint32_t v = h & 0xff;
  // Moves bit 3 to bit 6 and bits 4 to 6 down by one, which makes the low half of v the left dot
  // column and the high half the right. Each v gives its own glyph: tab id 0 after 800 ms has v =
  // 8, so b = 0x40 and the glyph is U+2840. The pattern repeats after 256 steps, or 25.6 seconds.
  const std::uint32_t b = (v & 0x87) | ((v << 3) & 0x40) | ((v >> 1) & 0x38);
  return 0x2800 + b;
}

TabTitleText compute_tab_title(const TabTitleRequest& request, const FormatTabTitle& hook,
                               repaint::Instant now) {
  // An error is reported and an empty answer is not, but both go on to the built-in title. A
  // hook's title is never marked as animated.
  if (hook) {
    auto formatted = hook(request);
    if (!formatted) {
      config::state::report_handler_error(
          fmt::format("format-tab-title: {}", formatted.error().to_string()));
    } else if (*formatted) {
      TabTitleText out;
      out.items = std::move(**formatted);
      out.len = items_width(out.items);
      return out;
    }
  }
  const TabInformation& tab = request.tab;
  const config::Config& config = request.config;
  if (!tab.active_pane) return {{FormatItem::text_item(" no pane ")}, 9, false};

  TabTitleText out;
  // A program's title keeps its escapes: the bar parses them, so SGR can
  // style the tab's own cells (and only those), and a line end stops it.
  std::string text = tab.tab_title.empty() ? tab.active_pane->title : tab.tab_title;
  const std::string spacing = config.use_fancy_tab_bar ? "" : " ";
  std::size_t prefix_width = 0;
  if (config.show_tab_index_in_tab_bar) {
    const std::size_t index = tab.tab_index + (config.tab_and_split_indices_are_zero_based ? 0 : 1);
    // In the retro style, the first tab with one-based indices and the title "vim" becomes " 1: "
    // and "vim ", 8 cells together.
    std::string prefix = fmt::format("{}{}: ", spacing, index);
    prefix_width = cell::unicode_column_width(prefix);
    out.items.push_back(FormatItem::text_item(std::move(prefix)));
    text += spacing;
  }
  const term::Progress& progress = tab.active_pane->progress;
  std::optional<std::pair<escape_parser::AnsiColor, char32_t>> mark;
  switch (progress.kind) {
    case term::Progress::Kind::Percentage:
      mark = {escape_parser::AnsiColor::Green, progress_glyph(progress.value)};
      break;
    case term::Progress::Kind::Error:
      mark = {escape_parser::AnsiColor::Red, progress_glyph(progress.value)};
      break;
    case term::Progress::Kind::Indeterminate:
      mark = {escape_parser::AnsiColor::Green, spinner_glyph(tab.tab_id, now - animation_epoch())};
      out.animated = true;
      break;
    case term::Progress::Kind::None:
      break;
  }
  if (mark) {
    std::string glyph;
    utf8::append(glyph, mark->second);
    glyph += ' ';
    prefix_width += cell::unicode_column_width(glyph);
    out.items.push_back(FormatItem::foreground(FormatColor::ansi_color(mark->first)));
    out.items.push_back(FormatItem::text_item(std::move(glyph)));
    // Ends the mark's colour, so the title after it is not drawn in green or red.
    out.items.push_back(FormatItem::foreground(FormatColor::default_color()));
  }
  if (!config.use_fancy_tab_bar) {
    while (prefix_width + cell::unicode_column_width(text) <= 4) text += ' ';
  }
  out.len = prefix_width + cell::unicode_column_width(text);
  out.items.push_back(FormatItem::text_item(std::move(text)));
  return out;
}

}  // namespace gui::tab_bar
