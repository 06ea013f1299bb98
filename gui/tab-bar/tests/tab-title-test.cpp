// Tab titles: index, progress glyphs, the spinner's steps, padding, the
// hook's seam, and program titles kept as text.

#include <gtest/gtest.h>

#include "gui/tab-bar/tab-title.h"
#include "test-support/capture-logger.h"
#include "utf8/encode.h"

namespace gui::tab_bar {
namespace {

using namespace std::chrono_literals;

// Items of other kinds are skipped, so styling set by separate items does not show here, while
// escapes inside a text do.
std::string text_of(const TabTitleText& t) {
  std::string out;
  for (const FormatItem& item : t.items) {
    if (item.kind == FormatItem::Kind::Text) out += item.text;
  }
  return out;
}

std::string utf8_of(char32_t c) {
  std::string s;
  utf8::append(s, c);
  return s;
}

// Index 2 reads as 3 when counted from one. `tab_title` stays unset, so the pane's title is the
// one used.
TabInformation tab_with(std::string pane_title, term::Progress progress = term::Progress::none()) {
  TabInformation t;
  t.tab_id = 7;
  t.tab_index = 2;
  t.active_pane = PaneInformation{1, std::move(pane_title), progress};
  return t;
}

TabTitleText title(const TabInformation& tab, const config::Config& config, const FormatTabTitle& hook = {}) {
  return compute_tab_title({tab, {}, {}, config, false, 16}, hook, repaint::Clock::now());
}

TEST(ProgressGlyph, StepsAtTheBoundaries) {
  // 5 and 6, 18 and 19, 56 and 57, 94 and 95 lie on the two sides of a change, so a boundary moved
  // by one percent fails.
  const std::pair<std::uint8_t, char32_t> cases[] = {
      {0, 0xF0130}, {5, 0xF0130}, {6, 0xF0A9E}, {18, 0xF0A9E}, {19, 0xF0A9F}, {56, 0xF0AA1},
      {57, 0xF0AA2}, {94, 0xF0AA4}, {95, 0xF0AA5}, {100, 0xF0AA5}};
  // A `uint8_t` would print as a character, hence the `int`.
  for (const auto& [p, glyph] : cases) EXPECT_EQ(progress_glyph(p), glyph) << int(p);
}

TEST(SpinnerGlyph, StepsEvery100MsThroughTheBrailleDots) {
  // Tab 0 mixes to 0, so the step number is the pattern: v = 1 lights dot
  // 1; v = 8 moves its bit 3 to dot 7 (0x40).
  EXPECT_EQ(spinner_glyph(0, 0ms), U'\u2800');
  // The step is the elapsed time divided by 100 ms, rounded down, so 99 ms still shows step 0.
  EXPECT_EQ(spinner_glyph(0, 99ms), U'\u2800');
  EXPECT_EQ(spinner_glyph(0, 100ms), U'\u2801');
  EXPECT_EQ(spinner_glyph(0, 800ms), U'\u2840');
  // Different tabs begin at different patterns, so their spinners do not turn in step.
  EXPECT_NE(spinner_glyph(1, 0ms), spinner_glyph(2, 0ms));
}

TEST(ComputeTabTitle, DefaultTitles) {
  config::Config retro;
  retro.use_fancy_tab_bar = false;
  config::Config fancy;
  fancy.use_fancy_tab_bar = true;
  // Copied after `retro` is set up, so this one and `no_index` each differ from it in a single
  // setting.
  config::Config zero_based = retro;
  zero_based.tab_and_split_indices_are_zero_based = true;
  config::Config no_index = retro;
  no_index.show_tab_index_in_tab_bar = false;
  const std::string half = utf8_of(0xF0AA1) + " ";
  struct Case {
    const char* what;
    // A reference, so the configurations above must outlive the table.
    const config::Config& config;
    TabInformation tab;
    std::string text;
    std::size_t len;
  } cases[] = {
      {"retro", retro, tab_with("zsh"), " 3: zsh ", 8},
      {"fancy has no spacing", fancy, tab_with("zsh"), "3: zsh", 6},
      {"zero based", zero_based, tab_with("zsh"), " 2: zsh ", 8},
      {"padded to five cells", no_index, tab_with("a"), "a    ", 5},
      {"progress", retro, tab_with("vim", term::Progress::percentage(50)), " 3: " + half + "vim ", 10},
      {"a program's escapes stay for the bar to parse", retro, tab_with("\x1b[31mred"), " 3: \x1b[31mred ", 12},
  };
  for (const Case& c : cases) {
    const TabTitleText t = title(c.tab, c.config);
    EXPECT_EQ(text_of(t), c.text) << c.what;
    // Lengths are columns, not bytes: the progress glyph takes four bytes but counts 1. In the
    // escape case " 3: " gives 4, "[31m" 4, "red" 3 and the last blank 1, which makes 12; the
    // escape character itself counts 0.
    EXPECT_EQ(t.len, c.len) << c.what;
    EXPECT_FALSE(t.animated) << c.what;
  }
  TabInformation tab_titled = tab_with("zsh");
  // A title set on the tab wins over the pane's, and the index is still put before it.
  tab_titled.tab_title = "build";
  EXPECT_EQ(text_of(title(tab_titled, retro)), " 3: build ");
  TabInformation no_pane;
  // Without an active pane the index is left out too.
  EXPECT_EQ(text_of(title(no_pane, retro)), " no pane ");
  EXPECT_TRUE(title(tab_with("x", term::Progress::indeterminate()), retro).animated);
}

TEST(ComputeTabTitle, TheHookDecidesAndItsErrorFallsBackToTheBuiltInTitle) {
  config::Config config;
  config.use_fancy_tab_bar = false;
  const FormatTabTitle custom = [](const TabTitleRequest& r) -> errors::Result<std::optional<std::vector<FormatItem>>> {
    return std::vector<FormatItem>{FormatItem::text_item(r.tab.active_pane->title + "!")};
  };
  const TabTitleText t = title(tab_with("ab"), config, custom);
  EXPECT_EQ(text_of(t), "ab!");  // not padded
  // The built-in title would be filled up to five cells; the hook's text keeps its own three.
  EXPECT_EQ(t.len, 3u);

  // The logger is one shared instance, so records of earlier tests are dropped first; an old
  // message could otherwise satisfy the search below.
  test_support::CaptureLogger::instance().clear();
  const FormatTabTitle failing = [](const TabTitleRequest&) -> errors::Result<std::optional<std::vector<FormatItem>>> {
    return errors::fail("boom");
  };
  // The hook's error does not reach the caller: the title is the same as without a hook, and the
  // failure shows in the log.
  EXPECT_EQ(text_of(title(tab_with("zsh"), config, failing)), " 3: zsh ");
  bool logged = false;
  for (const auto& record : test_support::CaptureLogger::instance().records()) {
    logged = logged || record.message.find("format-tab-title: boom") != std::string::npos;
  }
  EXPECT_TRUE(logged) << "no warning about the failed hook";
}

}  // namespace
}  // namespace gui::tab_bar
