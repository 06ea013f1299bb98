// The tab bar line and its entries: columns of each item, the width limit,
// hover, the right status, window buttons and the animation deadline.

#include <gtest/gtest.h>

#include "gui/tab-bar/tab-bar-state.h"

namespace gui::tab_bar {
namespace {

using ui_items::TabBarItem;

// Holds the inputs of a build, so a test can change the tabs or the configuration and build again
// to compare the two states.
struct Bar {
  config::Config config;
  std::vector<TabInformation> tabs;
  std::optional<config::TabBarColors> colors;
  FormatTabTitle hook;

  // Ids count from 1 and indices from 0, so tab 0 reads " 1: zsh " and takes 8 columns. An
  // `active` of `n` or more leaves no tab active.
  explicit Bar(std::size_t n, std::size_t active = 0) {
    config.use_fancy_tab_bar = false;
    for (std::size_t i = 0; i < n; ++i) {
      TabInformation t;
      t.tab_id = i + 1;
      t.tab_index = i;
      t.is_active = i == active;
      t.active_pane = PaneInformation{i + 1, "zsh", term::Progress::none()};
      tabs.push_back(t);
    }
  }
  TabBarState build(std::size_t width, std::optional<std::size_t> mouse_x = {}, std::string_view left = "",
                    std::string_view right = "") const {
    // The values go to the request's fields by position, so their order must follow its
    // declaration. The clock is read anew for each build.
    return TabBarState::build({width, mouse_x, tabs, {}, colors, config, left, right, hook, repaint::Clock::now()});
  }
};

struct Placed {
  TabBarItem item;
  std::size_t x, width;
  friend bool operator==(const Placed&, const Placed&) = default;
};
// GoogleTest prints a failed comparison through this: the item, then @8+8 for eight columns
// starting at column 8.
std::ostream& operator<<(std::ostream& os, const Placed& p) {
  return os << debug_text(p.item) << "@" << p.x << "+" << p.width;
}

// Leaves the titles out, so a comparison checks the items, their order and their columns alone.
std::vector<Placed> placed(const TabBarState& s) {
  std::vector<Placed> out;
  for (const TabBarEntry& e : s.items) out.push_back({e.item, e.x, e.width});
  return out;
}

std::string text(const surface::Line& line) { return line.columns_as_str(0, line.len()); }

TEST(TabBarState, ThreeTabsTheNewTabButtonAndTheRightStatusFillTheWidth) {
  const TabBarState s = Bar(3).build(40, std::nullopt, "", "st");
  // Three titles of 8 end at column 24 and the button's 3 at 27, which leaves 40 - 27 = 13 for the
  // status, its text at the right end.
  EXPECT_EQ(placed(s), (std::vector<Placed>{{TabBarItem::tab(0, true), 0, 8},
                                            {TabBarItem::tab(1, false), 8, 8},
                                            {TabBarItem::tab(2, false), 16, 8},
                                            {TabBarItem::new_tab_button(), 24, 3},
                                            {TabBarItem::right_status(), 27, 13}}));
  EXPECT_EQ(text(s.line), " 1: zsh  2: zsh  3: zsh  +            st");
  EXPECT_EQ(s.line.len(), 40u);
  EXPECT_FALSE(s.next_update);
}

TEST(TabBarState, TooManyTabsAreCutToAnEqualShareButKeepTheirWholeTitle) {
  // 80 - (29 separators + 3 for the button) = 48 columns for 30 titles.
  const TabBarState s = Bar(30).build(80);
  // 30 tabs, the button and the right status, which has an entry even when its text is empty. 48
  // columns for 30 titles round down to 1 each.
  ASSERT_EQ(s.items.size(), 32u);
  for (std::size_t i = 0; i < 30; ++i) {
    EXPECT_EQ(s.items[i].width, 1u) << i;
    EXPECT_EQ(s.items[i].x, i) << i;
  }
  // The entry's title is uncut although its tab shows a single column.
  EXPECT_EQ(text(s.items[12].title), " 13: zsh ");
  EXPECT_EQ(s.items[30].x, 30u);
}

TEST(TabBarState, TheTabUnderThePointerHoversButNeverTheActiveOne) {
  Bar bar(3);
  // Column 9 lies in the second tab, which covers 8 to 15; hovering shows as italic.
  const TabBarState over_second = bar.build(40, 9);
  EXPECT_TRUE(over_second.line.get_cell(9)->attrs().italic());
  EXPECT_FALSE(over_second.line.get_cell(1)->attrs().italic());
  const TabBarState over_active = bar.build(40, 1);
  // The whole states are compared, so a pointer over the active tab must leave no trace in the
  // line or the entries.
  EXPECT_EQ(over_active, bar.build(40));
  EXPECT_NE(over_second, bar.build(40));
}

TEST(TabBarState, AProgramsTitleStylesOnlyItsOwnTabAndStopsAtALineEnd) {
  Bar bar(2);
  bar.tabs[0].active_pane->title = "\x1b[1mab\nhidden";
  const TabBarState s = bar.build(40);
  EXPECT_EQ(text(s.line).substr(0, 6), " 1: ab");
  // " 1: " fills columns 0 to 3, so the program's title starts at column 4.
  EXPECT_TRUE(s.line.get_cell(4)->attrs().intensity() == cell::Intensity::Bold);
  // One past the second tab's leading blank is its index digit, which would be bold if the first
  // title's style ran on.
  EXPECT_FALSE(s.line.get_cell(s.items[1].x + 1)->attrs().intensity() == cell::Intensity::Bold);
  EXPECT_EQ(text(s.line).find("hidden"), std::string::npos);
}

TEST(TabBarState, ALongRightStatusLosesItsLeftEnd) {
  const TabBarState s = Bar(1).build(16, std::nullopt, "L", "0123456789");
  // L, " 1: zsh ", " + ", then 4 columns for the status.
  EXPECT_EQ(placed(s).back(), (Placed{TabBarItem::right_status(), 12, 4}));
  // Four columns remain for ten characters, so the last four stay; the entry's title below keeps
  // all ten.
  EXPECT_EQ(text(s.line), "L 1: zsh  + 6789");
  EXPECT_EQ(text(s.items.back().title), "0123456789");
}

TEST(TabBarState, WithoutTabsTheButtonFollowsTheLeftStatus) {
  Bar bar(2);
  bar.config.show_tabs_in_tab_bar = false;
  const TabBarState s = bar.build(10, std::nullopt, "ab");
  // Hidden tabs have no entries: the button starts right after the 2 columns of "ab", and the
  // right status takes 10 - 5 = 5.
  EXPECT_EQ(placed(s), (std::vector<Placed>{{TabBarItem::left_status(), 0, 2},
                                            {TabBarItem::new_tab_button(), 2, 3},
                                            {TabBarItem::right_status(), 5, 5}}));
}

TEST(TabBarState, IntegratedButtons) {
  Bar bar(1);
  bar.config.window_decorations = input_types::WindowDecorationFlags::INTEGRATED_BUTTONS;
  const TabBarState right = bar.build(30);
  // Three buttons of three columns each end the bar; the status before
  // them ends at column 21.
  EXPECT_EQ(placed(right).back(),
            (Placed{TabBarItem::window_button(input_types::IntegratedTitleButton::Close), 27, 3}));
  // The tab's 8 columns and the button's 3 are skipped. Ten blanks of status and the first window
  // button's own leading blank come before the dot.
  EXPECT_EQ(text(right.line).substr(11), "           .  -  X ");

  bar.config.integrated_title_button_style = input_types::IntegratedTitleButtonStyle::MacOsNative;
  const TabBarState mac = bar.build(30);
  // The tab is the first entry yet starts at column 10, so no entry covers the columns before it.
  EXPECT_EQ(placed(mac).front(), (Placed{TabBarItem::tab(0, true), 10, 8}));
}

TEST(TabBarState, OnlyAnIndeterminateProgressAsksForTheNextStep) {
  Bar bar(2);
  EXPECT_FALSE(bar.build(40).next_update);
  // The second tab is not the active one; its spinner still has to wake the bar.
  bar.tabs[1].active_pane->progress = term::Progress::indeterminate();
  const auto before = repaint::Clock::now();
  const TabBarState s = bar.build(40);
  ASSERT_TRUE(s.next_update);
  EXPECT_GT(*s.next_update, before);
  // The spinner steps every 100 ms, so the next step is at most that far away; the extra
  // millisecond allows for the time between `before` and the build's own clock reading.
  EXPECT_LE(*s.next_update, before + std::chrono::milliseconds(101));
}

TEST(TabBarState, TheDefaultStateIsOneBlankCell) {
  const TabBarState s = TabBarState::default_state();
  EXPECT_EQ(s.line.len(), 1u);
  EXPECT_EQ(placed(s), (std::vector<Placed>{{TabBarItem::none(), 1, 1}}));
}

}  // namespace
}  // namespace gui::tab_bar
