// Drawing computed elements: hover on the edges of the margin box and
// under a pane's mouse capture, colour inheritance one level up, and
// animated colours that keep or stop asking for frames.

#include <gtest/gtest.h>

#include "gui/box-model/render-element.h"
#include "gui/box-model/tests/no-glyphs.h"
#include "gui/render/memory-render-context.h"
#include "gui/layer-options/layer-options.h"

namespace gui::box_model {
namespace {

using namespace std::chrono_literals;

using testing::NoGlyphs;

// Holds the deadline and the clock that every window built by window() uses, so a test can see
// what a colour lookup asked for.
class RenderElement : public ::testing::Test {
 protected:
  // If an ASSERT fails here, GoogleTest does not run the test body, so window() is not called
  // without a state_.
  void SetUp() override {
    auto config = std::make_shared<config::Config>();
    auto fonts = font::loaded::FontConfiguration::create(layer_options::font_stack_config_from(*config, 1), 96);
    ASSERT_TRUE(fonts) << fonts.error().to_string();
    auto shared = std::make_shared<font::loaded::FontConfiguration>(std::move(*fonts));
    render::RenderMetrics metrics{.cell_size = {9, 20}};
    auto state = render_state::RenderState::create(std::make_shared<render::MemoryRenderContext>(), shared, config,
                                             metrics, 128);
    ASSERT_TRUE(state) << state.error().to_string();
    state_ = std::move(*state);
  }
  // Varies only the pointer and the capture; the window measures 100 by 100 and the metrics keep
  // their defaults.
  ElementRenderWindow window(std::optional<std::pair<std::int32_t, std::int32_t>> mouse, bool captured = false) {
    return {*state_, {100, 100, {}, {}}, glyphs_, {}, mouse, captured, next_frame_, now_, 10};
  }
  std::unique_ptr<render_state::RenderState> state_;
  NoGlyphs glyphs_;
  repaint::NextFrameDeadline next_frame_;
  // Fixed for the whole test, which allows an exact comparison with the start time that an
  // animation takes on.
  repaint::Instant now_ = repaint::Clock::now();
};

// Covers x from 10 to 40 and y from 20 to 60. The hover colours are left at their defaults, since
// is_hovered asks whether they are present and not what they are.
ComputedElement hoverable() {
  ComputedElement e;
  e.bounds = {10, 20, 30, 40};
  e.hover_colors = ElementColors{};
  return e;
}

TEST_F(RenderElement, HoverCountsOnEveryEdgeOfTheMarginBoxUnlessAPaneHoldsTheMouse) {
  const ComputedElement e = hoverable();
  // The far corner is 10 + 30 = 40 and 20 + 40 = 60 and still counts; one step beyond it on either
  // axis, or one step left of x = 10, does not.
  const std::pair<std::pair<int, int>, bool> cases[] = {
      {{10, 20}, true}, {{40, 60}, true}, {{41, 60}, false}, {{40, 61}, false}, {{9, 30}, false}};
  for (const auto& [at, want] : cases) {
    EXPECT_EQ(is_hovered(window(at), e), want) << at.first << "," << at.second;
  }
  EXPECT_FALSE(is_hovered(window(std::nullopt), e));
  // The point 20,30 lies inside the box, so the capture alone makes this false.
  EXPECT_FALSE(is_hovered(window(std::make_pair(20, 30), true), e));
  ComputedElement plain = e;
  // Same point and no capture: without hover colours an element is not hovered at all.
  plain.hover_colors.reset();
  EXPECT_FALSE(is_hovered(window(std::make_pair(20, 30)), plain));
}

TEST_F(RenderElement, InheritanceGoesUpOneLevelAndEndsTransparent) {
  auto w = window(std::nullopt);
  const LinearRgba red{1, 0, 0, 1};
  ElementColors own;  // inherited bg and text
  ElementColors parent;
  parent.bg = InheritableColor::plain(red);
  // The element's own background is inherited, so the parent's red is used.
  EXPECT_EQ(resolve_bg_color(w, own, &parent).color, red);
  EXPECT_EQ(resolve_bg_color(w, own, nullptr).color, (LinearRgba{0, 0, 0, 0}));
  // This parent inherits as well. The lookup does not go on to a grandparent, so the text ends up
  // transparent, just as the background did with no parent.
  ElementColors inherited_parent;
  EXPECT_EQ(resolve_text_color(w, own, &inherited_parent).color, (LinearRgba{0, 0, 0, 0}));
}

// Checks both ends of an animation's life: one that repeats gives both colours and a deadline, one
// that is over gives a single colour and no deadline.
TEST_F(RenderElement, AnimatedColoursAskForFramesUntilAOneShotEnds) {
  const LinearRgba a{1, 0, 0, 1}, b{0, 0, 1, 1};
  auto ease = std::make_shared<color_ease::ColorEase>();
  ease->in_duration = 0.5f;
  ease->out_duration = 0.5f;
  ElementColors colors;
  colors.bg = InheritableColor::animated(a, b, ease, false);
  auto w = window(std::nullopt);
  // Idle and repeating: it restarts now and is due again soon.
  const ResolvedColor running = resolve_bg_color(w, colors, nullptr);
  EXPECT_EQ(running.color, a);
  EXPECT_EQ(running.alt_color, b);
  ASSERT_TRUE(next_frame_.get()) << "a running animation asks for its next frame";
  // The lookup writes the start time into the shared ease, so later frames continue the same
  // cycle.
  EXPECT_EQ(ease->start, now_);

  // Clears the running animation's request; otherwise the last check would find it and fail.
  next_frame_.take();
  auto one_shot = std::make_shared<color_ease::ColorEase>();
  one_shot->in_duration = 0.1f;
  one_shot->out_duration = 0.1f;
  // Both fades together last 0.2, so a start ten seconds back puts the one-shot well past its end.
  one_shot->start = now_ - 10s;  // long over
  colors.bg = InheritableColor::animated(a, b, one_shot, true);
  const ResolvedColor over = resolve_bg_color(w, colors, nullptr);
  EXPECT_EQ(over.color, a);
  // Both colours are the first one and the mix is 0, so the blend is that colour in any case.
  EXPECT_EQ(over.alt_color, a);
  EXPECT_EQ(over.mix_value, 0);
  EXPECT_FALSE(next_frame_.get());
}

}  // namespace
}  // namespace gui::box_model
