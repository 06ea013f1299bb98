// The tab bar in a real window under Xvfb, driven with xdotool: the
// new-tab button adds a tab, a click on a tab activates it, its close
// button closes it; a "new-tab-button-click" handler sees each button with
// its default action and can prevent it. The bar's pixels before and after each step go to the
// build's goldens/ folder (tab-bar-window-*.ppm) for a person to look at.

#include <algorithm>
#include <filesystem>

#include "gui/term-window/tests/desktop-window-fixture.h"
#include "test-support/child-process.h"

namespace gui::term_window::testing {
namespace {

using ui_items::TabBarItem;
using ui_items::UIItem;
using ui_items::UIItemType;

class TabBarDesktopTest : public DesktopWindowTest {
 protected:
  std::string config_script() const override {
    return "return { enable_tab_bar = true, use_fancy_tab_bar = true, font_size = 12.0, dpi = 96.0,\n"
           "  max_fps = 30, cursor_blink_rate = 0, automatically_reload_config = false,\n"
           "  default_prog = { 'bash', '--norc', '--noprofile' } }\n";
  }

  std::size_t tab_count() {
    auto w = mux_->get_window(mux_window_);
    return w ? (*w)->tabs().size() : 0;
  }
  std::size_t active_idx() {
    auto w = mux_->get_window(mux_window_);
    return w ? (*w)->get_active_idx() : 0;
  }

  // The item of the last frame, once one is drawn.
  std::optional<UIItem> item(const UIItemType& type) {
    std::optional<UIItem> found;
    turn_until([&] {
      for (const UIItem& i : window()->tab_bar().ui_items()) {
        if (i.item_type == type) found = i;
      }
      return found.has_value();
    }, std::chrono::seconds(30));
    return found;
  }

  void click(const UIItem& item, const std::string& button = "1") {
    const std::string x = std::to_string(item.x + item.width / 2);
    const std::string y = std::to_string(item.y + item.height / 2);
    const std::string id = std::to_string(xid());
    auto out = test_support::run_child({"xdotool", "mousemove", "--window", id, x, y, "click", button}, desktop_->env());
    ASSERT_TRUE(out.has_value()) << "xdotool did not run";
  }

  void shoot(const std::string& name) {
    // A few frames for the last change to show.
    turn_until([] { return false; }, std::chrono::milliseconds(300));
    const auto& g = window()->geometry();
    const auto dir = std::filesystem::path(TONDREL_GOLDEN_OUT_DIR);
    std::filesystem::create_directories(dir);
    grab(0, 0, static_cast<std::size_t>(g.dimensions.pixel_width), g.tab_bar_height)
        .write_ppm((dir / ("tab-bar-window-" + name + ".ppm")).string());
  }
};

TEST_F(TabBarDesktopTest, NewTabActivateAndCloseByClicks) {
  if (!test_support::run_child({"xdotool", "version"})) GTEST_SKIP() << "missing xdotool";
  open_window();
  ASSERT_TRUE(screen_shows(*pane_, kPromptText));
  ASSERT_TRUE(desktop_->wait_until_active(xid()).has_value());
  ASSERT_GT(window()->geometry().tab_bar_height, 0u);

  auto new_tab = item(UIItemType::tab_bar_item(TabBarItem::new_tab_button()));
  ASSERT_TRUE(new_tab) << "no new-tab button drawn\n" << recent_logs();
  shoot("1-one-tab");
  click(*new_tab);
  ASSERT_TRUE(turn_until([&] { return tab_count() == 2; })) << "no second tab\n" << recent_logs();
  EXPECT_EQ(active_idx(), 1u);
  auto first = item(UIItemType::tab_bar_item(TabBarItem::tab(0, false)));
  ASSERT_TRUE(first) << "the bar does not show the first tab as inactive";
  shoot("2-two-tabs");

  click(*first);
  EXPECT_TRUE(turn_until([&] { return active_idx() == 0; })) << "the first tab did not become active";
  auto close_second = item(UIItemType::close_tab(1));
  ASSERT_TRUE(close_second) << "no close button on the second tab";
  ASSERT_TRUE(item(UIItemType::tab_bar_item(TabBarItem::tab(0, true)))) << "the bar does not show tab 1 active";
  shoot("3-first-active");

  click(*close_second);
  EXPECT_TRUE(turn_until([&] { return tab_count() == 1; })) << "the second tab was not closed";
  EXPECT_TRUE(turn_until([&] {
    const auto& items = window()->tab_bar().ui_items();
    return std::none_of(items.begin(), items.end(),
                        [](const UIItem& i) { return i.item_type == UIItemType::close_tab(1); });
  })) << "the bar still shows the closed tab";
  shoot("4-closed");
}

class NewTabButtonEventTest : public TabBarDesktopTest {
 protected:
  std::string config_script() const override {
    return "local corvane = require 'corvane'\n"
           "corvane.on('new-tab-button-click', function(window, pane, button, action)\n"
           "  local what = 'nil'\n"
           "  if type(action) == 'table' then what = next(action) elseif action then what = tostring(action) end\n"
           "  window:set_right_status(button .. ' ' .. what)\n"
           "  return false\n"
           "end)\n"
           "return { enable_tab_bar = true, use_fancy_tab_bar = true, font_size = 12.0, dpi = 96.0,\n"
           "  max_fps = 30, cursor_blink_rate = 0, automatically_reload_config = false }\n";
  }
};

TEST_F(NewTabButtonEventTest, TheHandlerSeesEachButtonWithItsDefaultAndCanPreventIt) {
  if (!test_support::run_child({"xdotool", "version"})) GTEST_SKIP() << "missing xdotool";
  open_window();
  ASSERT_TRUE(screen_shows(*pane_, kPromptText));
  ASSERT_TRUE(desktop_->wait_until_active(xid()).has_value());
  auto new_tab = item(UIItemType::tab_bar_item(TabBarItem::new_tab_button()));
  ASSERT_TRUE(new_tab) << "no new-tab button drawn\n" << recent_logs();

  const std::vector<std::pair<std::string, std::string>> cases = {
      {"1", "Left SpawnTab"}, {"3", "Right ShowLauncher"}, {"2", "Middle nil"}};
  for (const auto& [button, seen] : cases) {
    click(*new_tab, button);
    // The right status leaves the tabs and the button where they are.
    EXPECT_TRUE(turn_until([&] { return window()->right_status() == seen; }))
        << "button " << button << ": right status " << window()->right_status() << "\n" << recent_logs();
  }
  // Prevented every time: no tab was added, no launcher opened over the pane.
  turn_until([] { return false; }, std::chrono::milliseconds(500));
  EXPECT_EQ(tab_count(), 1u);
  EXPECT_EQ(window()->get_active_pane_or_overlay(), pane_) << "something opened over the pane";
}

}  // namespace
}  // namespace gui::term_window::testing
