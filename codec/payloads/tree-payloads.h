#pragma once

// Pane tree and listing payloads: the terminal size, the positioned panes
// of a tab's split tree (written depth first), and the listing of every
// tab with the tab and window titles, and each window's active tab.

#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "codec/payload/wire.h"
#include "codec/payloads/cursor-payloads.h"
#include "codec/payloads/url-wire.h"
#include "mux/tab/pane-node.h"
#include "mux/tab/split-types.h"

namespace codec {

// Deeper trees are refused while decoding, so that building, printing and
// destroying a decoded tree stay within the stack.
inline constexpr std::size_t kMaxPaneTreeDepth = 1024;

struct ListPanes {
  friend bool operator==(const ListPanes&, const ListPanes&) = default;
};
struct ListPanesResponse {
  std::vector<mux::PaneNode> tabs;
  std::vector<std::string> tab_titles;
  std::map<mux::WindowId, std::string> window_titles;
  // Window id to the id of the window's active tab.
  std::map<mux::WindowId, mux::TabId> active_tabs;
};

template <>
struct RecordInfo<ListPanes> {
  static constexpr std::string_view name = "ListPanes";
  static constexpr std::tuple<> fields{};
};
template <>
struct RecordInfo<ListPanesResponse> {
  using T = ListPanesResponse;
  static constexpr std::string_view name = "ListPanesResponse";
  static constexpr auto fields = std::make_tuple(
      field("tabs", &T::tabs), field("tab_titles", &T::tab_titles),
      field("window_titles", &T::window_titles), trailing_field("active_tabs", &T::active_tabs));
};

template <>
struct RecordInfo<mux::TerminalSize> {
  using T = mux::TerminalSize;
  static constexpr std::string_view name = "TerminalSize";
  static constexpr auto fields =
      std::make_tuple(field("rows", &T::rows), field("cols", &T::cols),
                      field("pixel_width", &T::pixel_width),
                      field("pixel_height", &T::pixel_height), field("dpi", &T::dpi));
};

template <>
struct EnumInfo<mux::SplitDirection> {
  using E = mux::SplitDirection;
  static constexpr std::string_view name = "SplitDirection";
  static constexpr std::array<std::pair<E, std::string_view>, 2> variants{{
      {E::Horizontal, "Horizontal"},
      {E::Vertical, "Vertical"},
  }};
};

template <>
struct RecordInfo<mux::SplitDirectionAndSize> {
  using T = mux::SplitDirectionAndSize;
  static constexpr std::string_view name = "SplitDirectionAndSize";
  static constexpr auto fields = std::make_tuple(
      field("direction", &T::direction), field("first", &T::first), field("second", &T::second));
};

template <>
struct RecordInfo<mux::PaneEntry> {
  using T = mux::PaneEntry;
  static constexpr std::string_view name = "PaneEntry";
  static constexpr auto fields = std::make_tuple(
      field("window_id", &T::window_id), field("tab_id", &T::tab_id),
      field("pane_id", &T::pane_id), field("title", &T::title), field("size", &T::size),
      field("working_dir", &T::working_dir), field("is_active_pane", &T::is_active_pane),
      field("is_zoomed_pane", &T::is_zoomed_pane), field("workspace", &T::workspace),
      field("cursor_pos", &T::cursor_pos), field("physical_top", &T::physical_top),
      field("top_row", &T::top_row), field("left_col", &T::left_col),
      field("tty_name", &T::tty_name));
};

template <>
struct Wire<mux::PaneNode> {
  static PayloadResult<void> encode(PayloadWriter& out, const mux::PaneNode& node);
  static PayloadResult<mux::PaneNode> decode(PayloadReader& in);
  static void text(TextWriter& out, const mux::PaneNode& node);
};

}  // namespace codec
