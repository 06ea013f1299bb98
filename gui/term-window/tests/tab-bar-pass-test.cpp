// The fancy tab bar through the paint pass, into memory layers: an
// unchanged bar is replayed as it was drawn, with the same UI items; the
// pointer over another tab, a pane holding the mouse, new tabs, a new atlas
// and a dropped bar draw it anew, and each replay matches a fresh drawing.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "gui/render/memory-render-context.h"
#include "gui/term-window/offscreen-tab-bar.h"
#include "metrics/capturing-recorder.h"

namespace gui::term_window {
namespace {

// Tab ids count from 1 and indexes from 0, so tabs(3, 0) gives ids 1, 2, 3 running zsh, vim, zsh
// with the first one active. Equal arguments build equal lists, which the step "the same tabs
// again" relies on. An `active` of `count` or more leaves no tab active.
std::vector<tab_bar::TabInformation> tabs(std::size_t count, std::size_t active) {
  std::vector<tab_bar::TabInformation> out;
  for (std::size_t i = 0; i < count; ++i) {
    tab_bar::TabInformation t;
    t.tab_id = i + 1;
    t.tab_index = i;
    t.is_active = i == active;
    t.active_pane = tab_bar::PaneInformation{i + 1, i % 2 ? "vim" : "zsh", term::Progress::none()};
    out.push_back(t);
  }
  return out;
}

class TabBarPass : public ::testing::Test {
 protected:
  void SetUp() override {
    auto config = std::make_shared<config::Config>();
    config->font_locator = config::FontLocatorSelection::ConfigDirsOnly;
    config->use_fancy_tab_bar = true;
    auto bar =
        OffscreenTabBar::create(std::make_shared<render::MemoryRenderContext>(), config, 720);
    ASSERT_TRUE(bar) << bar.error().to_string();
    bar_ = std::move(*bar);
    bar_->set_tabs(tabs(3, 0));
  }

  // Paints one frame; whether the fancy bar was drawn anew.
  bool paint() {
    // Clearing first makes the counter speak for this frame alone. Otherwise the 1 left by an
    // earlier drawing would make a replayed frame look drawn anew.
    recorder_->clear();
    auto painted = bar_->paint();
    EXPECT_TRUE(painted) << painted.error().to_string();
    const std::uint64_t drawn = recorder_->counter_value("render.tab_bar_rendered");
    EXPECT_LE(drawn, 1u);
    return drawn == 1;
  }

  // Every quad of the layers above the text, where the fancy bar draws.
  std::vector<render::Vertex> bar_vertices() {
    // The quads are copied out, so a later paint cannot change a result already taken. They come
    // in layer order, then sub-layer order, and the callers' byte comparisons depend on that order
    // staying the same.
    std::vector<render::Vertex> all;
    for (const auto& layer : bar_->state().layers().layers()) {
      if (layer->zindex() <= 0) continue;
      for (std::size_t sub = 0; sub < render::kSubLayerCount; ++sub) {
        const auto written = layer->sub_layer(sub).written();
        all.insert(all.end(), written.begin(), written.end());
      }
    }
    return all;
  }

  // The centre of tab `index` by the last frame's UI items.
  std::pair<std::int32_t, std::int32_t> centre_of_tab(std::size_t index) {
    // Needs a painted frame, since the items come from the last one. When no item matches, the
    // test is marked as failed but goes on with the point 0, 0. Halves round down: x 100 and width
    // 51 give 125.
    for (const auto& item : bar_->view().ui_items()) {
      if (item.item_type ==
          ui_items::UIItemType::tab_bar_item(ui_items::TabBarItem::tab(index, false))) {
        return {static_cast<std::int32_t>(item.x + item.width / 2),
                static_cast<std::int32_t>(item.y + item.height / 2)};
      }
    }
    ADD_FAILURE() << "no UI item for tab " << index;
    return {0, 0};
  }

