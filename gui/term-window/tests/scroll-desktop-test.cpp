// Scrolling a pane's view by assignments in a real window: ScrollToPrompt
// counts prompts from the one at the top of the view (or the next one
// below it), so +1 skips to the second prompt; ScrollByLine and
// ScrollByPage with amounts beyond any scrollback saturate and land on
// the oldest row or back on the live screen.

#include <limits>

#include "gui/term-window/tests/desktop-window-fixture.h"

namespace gui::term_window::testing {
namespace {

using config::KeyAssignment;
using Kind = config::KeyAssignment::Kind;

class ScrollDesktopTest : public DesktopWindowTest {
 protected:
  std::optional<mux::StableRowIndex> viewport() { return window()->views().get_viewport(pane_->pane_id()); }
  void perform(const KeyAssignment& assignment) {
    auto done = window()->perform_key_assignment(pane_, assignment);
    ASSERT_TRUE(done.has_value()) << done.error().to_string();
  }
  std::vector<mux::StableRowIndex> prompt_rows() {
    std::vector<mux::StableRowIndex> rows;
    if (auto zones = pane_->get_semantic_zones()) {
      for (const auto& zone : *zones) {
        if (zone.semantic_type == cell::SemanticType::Prompt) rows.push_back(zone.start_y);
      }
    }
    return rows;
  }
};

TEST_F(ScrollDesktopTest, ScrollToPromptCountsFromThePromptAtTheTopOfTheView) {
  open_window();
  ASSERT_TRUE(screen_shows(*pane_, kPromptText));
  // Five marked prompts, each followed by 30 lines of output.
  ASSERT_TRUE(pane_->write_input("for i in 1 2 3 4 5; do printf '\\033]133;A\\007P%s\\033]133;C\\007\\n' $i; "
                                 "seq 1 30; done; echo END\r")
                  .has_value());
  ASSERT_TRUE(screen_shows(*pane_, "\nEND\n")) << screen_text(*pane_);
  std::vector<mux::StableRowIndex> prompts;
  ASSERT_TRUE(turn_until([&] { return (prompts = prompt_rows()).size() == 5; })) << prompts.size();

  perform(Kind::ScrollToTop);
  ASSERT_TRUE(viewport());
  ASSERT_LT(*viewport(), prompts[0]);
  perform(KeyAssignment(Kind::ScrollToPrompt, std::int64_t{1}));
  EXPECT_EQ(viewport(), std::optional(prompts[1])) << "+1 from above the first prompt";
  perform(KeyAssignment(Kind::ScrollToPrompt, std::int64_t{2}));
  EXPECT_EQ(viewport(), std::optional(prompts[3])) << "+2 from the second prompt";
  perform(KeyAssignment(Kind::ScrollToPrompt, std::int64_t{-1}));
  EXPECT_EQ(viewport(), std::optional(prompts[2])) << "-1 from the fourth prompt";
  perform(KeyAssignment(Kind::ScrollToPrompt, std::int64_t{-10}));
  EXPECT_EQ(viewport(), std::optional(prompts[0])) << "far above the first prompt stops at it";
}

TEST_F(ScrollDesktopTest, HugeScrollAmountsSaturateAtTheEnds) {
  open_window();
  ASSERT_TRUE(screen_shows(*pane_, kPromptText));
  ASSERT_TRUE(pane_->write_input("seq 1 200\r").has_value());
  ASSERT_TRUE(screen_shows(*pane_, "\n200\n")) << screen_text(*pane_);
  const auto top = pane_->get_dimensions().scrollback_top;
  constexpr auto kMax = std::numeric_limits<std::int64_t>::max();
  constexpr auto kMin = std::numeric_limits<std::int64_t>::min();

  perform(KeyAssignment(Kind::ScrollByLine, std::int64_t{-5}));
  ASSERT_TRUE(viewport());
  perform(KeyAssignment(Kind::ScrollByLine, kMax));
  EXPECT_EQ(viewport(), std::nullopt) << "the largest amount returns to the live screen";
  perform(KeyAssignment(Kind::ScrollByLine, kMin));
  EXPECT_EQ(viewport(), std::optional(top));
  perform(KeyAssignment(Kind::ScrollByPage, *dynamic_value::NotNan::make(1e300)));
  EXPECT_EQ(viewport(), std::nullopt) << "a page count beyond the integer range";
  perform(KeyAssignment(Kind::ScrollByPage, *dynamic_value::NotNan::make(-1e300)));
  EXPECT_EQ(viewport(), std::optional(top));
}

}  // namespace
}  // namespace gui::term_window::testing
