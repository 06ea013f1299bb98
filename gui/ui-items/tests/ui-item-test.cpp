// Which item lies under a point: edges, overlap and payload equality.

#include <gtest/gtest.h>

#include "gui/ui-items/ui-item.h"

namespace gui::ui_items {
namespace {

// The close button lies on top of the tab and comes later in the list, so (85, 10) finds it. Its
// right edge is 80 + 10 = 90, so (90, 10) is already the tab again.
TEST(UiItemAt, LastDrawnWinsAndRightAndBottomEdgesAreOutside) {
  const std::vector<UIItem> items = {
      {0, 0, 100, 20, UIItemType::tab_bar_item(TabBarItem::tab(0, true))},
      {80, 5, 10, 10, UIItemType::close_tab(0)},
  };
  struct Case {
    std::int64_t x, y;
    // Points into `items`, so the check is for the very element and not for an equal one.
    const UIItem* want;
  } cases[] = {
      {0, 0, &items[0]},     {99, 19, &items[0]}, {100, 0, nullptr}, {0, 20, nullptr},
      {85, 10, &items[1]},   {90, 10, &items[0]}, {-1, 0, nullptr},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ui_item_at(items, c.x, c.y), c.want) << c.x << "," << c.y;
  }
}

TEST(TabBarItem, EqualityComparesOnlyTheKindsPayload) {
  EXPECT_EQ(TabBarItem::tab(1, true), TabBarItem::tab(1, true));
  EXPECT_NE(TabBarItem::tab(1, true), TabBarItem::tab(1, false));
  EXPECT_NE(TabBarItem::tab(1, false), TabBarItem::tab(2, false));
  EXPECT_NE(TabBarItem::new_tab_button(), TabBarItem::none());
  EXPECT_EQ(debug_text(TabBarItem::window_button(input_types::IntegratedTitleButton::Close)),
            "WindowButton(Close)");
  EXPECT_EQ(UIItemType::close_tab(3), UIItemType::close_tab(3));
  // Both carry tab index 3, yet the kinds differ, and that alone makes them unequal.
  EXPECT_NE(UIItemType::close_tab(3), UIItemType::tab_bar_item(TabBarItem::tab(3, false)));
}

}  // namespace
}  // namespace gui::ui_items