  // The order of these three members matters: `scope_` is built from `recorder_`, and since
  // members are destroyed in reverse, the bar goes first, while the recorder is still in place.
  std::shared_ptr<metrics::CapturingRecorder> recorder_ =
      std::make_shared<metrics::CapturingRecorder>();
  metrics::ScopedRecorder scope_{recorder_};
  std::unique_ptr<OffscreenTabBar> bar_;
};

TEST_F(TabBarPass, AnUnchangedBarIsReplayedAsDrawnWithItsUIItems) {
  ASSERT_TRUE(paint()) << "the first frame draws the bar";
  const std::vector<render::Vertex> first = bar_vertices();
  const std::vector<ui_items::UIItem> items = bar_->view().ui_items();
  ASSERT_FALSE(first.empty());
  ASSERT_FALSE(items.empty());
  // More than one replay is painted, because a replay must also leave the kept drawing fit for the
  // next one.
  for (int frame = 0; frame < 3; ++frame) {
    EXPECT_FALSE(paint()) << "frame " << frame << " drew the unchanged bar anew";
    const std::vector<render::Vertex> again = bar_vertices();
    // The sizes must agree before the bytes are compared, as memcmp reads `first.size()` vertices
    // from both buffers.
    ASSERT_EQ(again.size(), first.size()) << "frame " << frame;
    EXPECT_EQ(std::memcmp(again.data(), first.data(), first.size() * sizeof(render::Vertex)), 0)
        << "frame " << frame << " differs from the drawing it replays";
    EXPECT_EQ(bar_->view().ui_items(), items) << "frame " << frame;
  }
}

// Each step makes its change, paints, paints again to get a replay, then drops the bar and paints
// once more to get a fresh drawing to compare with. A step therefore hands the next one a bar just
// drawn in its present state.
TEST_F(TabBarPass, WhatTheBarShowsDrawsItAnewAndTheReplayMatchesAFreshDrawing) {
  ASSERT_TRUE(paint());
  // Index 1 is the second tab; the first is the active one. The point is fixed here, while the
  // step for tab 2 looks its centre up only when it runs.
  const auto on_first = centre_of_tab(1);
  struct Step {
    std::string what;
    std::function<void()> change;
    bool anew;
  };
  // The steps build on each other and cannot be reordered freely. "The same tabs again" expects no
  // change because the list is still the one from SetUp, and the fourth tab is added with index 2
  // already active.
  const Step steps[] = {
      {"the pointer onto a tab", [&] { bar_->view().mouse = on_first; }, true},
      {"the pointer a pixel on within it",
       [&] { bar_->view().mouse = std::make_pair(on_first.first + 1, on_first.second); }, false},
      {"the pointer onto another tab", [&] { bar_->view().mouse = centre_of_tab(2); }, true},
      {"a pane holding the mouse", [&] { bar_->pane_captures_mouse = true; }, true},
      {"the mouse let go", [&] { bar_->pane_captures_mouse = false; }, true},
      {"the pointer out of the window", [&] { bar_->view().mouse.reset(); }, true},
      {"the same tabs again", [&] { EXPECT_FALSE(bar_->set_tabs(tabs(3, 0))); }, false},
      {"another tab active", [&] { EXPECT_TRUE(bar_->set_tabs(tabs(3, 2))); }, true},
      {"a fourth tab", [&] { EXPECT_TRUE(bar_->set_tabs(tabs(4, 2))); }, true},
      {"a new atlas", [&] { ASSERT_TRUE(bar_->recreate_atlas()); }, true},
      {"the bar dropped", [&] { bar_->view().drop_fancy(); }, true},
  };
  for (const Step& step : steps) {
    step.change();
    EXPECT_EQ(paint(), step.anew) << step.what;
    EXPECT_FALSE(paint()) << "drew anew again after " << step.what;
    // Taken after the second paint, so these are the replayed quads and items and not those of the
    // drawing that the change caused.
    const std::vector<render::Vertex> replayed = bar_vertices();
    const std::vector<ui_items::UIItem> items = bar_->view().ui_items();
    bar_->view().drop_fancy();
    EXPECT_TRUE(paint()) << step.what;
    const std::vector<render::Vertex> fresh = bar_vertices();
    ASSERT_EQ(replayed.size(), fresh.size()) << step.what;
    EXPECT_EQ(std::memcmp(replayed.data(), fresh.data(), fresh.size() * sizeof(render::Vertex)), 0)
        << "the replay after " << step.what << " differs from a fresh drawing";
    EXPECT_EQ(bar_->view().ui_items(), items) << step.what;
  }
}

}  // namespace
}  // namespace gui::term_window
