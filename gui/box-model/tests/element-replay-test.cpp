// Replaying a drawn element tree: an unchanged drawing is replayed quad for
// quad, whatever it was drawn from draws it anew, and a drawing in which an
// animation ran is never replayed and keeps asking for frames.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "gui/box-model/element-replay.h"
#include "gui/box-model/tests/no-glyphs.h"
#include "gui/render/memory-render-context.h"
#include "gui/layer-options/layer-options.h"

namespace gui::box_model {
namespace {

using namespace std::chrono_literals;
using Drawn = ElementReplay::Drawn;
using testing::NoGlyphs;

// box() draws at this index and vertices() reads the layer of the same index, so both must use
// this constant or the tests would look at a layer that the tree was not drawn to.
constexpr std::int8_t kZ = 10;

// Keeps each input of a drawing as a member that outlives the frame, so a test can change one of
// them between two calls of draw() and learn from the result whether replay_ drew anew.
class ElementReplayTest : public ::testing::Test {
 protected:
  // A failed ASSERT here leaves SetUp, and GoogleTest then skips the test body, so draw() does not
  // run with an empty state_.
  void SetUp() override {
    auto fonts = font::loaded::FontConfiguration::create(
        layer_options::font_stack_config_from(*config_, 1), 96);
    ASSERT_TRUE(fonts) << fonts.error().to_string();
    // Kept as a member and not only handed to the render state, because the atlas step below
    // passes the same fonts in again.
    fonts_ = std::make_shared<font::loaded::FontConfiguration>(std::move(*fonts));
    auto state = render_state::RenderState::create(std::make_shared<render::MemoryRenderContext>(),
                                             fonts_, config_, metrics_, 128);
    ASSERT_TRUE(state) << state.error().to_string();
    state_ = std::move(*state);
  }

  // One frame: the layers reset and the tree drawn through the replay.
  Drawn draw(const ComputedElement& tree) {
    // Must come before the drawing: the vertex counts and the byte comparison below hold only if a
    // layer contains the quads of a single frame.
    state_->layers().reset_quads();
    // Built anew for each frame from the members, which is how a changed mouse_, width_, metrics_
    // or now_ reaches the next drawing.
    ElementRenderWindow window{*state_,   {width_, 100, {}, {}}, glyphs_, metrics_, mouse_,
                               captured_, next_frame_,           now_,    10};
    auto drawn = replay_.render(window, tree);
    EXPECT_TRUE(drawn) << drawn.error().to_string();
    // ASSERT macros need a void function, so a failed rendering is noted by the EXPECT above and
    // Recorded stands in as the result.
    return drawn.value_or(Drawn::Recorded);
  }

  // Collects what was written to the layer at kZ, sub-layer by sub-layer, so a comparison of two
  // results covers the order of the quads too. The result is a copy, since the next draw() resets
  // the layers.
  std::vector<render::Vertex> vertices() {
    auto layer = state_->layer_for_zindex(kZ);
    EXPECT_TRUE(layer);
    std::vector<render::Vertex> all;
    for (std::size_t sub = 0; sub < render::kSubLayerCount; ++sub) {
      const auto written = (*layer)->sub_layer(sub).written();
      all.insert(all.end(), written.begin(), written.end());
    }
    return all;
  }

