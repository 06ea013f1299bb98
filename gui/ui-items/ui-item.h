#pragma once

// The clickable regions of the last frame. Every paint pass rebuilds the
// list in drawing order (pane items, split dividers, the tab bar, the
// modal); mouse handling asks which item lies under the pointer.
//
//   const UIItem* hit = ui_item_at(items, x, y);
//   if (hit && hit->item_type.kind == UIItemType::Kind::CloseTab) ...

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "input-types/window-decoration.h"
#include "mux/tab/split-types.h"

namespace gui::ui_items {

// What one entry of the tab bar is.
struct TabBarItem {
  enum class Kind : std::uint8_t { None, LeftStatus, RightStatus, Tab, NewTabButton, WindowButton };

  Kind kind = Kind::None;
  std::size_t tab_idx = 0;  // Tab: the tab's position in the window's list
  bool active = false;      // Tab
  input_types::IntegratedTitleButton button = input_types::IntegratedTitleButton::Hide;  // WindowButton

  static TabBarItem none() { return {}; }
  static TabBarItem left_status() { return {Kind::LeftStatus}; }
  static TabBarItem right_status() { return {Kind::RightStatus}; }
  static TabBarItem tab(std::size_t idx, bool active) { return {Kind::Tab, idx, active}; }
  static TabBarItem new_tab_button() { return {Kind::NewTabButton}; }
  static TabBarItem window_button(input_types::IntegratedTitleButton b) {
    return {Kind::WindowButton, 0, false, b};
  }

  // Only the kind's own payload takes part.
  friend bool operator==(const TabBarItem& a, const TabBarItem& b);
};

// "Tab(2, active)", "WindowButton(Close)".
std::string debug_text(const TabBarItem& item);

struct UIItemType {
  enum class Kind : std::uint8_t { TabBar, CloseTab, AboveScrollThumb, ScrollThumb, BelowScrollThumb, Split };

  Kind kind = Kind::TabBar;
  TabBarItem tab_bar;         // TabBar
  std::size_t tab_idx = 0;    // CloseTab
  mux::PositionedSplit split; // Split

  static UIItemType tab_bar_item(TabBarItem item) { return {Kind::TabBar, item, 0, {}}; }
  static UIItemType close_tab(std::size_t idx) { return {Kind::CloseTab, {}, idx, {}}; }
  static UIItemType split_item(mux::PositionedSplit s) { return {Kind::Split, {}, 0, s}; }

  friend bool operator==(const UIItemType& a, const UIItemType& b);
};

// A region in window pixels, (0, 0) at the top-left corner.
struct UIItem {
  std::uint32_t x = 0;
  std::uint32_t y = 0;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  UIItemType item_type;

  bool hit_test(std::int64_t px, std::int64_t py) const {
    return px >= x && px < static_cast<std::int64_t>(x) + width && py >= y &&
           py < static_cast<std::int64_t>(y) + height;
  }
  friend bool operator==(const UIItem&, const UIItem&) = default;
};

// The item under (x, y): the last one drawn there, since later items lie
// above earlier ones (a close button above its tab).
const UIItem* ui_item_at(std::span<const UIItem> items, std::int64_t x, std::int64_t y);

}  // namespace gui::ui_items
