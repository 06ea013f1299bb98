// The time of resizing a tab of 64 panes: the change is handed through the
// split tree and every pane is resized, as when a window is dragged.

#include <benchmark/benchmark.h>

#include <memory>

#include "mux/tab/tab.h"
#include "escape-parser/parser/action.h"

namespace {

// A pane that only keeps its size.
class SizedPane : public mux::Pane {
 public:
  explicit SizedPane(mux::PaneId id) : id_(id) {}
  mux::PaneId pane_id() const override { return id_; }
  mux::StableCursorPosition get_cursor_position() const override { return {}; }
  mux::SequenceNo current_seqno() const override { return 0; }
  mux::RangeSet get_changed_since(mux::RowRange, mux::SequenceNo) const override { return {}; }
  std::pair<mux::StableRowIndex, std::vector<surface::Line>> get_lines(
      mux::RowRange range) const override {
    return {range.start, {}};
  }
  void with_lines_mut(
      mux::RowRange,
      const std::function<void(mux::StableRowIndex, std::span<surface::Line*>)>&) const override {}
  void for_each_logical_line_in_range_mut(
      mux::RowRange,
      const std::function<bool(mux::RowRange, std::span<surface::Line*>)>&) const override {}
  mux::RenderableDimensions get_dimensions() const override {
    mux::RenderableDimensions d;
    d.cols = size_.cols;
    d.viewport_rows = size_.rows;
    return d;
  }
  std::string get_title() const override { return {}; }
  errors::Result<> send_paste(std::string_view) const override { return {}; }
  errors::Result<> write_input(std::string_view) const override { return {}; }
  errors::Result<> resize(const mux::TerminalSize& size) const override {
    size_ = size;
    return {};
  }
  void perform_actions(std::vector<escape_parser::Action>) const override {}
  bool is_dead() const override { return false; }
  mux::DomainId domain_id() const override { return 0; }
  std::map<std::string, std::string> get_user_vars() const override { return {}; }
  void erase_scrollback(mux::ScrollbackEraseMode) const override {}
  std::optional<std::string> get_current_working_dir(mux::CachePolicy) const override {
    return std::nullopt;
  }

 private:
  mux::PaneId id_;
  mutable mux::TerminalSize size_;
};

mux::TerminalSize cells(std::size_t cols, std::size_t rows) {
  return mux::TerminalSize{rows, cols, cols * 9, rows * 18, 96};
}

// 64 panes: every pane split in turn, alternating directions by depth, so
// the tree is balanced and six levels deep.
std::unique_ptr<mux::Tab> tab_of_64() {
  auto tab = std::make_unique<mux::Tab>(cells(400, 200));
  mux::PaneId next = 1;
  tab->assign_pane(std::make_shared<SizedPane>(next++));
  for (int level = 0; level < 6; ++level) {
    auto direction =
        level % 2 == 0 ? mux::SplitDirection::Horizontal : mux::SplitDirection::Vertical;
    std::size_t count = tab->iter_panes_ignoring_zoom().size();
    // Splitting from the last pane backwards keeps earlier indices valid.
    for (std::size_t i = count; i-- > 0;) {
      mux::SplitRequest request{direction, true, false, mux::SplitSize::percent(50)};
      auto done = tab->split_and_insert(i, request, std::make_shared<SizedPane>(next++));
      if (!done) std::abort();
    }
  }
  if (tab->iter_panes_ignoring_zoom().size() != 64) std::abort();
  return tab;
}

void BM_TabResize64(benchmark::State& state) {
  auto tab = tab_of_64();
  bool wide = false;
  for (auto _ : state) {
    tab->resize(wide ? cells(400, 200) : cells(360, 170));
    wide = !wide;
  }
  state.SetItemsProcessed(state.iterations() * 64);
}
BENCHMARK(BM_TabResize64);

}  // namespace