  std::shared_ptr<config::Config> config_ = std::make_shared<config::Config>();
  std::shared_ptr<font::loaded::FontConfiguration> fonts_;
  std::unique_ptr<render_state::RenderState> state_;
  NoGlyphs glyphs_;
  ElementReplay replay_;
  float width_ = 100;
  render::RenderMetrics metrics_{.cell_size = {9, 20}};
  // Empty means that the pointer is outside the window.
  std::optional<std::pair<std::int32_t, std::int32_t>> mouse_;
  bool captured_ = false;
  // draw() does not clear this, so a deadline stays from one frame to the next until a test calls
  // take().
  repaint::NextFrameDeadline next_frame_;
  // Stands still between frames unless a test advances it, so the passing of real time cannot
  // change a drawing.
  repaint::Instant now_ = repaint::Clock::now();
};

// Makes a 20 by 20 element at the top edge, with plain background and no hover colours.
ComputedElement box(float x, LinearRgba bg) {
  ComputedElement e;
  e.kind = ElementContent::Kind::Children;
  e.zindex = kZ;
  // All four rectangles are the same, so there is no margin, border or padding to reckon with:
  // box(40, ...) covers x from 40 to 60 and y from 0 to 20, for drawing and for hover alike.
  e.bounds = e.border_rect = e.padding = e.content_rect = {x, 0, 20, 20};
  e.colors.bg = InheritableColor::plain(bg);
  return e;
}

// A bar of two boxes with hover colours: the left one red, the right one green, both blue when
// hovered.
ComputedElement two_boxes() {
  // The bar has no hover colours, so the pointer matters to the two children alone. They cover x 0
  // to 20 and x 40 to 60, which leaves a gap between them where nothing is hovered.
  ComputedElement bar = box(0, {0.1f, 0.1f, 0.1f, 1});
  for (const auto& [x, bg] :
       {std::pair{0.0f, LinearRgba{1, 0, 0, 1}}, std::pair{40.0f, LinearRgba{0, 1, 0, 1}}}) {
    ComputedElement child = box(x, bg);
    // The assignment fills the optional, which makes the child hoverable and lets the next line
    // replace just the background.
    child.hover_colors = child.colors;
    child.hover_colors->bg = InheritableColor::plain({0, 0, 1, 1});
    bar.children.push_back(child);
  }
  return bar;
}

TEST_F(ElementReplayTest, AnUnchangedTreeIsReplayedQuadForQuad) {
  const ComputedElement tree = two_boxes();
  // Inside the left box, so the recorded drawing includes a hover colour.
  mouse_ = std::make_pair(10, 10);
  ASSERT_EQ(draw(tree), Drawn::Recorded);
  const std::vector<render::Vertex> first = vertices();
  ASSERT_EQ(first.size(), 3u * render::kVerticesPerQuad) << "the bar and its two boxes";
  EXPECT_EQ(draw(tree), Drawn::Replayed);
  const std::vector<render::Vertex> again = vertices();
  // Has to hold before the memcmp, which reads first.size() vertices from both buffers.
  ASSERT_EQ(again.size(), first.size());
  EXPECT_EQ(std::memcmp(again.data(), first.data(), first.size() * sizeof(render::Vertex)), 0)
      << "the replay differs from the drawing it recorded";
}

// Walks through changes to the drawing's inputs, one per frame. The pointer steps show that what
// counts is which box is hovered, not the position: 10,10 to 15,12 stays in the left box and is
// replayed, while 50 to 30 leaves the right box and is drawn anew.
TEST_F(ElementReplayTest, WhatTheDrawingReadDrawsItAnew) {
  const ComputedElement tree = two_boxes();
  struct Step {
    std::string what;
    std::function<void()> change;
    Drawn want;
  };
  // The steps build on one another, so their order matters: each result is judged against the
  // frame before it. Moving from 30,10 to 90,90 and then out of the window hovers nothing
  // throughout, hence two replays; the pointer must be back on the left box before the capture
  // step, so that the capture takes a hover away.
  const Step steps[] = {
      {"the pointer onto the left box", [&] { mouse_ = std::make_pair(10, 10); }, Drawn::Recorded},
      {"the pointer within the left box", [&] { mouse_ = std::make_pair(15, 12); },
       Drawn::Replayed},
      {"the pointer onto the right box", [&] { mouse_ = std::make_pair(50, 10); }, Drawn::Recorded},
      {"the pointer between the boxes", [&] { mouse_ = std::make_pair(30, 10); }, Drawn::Recorded},
      {"the pointer elsewhere outside them", [&] { mouse_ = std::make_pair(90, 90); },
       Drawn::Replayed},
      {"the pointer out of the window", [&] { mouse_.reset(); }, Drawn::Replayed},
      {"the pointer back on the left box", [&] { mouse_ = std::make_pair(10, 10); },
       Drawn::Recorded},
      {"a pane holding the mouse", [&] { captured_ = true; }, Drawn::Recorded},
      {"the window wider", [&] { width_ = 120; }, Drawn::Recorded},
      {"other metrics", [&] { metrics_.cell_size.height = 22; }, Drawn::Recorded},
      {"a new atlas",
       [&] {
         // The ASSERT returns from this lambda only, so on failure the loop still draws and checks
         // the step. metrics_ already has the height of 22 from the step before.
         ASSERT_TRUE(state_->recreate_texture_atlas(fonts_, config_, metrics_, std::nullopt));
       },
       Drawn::Recorded},
      {"nothing", [] {}, Drawn::Replayed},
  };
  // Drawn with no pointer, which gives the first step an unhovered recording to differ from.
  ASSERT_EQ(draw(tree), Drawn::Recorded);
  for (const Step& step : steps) {
    step.change();
    EXPECT_EQ(draw(tree), step.want) << step.what;
  }
}

// Nothing the drawing depends on changes here, so the second Recorded can come only from drop().
// The last draw shows that recording works again afterwards.
TEST_F(ElementReplayTest, ADroppedReplayDrawsAnew) {
  const ComputedElement tree = two_boxes();
  ASSERT_EQ(draw(tree), Drawn::Recorded);
  replay_.drop();
  EXPECT_EQ(draw(tree), Drawn::Recorded);
  EXPECT_EQ(draw(tree), Drawn::Replayed);
}

TEST_F(ElementReplayTest, AnAnimatedDrawingIsNeverReplayedAndKeepsAskingForFrames) {
  ComputedElement tree = two_boxes();
  // The tree holds this object by shared pointer, so the animation's progress carries over from
  // one frame to the next.
  auto ease = std::make_shared<color_ease::ColorEase>();
  ease->in_duration = 0.5f;
  ease->out_duration = 0.5f;
  // The last argument makes the animation repeat, so it is still running in each of the three
  // frames.
  tree.children[1].colors.bg = InheritableColor::animated({1, 0, 0, 1}, {0, 0, 1, 1}, ease, false);
  // Far enough off that any deadline set by the animation comes earlier.
  const repaint::Instant later = now_ + 1h;
  for (int frame = 0; frame < 3; ++frame) {
    next_frame_.take();
    // With this deadline in place, get() has a value even if the animation asks for nothing; it is
    // the EXPECT_LT below that proves the animation lowered it.
    next_frame_.lower_to(later);  // another part's deadline, kept
    EXPECT_EQ(draw(tree), Drawn::Recorded) << "frame " << frame;
    ASSERT_TRUE(next_frame_.get()) << "frame " << frame;
    EXPECT_LT(*next_frame_.get(), later) << "the animation's next frame, frame " << frame;
    now_ += 30ms;
  }
  // Without the animation the same tree is replayed, and asks for no frame of its own.
  tree.children[1].colors.bg = InheritableColor::plain({0, 1, 0, 1});
  // Clears the animation's last request, so the final check speaks for the two plain drawings
  // only.
  next_frame_.take();
  // Recorded once more, because the previous drawing held an animation and may not be replayed.
  EXPECT_EQ(draw(tree), Drawn::Recorded);
  EXPECT_EQ(draw(tree), Drawn::Replayed);
  EXPECT_FALSE(next_frame_.get());
}

}  // namespace
}  // namespace gui::box_model
