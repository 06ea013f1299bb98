#pragma once

// Helpers for tab tests: a host that records what a tab tells it, a factory
// of fake panes that are sized the way a domain spawns them, and a compact
// text of a tab's layout.

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "mux/tab/tab.h"
#include "mux/tests/fake-pane.h"

namespace mux::testing {

class RecordingHost : public TabHost {
 public:
  std::vector<std::string> events;
  std::vector<std::vector<PaneId>> removals;
  std::optional<WindowId> window = 7;
  std::optional<std::string> workspace = "default";
  std::vector<PaneId> unknown_panes;
  TabOptions tab_options;

  void tab_resized(TabId tab) override { events.push_back(fmt::format("resized {}", tab)); }
  void tab_title_changed(TabId tab, const std::string& title) override {
    events.push_back(fmt::format("title {} {}", tab, title));
  }
  void pane_focused(PaneId pane) override { events.push_back(fmt::format("focused {}", pane)); }
  void window_invalidated(WindowId w) override {
    events.push_back(fmt::format("invalidated {}", w));
  }
  std::optional<WindowId> window_containing_tab(TabId) override { return window; }
  std::optional<std::string> window_workspace(WindowId) override { return workspace; }
  bool has_pane(PaneId pane) override {
    return std::find(unknown_panes.begin(), unknown_panes.end(), pane) == unknown_panes.end();
  }
  void remove_panes_later(std::vector<PaneId> panes) override { removals.push_back(panes); }
  TabOptions options() override { return tab_options; }

  int count(const std::string& prefix) const {
    return static_cast<int>(std::count_if(events.begin(), events.end(),
                                          [&](auto& e) { return e.rfind(prefix, 0) == 0; }));
  }
};

inline TerminalSize cells(std::size_t cols, std::size_t rows) {
  // 10×20 pixel cells at 96 dpi.
  return TerminalSize{rows, cols, cols * 10, rows * 20, 96};
}

class TabFixture : public ::testing::Test {
 protected:
  std::shared_ptr<RecordingHost> host_ = std::make_shared<RecordingHost>();
  std::vector<std::shared_ptr<FakePane>> panes_;  // by pane id - 1

  std::shared_ptr<FakePane> new_pane() {
    panes_.push_back(std::make_shared<FakePane>(panes_.size() + 1));
    return panes_.back();
  }
  FakePane& pane(PaneId id) { return *panes_.at(id - 1); }

  std::shared_ptr<Tab> make_tab(const TerminalSize& size) {
    auto tab = std::make_shared<Tab>(size, host_);
    auto first = new_pane();
    (void)first->resize(size);
    tab->assign_pane(first);
    return tab;
  }

  // Splits as a caller does: compute the size, spawn the pane at its side's
  // size, insert it.
  errors::Result<std::size_t> split(Tab& tab, std::size_t index, SplitDirection direction,
                                    bool second = true, SplitSize size = SplitSize::percent(50),
                                    bool top_level = false) {
    SplitRequest request{direction, second, top_level, size};
    auto sizes = tab.compute_split_size(index, request);
    auto pane = new_pane();
    if (sizes) (void)pane->resize(second ? sizes->second : sizes->first);
    return tab.split_and_insert(index, request, pane);
  }
};

// "id@left,top:WxH" for each pane in index order, '*' after the active one.
inline std::string layout(Tab& tab, bool ignore_zoom = false) {
  std::string out;
  for (const PositionedPane& p : ignore_zoom ? tab.iter_panes_ignoring_zoom() : tab.iter_panes()) {
    if (!out.empty()) out += " ";
    out += fmt::format("{}@{},{}:{}x{}{}", p.pane->pane_id(), p.left, p.top, p.width, p.height,
                       p.is_active ? "*" : "");
  }
  return out;
}

}  // namespace mux::testing
