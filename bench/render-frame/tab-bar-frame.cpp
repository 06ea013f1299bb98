// The tab bar's part of one frame, through the paint pass of a window 720
// pixels wide with three tabs, into the layers of a memory render context:
// the fancy bar unchanged, the fancy bar with the pointer moving between two
// tabs' hover colours (drawn anew each frame), and the retro bar unchanged.
// Goal: an unchanged bar costs a few microseconds of a frame.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "gui/render/memory-render-context.h"
#include "gui/term-window/offscreen-tab-bar.h"

namespace {

using gui::term_window::OffscreenTabBar;

std::vector<gui::tab_bar::TabInformation> three_tabs() {
  std::vector<gui::tab_bar::TabInformation> tabs;
  for (std::size_t i = 0; i < 3; ++i) {
    gui::tab_bar::TabInformation t;
    t.tab_id = i + 1;
    t.tab_index = i;
    t.is_active = i == 0;
    t.active_pane = gui::tab_bar::PaneInformation{i + 1, i % 2 ? "vim" : "zsh", term::Progress::none()};
    tabs.push_back(t);
  }
  return tabs;
}

std::unique_ptr<OffscreenTabBar> make_bar(bool fancy) {
  auto config = std::make_shared<config::Config>();
  config->font_locator = config::FontLocatorSelection::ConfigDirsOnly;
  config->use_fancy_tab_bar = fancy;
  auto bar = OffscreenTabBar::create(std::make_shared<gui::render::MemoryRenderContext>(), config, 720);
  if (!bar) std::abort();
  const auto tabs = three_tabs();
  (*bar)->set_tabs(tabs);
  if (!(*bar)->paint()) std::abort();
  return std::move(*bar);
}

void paint(benchmark::State& state, OffscreenTabBar& bar) {
  if (!bar.paint()) state.SkipWithError("paint failed");
}

void BM_FancyTabBarUnchanged(benchmark::State& state) {
  auto bar = make_bar(true);
  for (auto _ : state) paint(state, *bar);
}

void BM_FancyTabBarHoverMoving(benchmark::State& state) {
  auto bar = make_bar(true);
  // The centres of the first two tabs.
  std::vector<std::pair<std::int32_t, std::int32_t>> spots;
  for (const auto& item : bar->view().ui_items()) {
    if (item.item_type.kind == gui::ui_items::UIItemType::Kind::TabBar &&
        item.item_type.tab_bar.kind == gui::ui_items::TabBarItem::Kind::Tab && spots.size() < 2) {
      spots.emplace_back(static_cast<std::int32_t>(item.x + item.width / 2),
                         static_cast<std::int32_t>(item.y + item.height / 2));
    }
  }
  if (spots.size() < 2) {
    state.SkipWithError("fewer than two tab items");
    return;
  }
  std::size_t frame = 0;
  for (auto _ : state) {
    bar->view().mouse = spots[++frame % 2];
    paint(state, *bar);
  }
}

void BM_RetroTabBarUnchanged(benchmark::State& state) {
  auto bar = make_bar(false);
  for (auto _ : state) paint(state, *bar);
}

BENCHMARK(BM_FancyTabBarUnchanged)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FancyTabBarHoverMoving)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RetroTabBarUnchanged)->Unit(benchmark::kMicrosecond);

}  // namespace
