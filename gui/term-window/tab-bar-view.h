#pragma once

// The window's tab bar part: whether it shows, the tab bar state of the
// last build, the fancy bar laid out from it with its drawing (kept until
// the state changes), the UI items of the last frame and the last pointer
// position.
// The paint pass draws from it (tab-bar-pass.cpp); mouse handling asks it
// what lies under the pointer.
//
//   if (view.set_state(TabBarState::build(inputs))) window.invalidate();
//   if (const UIItem* item = view.item_at(x, y)) ...

#include <optional>
#include <utility>
#include <vector>

#include "gui/box-model/element-replay.h"
#include "gui/box-model/element.h"
#include "gui/tab-bar/tab-bar-state.h"
#include "gui/ui-items/ui-item.h"

namespace gui::term_window {

// The fancy bar as laid out, with what follows from the layout alone.
struct FancyTabBar {
  explicit FancyTabBar(box_model::ComputedElement laid_out)
      : element(std::move(laid_out)), ui_items(element.ui_items()) {}

  box_model::ComputedElement element;
  std::vector<ui_items::UIItem> ui_items;
  // The last frame's quads of the bar, replayed while they still hold.
  box_model::ElementReplay drawing;
};

class TabBarView {
 public:
  const tab_bar::TabBarState& state() const { return state_; }
  // Keeps `state`; true when it differs from the one before, which drops
  // the fancy bar laid out from that one.
  bool set_state(tab_bar::TabBarState state);

  std::optional<FancyTabBar>& fancy() { return fancy_; }
  void drop_fancy() { fancy_.reset(); }

  // The UI items of the last frame, in drawing order.
  std::vector<ui_items::UIItem>& ui_items() { return ui_items_; }
  const std::vector<ui_items::UIItem>& ui_items() const { return ui_items_; }
  // The item under (x, y) in window pixels: the one the mouse code acts on.
  const ui_items::UIItem* item_at(std::int64_t x, std::int64_t y) const {
    return ui_items::ui_item_at(ui_items_, x, y);
  }

  // Whether the window shows the bar, by the configuration's rule for its
  // number of tabs.
  bool shown = false;
  // The pointer in window pixels; none after it left the window.
  std::optional<std::pair<std::int32_t, std::int32_t>> mouse;

 private:
  tab_bar::TabBarState state_ = tab_bar::TabBarState::default_state();
  std::optional<FancyTabBar> fancy_;
  std::vector<ui_items::UIItem> ui_items_;
};

}  // namespace gui::term_window
