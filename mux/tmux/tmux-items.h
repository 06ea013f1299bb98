#pragma once

// Reading the one-line-per-object replies of the tmux domain's list-windows
// and list-panes commands into records. Pure: text in, records out; any bad
// line fails the whole reply.
//
//   auto windows = parse_window_items(reply.output, std::nullopt);
//   auto panes = parse_pane_items(reply.output);   // items and their pane ids

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "errors/error.h"
#include "escape-parser/tmux-cc/window-layout.h"

namespace mux {

using TmuxLayout = std::vector<escape_parser::tmux_cc::LayoutEntry>;

// One line of "list-windows -F '#{session_id} #{window_id} #{window_width}
// #{window_height} #{window_active} #{window_name} #{window_layout}
// #{history_limit}'".
struct WindowItem {
  std::uint64_t session_id = 0;
  std::uint64_t window_id = 0;
  std::uint64_t window_width = 0;
  std::uint64_t window_height = 0;
  bool window_active = false;
  std::string window_name;
  TmuxLayout layout;
  std::string layout_csum;
  std::int64_t history_limit = 0;

  std::string debug_text() const;
  friend bool operator==(const WindowItem&, const WindowItem&) = default;
};

// One line of "list-panes -F '#{session_id} #{window_id} #{pane_id}
// #{pane_index} #{cursor_x} #{cursor_y} #{pane_width} #{pane_height}
// #{pane_left} #{pane_top} #{pane_active}'".
struct PaneItem {
  std::uint64_t session_id = 0;
  std::uint64_t window_id = 0;
  std::uint64_t pane_id = 0;
  std::uint64_t _pane_index = 0;
  std::uint64_t cursor_x = 0;
  std::uint64_t cursor_y = 0;
  std::uint64_t pane_width = 0;
  std::uint64_t pane_height = 0;
  std::uint64_t pane_left = 0;
  std::uint64_t pane_top = 0;
  bool pane_active = false;

  std::string debug_text() const;
  friend bool operator==(const PaneItem&, const PaneItem&) = default;
};

struct PaneItems {
  std::vector<PaneItem> items;
  std::unordered_set<std::uint64_t> pane_ids;
};

// "$3", "@2", "%7": the number after a one-byte prefix of any kind.
errors::Result<std::uint64_t> parse_prefixed_id(std::string_view text);

// The windows of a list-windows reply, in line order; with `only_window`,
// the lines of other windows are read but left out. A window name may hold
// spaces: the fields after it are taken from the end of the line.
errors::Result<std::vector<WindowItem>> parse_window_items(std::string_view text,
                                                           std::optional<std::uint64_t> only_window);

errors::Result<PaneItems> parse_pane_items(std::string_view text);

}  // namespace mux
