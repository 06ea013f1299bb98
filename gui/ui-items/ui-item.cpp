/*
 * Compares, names and finds the items drawn in the window. Both comparisons check the kind first
 * and then just the fields that kind uses, since the other fields are present but carry no
 * meaning.
 */
#include "gui/ui-items/ui-item.h"

#include <fmt/format.h>

namespace gui::ui_items {

bool operator==(const TabBarItem& a, const TabBarItem& b) {
  if (a.kind != b.kind) return false;
  switch (a.kind) {
    case TabBarItem::Kind::Tab:
      return a.tab_idx == b.tab_idx && a.active == b.active;
    case TabBarItem::Kind::WindowButton:
      return a.button == b.button;
    // The remaining kinds have no payload, so an equal kind is enough. A new kind with a payload
    // needs its own case here, or different items would compare equal.
    default:
      return true;
  }
}

std::string debug_text(const TabBarItem& item) {
  switch (item.kind) {
    case TabBarItem::Kind::None:
      return "None";
    case TabBarItem::Kind::LeftStatus:
      return "LeftStatus";
    case TabBarItem::Kind::RightStatus:
      return "RightStatus";
    case TabBarItem::Kind::Tab:
      return fmt::format("Tab({}{})", item.tab_idx, item.active ? ", active" : "");
    case TabBarItem::Kind::NewTabButton:
      return "NewTabButton";
    case TabBarItem::Kind::WindowButton:
      return fmt::format("WindowButton({})", input_types::variant_name(item.button));
  }
  // Reached just when the kind matches no case above.
  return "?";
}

bool operator==(const UIItemType& a, const UIItemType& b) {
  if (a.kind != b.kind) return false;
  switch (a.kind) {
    case UIItemType::Kind::TabBar:
      return a.tab_bar == b.tab_bar;
    case UIItemType::Kind::CloseTab:
      return a.tab_idx == b.tab_idx;
    case UIItemType::Kind::Split:
      return a.split == b.split;
    default:
      return true;
  }
}

const UIItem* ui_item_at(std::span<const UIItem> items, std::int64_t x, std::int64_t y) {
  // Goes from the back because later items are drawn over earlier ones. The result points into the
  // caller's storage and is valid no longer than that.
  for (auto it = items.rbegin(); it != items.rend(); ++it) {
    if (it->hit_test(x, y)) return &*it;
  }
  return nullptr;
}

}  // namespace gui::ui_items
