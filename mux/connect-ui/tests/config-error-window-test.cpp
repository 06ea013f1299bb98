// Configuration errors collect in one window, in order, separated by an
// empty line; the next error after the user closed it opens a new one; and
// the wrapping of their text.

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "config/state/error-callback.h"
#include "mux/connect-ui/config-error-window.h"
#include "mux/connect-ui/tests/connection-window-fixture.h"

namespace mux::testing {
namespace {

// Raises configuration errors through the config layer's callback and reads the resulting window
// from the registry's panes, then checks the text wrapping on its own. The window is reached
// through process-wide functions, so one test's window and callback could carry over into the
// next. Setup therefore waits for an earlier window to end before it installs the callback, and
// teardown removes the callback before the registry goes.
class ConfigErrorWindowTest : public ConnectionWindowTest {
 protected:
  void SetUp() override {
    ConnectionWindowTest::SetUp();
    // The window of an earlier test ended with its registry.
    if (auto earlier = configuration_error_window()) {
      while (earlier->test_alive()) {
      }
    }
    // Installed only once the earlier window is no longer alive, so the first error of this test
    // finds no window to join.
    config::state::set_config_error_callback(show_configuration_error_window);
  }
  void TearDown() override {
    config::state::set_config_error_callback({});
    ConnectionWindowTest::TearDown();
  }

  std::shared_ptr<Pane> error_window_showing(const std::string& text) {
    auto pane = window_showing(text);
    if (pane) {
      EXPECT_TRUE(run_until([&] { return pane->get_title() == "tondrel-tty Configuration Error"; }));
    }
    return pane;
  }
  // Counts in-process panes of whatever title, so a second error window would show up here while
  // panes of other types do not.
  std::size_t windows() {
    std::size_t count = 0;
    for (const auto& pane : mux_->iter_panes()) {
      count += dynamic_cast<const VantileTerminalPane*>(pane.get()) ? 1 : 0;
    }
    return count;
  }
};

TEST_F(ConfigErrorWindowTest, ErrorsRaisedTogetherAppearInOneWindowInOrder) {
  config::state::show_config_error("first: unknown option `fnot_size`");
  config::state::show_config_error("second: `font_size` must be a number");
  config::state::show_config_error("third: deprecated `hide_tab_bar`");

  // The errors appear in order, so once the third is on screen the two before it are as well.
  auto pane = error_window_showing("third:");
  ASSERT_NE(pane, nullptr);
  const std::vector<std::string> expected = {"first: unknown option `fnot_size`", "",
                                             "second: `font_size` must be a number", "",
                                             "third: deprecated `hide_tab_bar`"};
  auto rows = visible_rows(*pane);
  // Three messages and two empty separators make five rows; the rest of the screen is left out of
  // the comparison.
  rows.resize(expected.size());
  EXPECT_EQ(rows, expected);
  EXPECT_EQ(windows(), 1u);
}

TEST_F(ConfigErrorWindowTest, ErrorsFromSeveralThreadsAtOnceShareOneWindow) {
  std::vector<std::thread> threads;
  for (int i = 0; i < 4; ++i) {
    threads.emplace_back(
        [i] { config::state::show_config_error("error number " + std::to_string(i)); });
  }
  for (auto& thread : threads) thread.join();
  // The threads may raise their errors in any order, so each message is looked for by itself.
  for (int i = 0; i < 4; ++i) {
    ASSERT_NE(error_window_showing("error number " + std::to_string(i)), nullptr);
  }
  EXPECT_EQ(windows(), 1u);
}

TEST_F(ConfigErrorWindowTest, AfterTheUserClosedTheWindowTheNextErrorOpensANewOne) {
  config::state::show_config_error("the first problem");
  auto first = error_window_showing("the first problem");
  ASSERT_NE(first, nullptr);
  auto location = mux_->resolve_pane_id(first->pane_id());
  ASSERT_TRUE(location.has_value());
  first.reset();
  ASSERT_NE(mux_->remove_tab(location->tab_id), nullptr);
  auto closed = configuration_error_window();
  ASSERT_TRUE(closed.has_value());
  // The next error must come after the old window has really ended, not merely after its tab was
  // removed.
  while (closed->test_alive()) {
  }

  config::state::show_config_error("the second problem");
  auto second = error_window_showing("the second problem");
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(visible_row(*second, 0), "the second problem");
  EXPECT_EQ(windows(), 1u);
}

// At 9 columns "one two" takes 7 and "three" would make 13, so it moves down. Spaces at a break
// vanish, leading ones stay, an overlong word is split, and wide characters count as two columns.
TEST(WrapTextTest, LinesBreakAtSpacesWithinTheWidth) {
  struct Case {
    std::string text;
    std::size_t columns;
    std::string wrapped;
  };
  const std::vector<Case> cases = {
      {"short", 10, "short"},
      {"one two three four", 9, "one two\nthree\nfour"},
      {"one two  three", 7, "one two\nthree"},
      {"abcdefghij", 4, "abcd\nefgh\nij"},
      {"first line\nsecond", 20, "first line\nsecond"},
      {"a\n\nb", 5, "a\n\nb"},
      {"    indented words here", 14, "    indented\nwords here"},
      {"\u65e5\u672c\u8a9e \u65e5\u672c", 6, "\u65e5\u672c\u8a9e\n\u65e5\u672c"},
      {"", 5, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(wrap_text(c.text, c.columns), c.wrapped) << c.text;
  }
}

TEST(WrapTextTest, ConfigurationErrorsKeepWithinSeventyEightColumns) {
  const std::string text =
      "runtime error: [string \"/home/user/.tondrel-tty.lua\"]:12: attempt to index a nil value "
      "(global 'corvane') while evaluating the configuration file and its imports";
  std::size_t start = 0;
  const std::string wrapped = wrap_text(text, kConfigErrorColumns);
  std::string joined;
  // After the last line, start becomes size + 1, which ends the loop.
  while (start <= wrapped.size()) {
    std::size_t end = wrapped.find('\n', start);
    if (end == std::string::npos) end = wrapped.size();
    // The text is ASCII, so bytes equal columns here.
    EXPECT_LE(end - start, kConfigErrorColumns);
    // Putting one space back per break restores the text only because it has no double spaces and
    // no word longer than a line.
    if (!joined.empty()) joined += ' ';
    joined += wrapped.substr(start, end - start);
    start = end + 1;
  }
  EXPECT_EQ(joined, text) << "only spaces became line breaks";
}

}  // namespace
}  // namespace mux::testing
