// Quick select: the composed expression, labels over what `printf` printed,
// one label per distinct text, and what typing a label copies or pastes.

#include <gtest/gtest.h>

#include "gui/overlay-host/tests/overlay-fixture.h"
#include "gui/quick-select/quick-select-pane.h"
#include "gui/quick-select/quick-select-patterns.h"

namespace gui::quick_select {
namespace {

using overlay_host::testing::RecordingHost;
using overlay_host::testing::SearchablePane;

// Checks the composed expression on its own, then the overlay over a pane fed with fixed text and
// a host that records what it is asked to do. In the overlay tests `open` builds both panes and
// delivers the search results, `label_of` finds the label of a given text, and `type` sends its
// keys. The recorded clipboard, pastes, actions and closing are then compared with what the label
// should have caused.
TEST(QuickSelectPatternTest, ComposesOneExpression) {
  std::string builtin;
  for (auto p : builtin_quick_select_patterns()) builtin += (builtin.empty() ? "" : "|") + std::string(p);
  struct Case {
    const char* name;
    std::vector<std::string> args, configured;
    bool disable_builtin;
    std::string want;
  };
  const Case cases[] = {
      {"arguments replace everything", {"a+", "b+"}, {"c+"}, false, "(?m)(a+|b+)"},
      {"configured before the built-in ones", {}, {"c+"}, false, "(?m)(c+|" + builtin + ")"},
      {"built-in ones alone", {}, {}, false, "(?m)(" + builtin + ")"},
      {"configured alone", {}, {"c+"}, true, "(?m)(c+)"},
      {"nothing matches only empty text", {}, {}, true, "(?m)()"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(compose_quick_select_pattern(c.args, c.configured, c.disable_builtin), c.want) << c.name;
  }
  EXPECT_EQ(builtin_quick_select_patterns().size(), 14u);
}

class QuickSelectTest : public ::testing::Test {
 protected:
  // The text is fed before the overlay is created, since creation starts the search. `run_posted`
  // delivers the results; without it there would be no labels to type.
  void open(const std::string& text, config::QuickSelectArguments args = {}) {
    pane_ = SearchablePane::create(10, 60);
    pane_->feed(text);
    overlay_ = QuickSelectPane::create(pane_, std::nullopt, host_, std::move(args), config_);
    host_->run_posted();
  }
  // The label of the match whose text is `text`.
  std::string label_of(const std::string& text) {
    const QuickSelectMode m = overlay_->mode_state();
    for (const auto& [label, index] : m.by_label) {
      const auto& r = m.results[index];
      // One row is read back below, so matches that span rows are passed over. A text without a
      // label gives an empty string, which callers test for.
      if (r.start_y != r.end_y) continue;
      auto [first, lines] = pane_->get_lines({r.start_y, r.start_y + 1});
      if (lines.front().columns_as_str(r.start_x, r.end_x) == text) return label;
    }
    return {};
  }
  // Sends the keys without modifiers, capitals included, so a paste is recognised by the character
  // and not by Shift.
  void type(const std::string& keys) {
    for (char c : keys) {
      ASSERT_TRUE(overlay_->key_down(input_types::KeyCode::Char(static_cast<char32_t>(c)),
                                     input_types::Modifiers::NONE));
    }
    host_->run_posted();
  }

  config::Config config_;
  std::shared_ptr<RecordingHost> host_ = std::make_shared<RecordingHost>();
  std::shared_ptr<SearchablePane> pane_;
  std::shared_ptr<QuickSelectPane> overlay_;
};

// A reloaded configuration given to the overlay reaches the pane it covers.
TEST_F(QuickSelectTest, TheConfigurationGoesToTheCoveredPane) {
  open("nothing to match\r\n");
  const term::SharedTerminalConfiguration reloaded = std::make_shared<term::TerminalConfiguration>();
  overlay_->set_config(reloaded);
  // Both panes have to report the same object, which shows that the overlay keeps no configuration
  // of its own.
  EXPECT_EQ(pane_->get_config(), reloaded);
  EXPECT_EQ(overlay_->get_config(), reloaded);
}

TEST_F(QuickSelectTest, TypingALabelCopiesTheExactText) {
  const std::string printed =
      "see https://example.com/a?b=1 now\r\ncommit 3f2a9c1d4e5b07\r\nfile /usr/local/bin/tool\r\n";
  const char* wanted[] = {"https://example.com/a?b=1", "3f2a9c1d4e5b07", "/usr/local/bin/tool"};
  for (const char* text : wanted) {
    // Each text needs a fresh overlay, because a finished label closes the one it was typed into.
    open(printed);
    const std::string label = label_of(text);
    ASSERT_FALSE(label.empty()) << "no label on " << text;
    type(label);
    EXPECT_EQ(host_->clipboard, std::optional<std::string>(text));
    EXPECT_EQ(host_->clipboard_destination,
              std::optional(config::ClipboardCopyDestination::ClipboardAndPrimarySelection));
    EXPECT_TRUE(pane_->pasted.empty());
    EXPECT_EQ(host_->closed, static_cast<const mux::Pane*>(overlay_.get()));
    // A new recorder, so that the next round cannot pass on the clipboard left by this one. `open`
    // hands it to the next overlay.
    host_ = std::make_shared<RecordingHost>();
  }
}

TEST_F(QuickSelectTest, TheSameTextHasOneLabelForTheBottomMostOccurrence) {
  open("a 12345 b\r\nc 12345 d\r\ne 12345 f\r\n");
  const QuickSelectMode m = overlay_->mode_state();
  // All three occurrences stay in the results, but they share one `match_id` and so one label.
  // Labelling starts from the bottom, which makes "a" point to the match on row 2.
  ASSERT_EQ(m.results.size(), 3u);
  ASSERT_EQ(m.by_label.size(), 1u);
  EXPECT_EQ(m.by_label.begin()->first, "a");
  EXPECT_EQ(m.results[m.by_label.begin()->second].start_y, 2);
  // Every occurrence shows the label.
  const auto lines = overlay_->line_state().results_by_row;
  EXPECT_EQ(lines.size(), 3u);
}

// The only match is in the scrollback: quick select scrolls the pane to
// it, and the bar and its cursor go with the view instead of staying on
// the live screen's bottom row, out of sight.
TEST_F(QuickSelectTest, TheBarFollowsTheViewToAMatchInTheScrollback) {
  // The match is on row 0, and 31 line ends on a 10-row screen push it into the scrollback, with
  // the live screen starting at row 22.
  std::string printed = "commit 3f2a9c1d4e5b07\r\n";
  for (int i = 0; i < 30; ++i) printed += "plain\r\n";
  open(printed);
  ASSERT_FALSE(host_->viewports.empty()) << "the pane was not scrolled to the match";
  const std::optional<mux::StableRowIndex> top = host_->viewports.back();
  ASSERT_TRUE(top.has_value());
  // The recorder does not move any view, so the test itself passes the requested top on to the
  // overlay.
  ASSERT_LT(*top, pane_->get_dimensions().physical_top);
  // As the window tells its overlay once the pane's viewport moved.
  overlay_->viewport_changed(top);

  const std::size_t rows = pane_->get_dimensions().viewport_rows;
  const auto [first, lines] = overlay_->get_lines({*top, *top + static_cast<mux::StableRowIndex>(rows)});
  ASSERT_EQ(lines.size(), rows);
  const std::string bar(lines.back().as_str().view());
  EXPECT_TRUE(bar.starts_with("Select: ")) << bar;
  // With the match's row 0 at the top, the bar and its cursor belong on row 0 + 10 - 1 = 9.
  EXPECT_EQ(overlay_->get_cursor_position().y, *top + static_cast<mux::StableRowIndex>(rows) - 1);

  // The same viewport again marks nothing more to repaint.
  const mux::RangeSet dirty = overlay_->line_state().dirty_rows;
  overlay_->viewport_changed(top);
  EXPECT_EQ(overlay_->line_state().dirty_rows, dirty);
}

TEST_F(QuickSelectTest, UpperCaseAlsoPastesAndAnActionReplacesTheCopy) {
  open("value 0xdeadbeef\r\n");
  // The single match is labelled "a"; its capital finds the same label, pastes the text and still
  // copies it.
  type("A");
  ASSERT_EQ(pane_->pasted.size(), 1u);
  EXPECT_EQ(pane_->pasted[0], "0xdeadbeef");
  EXPECT_EQ(host_->clipboard, std::optional<std::string>("0xdeadbeef"));

  config::QuickSelectArguments args;
  args.action = config::KeyAssignment(config::KeyAssignment::Kind::Nop);
  // With this flag and an action, a capital label pastes and does nothing else, while the small
  // letter further down performs the action.
  args.skip_action_on_paste = true;
  host_ = std::make_shared<RecordingHost>();
  open("value 0xdeadbeef\r\n", args);
  type("A");
  EXPECT_EQ(pane_->pasted.size(), 1u);
  EXPECT_FALSE(host_->clipboard.has_value()) << "an action means no copy";
  EXPECT_TRUE(host_->performed.empty()) << "the action is skipped on paste";

  host_ = std::make_shared<RecordingHost>();
  open("value 0xdeadbeef\r\n", args);
  type("a");
  ASSERT_EQ(host_->performed.size(), 1u);
  EXPECT_EQ(host_->performed[0].kind(), config::KeyAssignment::Kind::Nop);
}

TEST_F(QuickSelectTest, AnUnknownPrefixStaysInThePromptUntilErased) {
  open("value 0xdeadbeef\r\n");
  // One match means the sole label is "a", so "z" selects nothing and the overlay stays open.
  type("z");
  EXPECT_EQ(overlay_->line_state().typed, "z");
  EXPECT_EQ(host_->closed, nullptr);
  ASSERT_TRUE(overlay_->key_down(input_types::KeyCode::Char(input_types::KeyCode::kBackspace),
                                 input_types::Modifiers::NONE));
  EXPECT_EQ(overlay_->line_state().typed, "");
  // Row 9 is the bottom row of the 10-row screen, where the bar is drawn.
  const auto bar = overlay_->get_lines({9, 10}).second.front().as_str();
  EXPECT_TRUE(std::string(bar.view()).starts_with(
      "Select:   (type highlighted prefix to copy, uppercase pastes, ESC to cancel)"))
      << bar.view();
}

TEST_F(QuickSelectTest, MatchesBeyondTheAlphabetStayUnlabelled) {
  config::QuickSelectArguments args;
  // One letter yields one label for three distinct texts.
  args.alphabet = "a";
  open("1111 2222 3333\r\n", args);
  const QuickSelectMode m = overlay_->mode_state();
  EXPECT_EQ(m.results.size(), 3u);
  EXPECT_EQ(m.by_label.size(), 1u);
  // The bottom-most, right-most match gets the only label.
  ASSERT_EQ(m.by_label.size(), 1u);
  // The texts start at columns 0, 5 and 10, and labelling begins with the last.
  EXPECT_EQ(m.results[m.by_label.begin()->second].start_x, 10u);
  EXPECT_EQ(overlay_->line_state().results_by_row.at(0).size(), 1u) << "only the labelled match is highlighted";
}

TEST_F(QuickSelectTest, EscapeCloses) {
  open("value 0xdeadbeef\r\n");
  // 27 is the Escape character; it closes the overlay without choosing, so the clipboard stays
  // unset.
  ASSERT_TRUE(overlay_->key_down(input_types::KeyCode::Char(27), input_types::Modifiers::NONE));
  EXPECT_EQ(host_->closed, static_cast<const mux::Pane*>(overlay_.get()));
  EXPECT_FALSE(host_->clipboard.has_value());
}

}  // namespace
}  // namespace gui::quick_select
