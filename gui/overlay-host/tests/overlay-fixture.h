#pragma once

// What the keyboard-overlay tests stand on: a terminal model fed with
// bytes that can be searched (as a local pane searches), and a host that
// records what an overlay asks of its window. Posted closures wait in the
// host until the test runs them, so each test decides when "later" is;
// searches run at once, their answers are posted like the window's.

#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "escape-parser/parser/action.h"
#include "executor/schedule/block-on.h"
#include "gui/overlay-host/delegating-pane.h"
#include "gui/overlay-host/overlay-host.h"
#include "mux/local/pane-search.h"
#include "test-support/mux/terminal-pane.h"

namespace gui::overlay_host::testing {

class SearchablePane final : public DelegatingPane {
 public:
  // The terminal keeps 3500 rows of scrollback.
  static std::shared_ptr<SearchablePane> create(std::size_t rows, std::size_t cols) {
    auto terminal = test_support::TerminalPane::create(rows, cols);
    return std::make_shared<SearchablePane>(terminal);
  }
  explicit SearchablePane(std::shared_ptr<test_support::TerminalPane> terminal)
      : DelegatingPane(terminal), terminal_(std::move(terminal)) {}

  void feed(std::string_view bytes) { terminal_->feed(bytes); }

  executor::Task<errors::Result<std::vector<mux::SearchResult>>> search(
      mux::Pattern pattern, mux::RowRange range, std::optional<std::uint32_t> limit) const override {
    auto matcher = mux::SearchMatcher::create(pattern);
    if (!matcher) co_return std::unexpected(std::move(matcher.error()));
    mux::SearchCollector collector(*matcher, limit);
    for_each_logical_line_in_range_mut(range, [&](mux::RowRange rows, std::span<surface::Line*> lines) {
      if (rows.start >= range.start) collector.search_line(rows.start, lines);
      return collector.wants_more();
    });
    co_return collector.take();
  }

  errors::Result<> send_paste(std::string_view text) const override {
    pasted.emplace_back(text);
    return {};
  }
  void perform_actions(std::vector<escape_parser::Action> actions) const override {
    for (auto& a : actions) performed.push_back(std::move(a));
  }

  mutable std::vector<std::string> pasted;
  mutable std::vector<escape_parser::Action> performed;

 private:
  std::shared_ptr<test_support::TerminalPane> terminal_;
};

class RecordingHost final : public OverlayHost {
 public:
  struct Search {
    mux::Pattern pattern;
    mux::RowRange rows;
  };

  void post(std::function<void()> fn) override { posted.push_back(std::move(fn)); }
  void post_after(std::chrono::milliseconds after, std::function<void()> fn) override {
    delays.push_back(after);
    delayed.push_back(std::move(fn));
  }
  void search(std::shared_ptr<mux::Pane> pane, mux::Pattern pattern, mux::RowRange rows,
              SearchDone done) override {
    searches.push_back({pattern, rows});
    auto found = executor::block_on(pane->search(std::move(pattern), rows, std::nullopt));
    posted.push_back([found = std::move(found), done = std::move(done)]() mutable {
      done(std::move(found));
    });
  }
  void set_viewport(mux::PaneId, std::optional<mux::StableRowIndex> row) override {
    viewports.push_back(row);
  }
  void close_overlay(mux::PaneId, const void* overlay) override { closed = overlay; }
  void switch_key_table(mux::PaneId, bool editing) override { key_tables.push_back(editing); }
  void copy_to_clipboard(std::string text, config::ClipboardCopyDestination destination) override {
    clipboard = std::move(text);
    clipboard_destination = destination;
  }
  void set_selection(mux::PaneId, std::optional<selection::SelectionRange> range) override {
    selections.push_back(range);
  }
  void perform_assignment(mux::PaneId, config::KeyAssignment assignment) override {
    performed.push_back(std::move(assignment));
  }
  void invalidate() override { ++invalidations; }

  // Runs what was posted, including what that posts, until nothing is left.
  void run_posted() {
    while (!posted.empty()) {
      auto fn = std::move(posted.front());
      posted.pop_front();
      fn();
    }
  }
  // The typing delays that passed, then what they posted.
  void run_delayed() {
    auto due = std::move(delayed);
    delayed.clear();
    for (auto& fn : due) fn();
    run_posted();
  }

  std::deque<std::function<void()>> posted;
  std::vector<std::function<void()>> delayed;
  std::vector<std::chrono::milliseconds> delays;
  std::vector<Search> searches;
  std::vector<std::optional<mux::StableRowIndex>> viewports;
  std::vector<bool> key_tables;
  std::vector<config::KeyAssignment> performed;
  std::vector<std::optional<selection::SelectionRange>> selections;
  std::optional<std::string> clipboard;
  std::optional<config::ClipboardCopyDestination> clipboard_destination;
  const void* closed = nullptr;
  int invalidations = 0;
};

}  // namespace gui::overlay_host::testing
