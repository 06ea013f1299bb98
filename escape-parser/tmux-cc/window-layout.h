#pragma once

// Parsing a tmux window layout ("80x24,0,0{40x24,0,0,1,39x24,41,0,2}") into
// the geometry lists the tmux domain builds its panes from.

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "escape-parser/tmux-cc/error-support.h"

namespace escape_parser::tmux_cc {

struct PaneLayout {
  std::uint64_t pane_id = 0;
  std::uint64_t pane_width = 0;
  std::uint64_t pane_height = 0;
  std::uint64_t pane_left = 0;
  std::uint64_t pane_top = 0;

  std::string debug_text() const;
  friend bool operator==(const PaneLayout&, const PaneLayout&) = default;
};

// A split written with square brackets (children one above the other).
struct SplitVertical {
  std::vector<PaneLayout> cells;
  friend bool operator==(const SplitVertical&, const SplitVertical&) = default;
};
// A split written with braces (children side by side).
struct SplitHorizontal {
  std::vector<PaneLayout> cells;
  friend bool operator==(const SplitHorizontal&, const SplitHorizontal&) = default;
};
// A window of one pane.
struct SinglePane {
  PaneLayout cell;
  friend bool operator==(const SinglePane&, const SinglePane&) = default;
};

struct LayoutEntry : std::variant<SplitVertical, SplitHorizontal, SinglePane> {
  using variant::variant;

  std::string debug_text() const;
  friend bool operator==(const LayoutEntry&, const LayoutEntry&) = default;
};

// `layout` comes without its leading checksum and comma. Each split becomes
// one entry whose list starts with the split's own geometry (carrying the id
// of the pane its last child ends with) followed by all children but the
// last; entries are ordered by their closing bracket, last first. Text after
// the layout is ignored.
ParseResult<std::vector<LayoutEntry>> parse_window_layout(std::string_view layout);

}  // namespace escape_parser::tmux_cc
