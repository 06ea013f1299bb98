/*
 * Stands in for a pane by answering from plain members, with no process or terminal model behind
 * it. Tests prepare it through the setters, hand it to the code under test as a Pane, and then
 * read back what that code did to it. The Pane operations are const, so whatever they record lives
 * in mutable members. Only the action batches are guarded by the mutex; the other records are
 * plain state without a lock.
 */
#pragma once

// A pane for tests of the multiplexer model: it keeps the size it was last
// given, reports it as its dimensions, records focus and zoom calls, and
// holds plain lines for the line operations.

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "escape-parser/parser/action.h"
#include "mux/pane/pane.h"

namespace mux::testing {

class FakePane : public Pane {
 public:
  explicit FakePane(PaneId id, DomainId domain = 0) : id_(id), domain_(domain) {}

  // ---- what the tests set and read
  void set_dead(bool dead) { dead_ = dead; }
  // While set, resize fails before it records anything, so size() and resize_count() still tell of
  // the last resize that succeeded.
  void fail_resizes(bool fail) { fail_resize_ = fail; }
  // The first line gets the stable row `first` and the others follow without gaps. Earlier lines
  // are replaced, not added to.
  void set_lines(StableRowIndex first, std::vector<surface::Line> lines) {
    first_row_ = first;
    lines_ = std::move(lines);
  }
  const TerminalSize& size() const { return size_; }
  int resize_count() const { return resizes_; }
  bool killed() const { return killed_; }
  const std::vector<bool>& focus_calls() const { return focus_calls_; }
  const std::vector<bool>& zoom_calls() const { return zoom_calls_; }
  // Counts calls of perform_actions, not actions: one call with five actions is one batch.
  std::size_t batch_count() const {
    std::lock_guard lock(mutex_);
    return batches_.size();
  }

  // ---- Pane
  PaneId pane_id() const override { return id_; }
  StableCursorPosition get_cursor_position() const override { return {}; }
  SequenceNo current_seqno() const override { return 0; }
  RangeSet get_changed_since(RowRange, SequenceNo) const override { return {}; }
  // Returns the part of the range that is held, along with the row it really starts at, which may
  // differ from the one asked for. With first row 10 and three lines, the range 8 to 12 gives
  // start 10 and rows 10 and 11.
  std::pair<StableRowIndex, std::vector<surface::Line>> get_lines(RowRange range) const override {
    StableRowIndex end = first_row_ + static_cast<StableRowIndex>(lines_.size());
    StableRowIndex start = std::clamp(range.start, first_row_, end);
    // Clamping from start, not from the first row, keeps stop from falling below start, so a
    // reversed range or one past the end yields no lines.
    StableRowIndex stop = std::clamp(range.end, start, end);
    std::vector<surface::Line> out;
    for (auto row = start; row < stop; ++row) out.push_back(lines_[row - first_row_]);
    return {start, std::move(out)};
  }
  void with_lines_mut(
      RowRange,
      const std::function<void(StableRowIndex, std::span<surface::Line*>)>&) const override {}
  void for_each_logical_line_in_range_mut(
      RowRange, const std::function<bool(RowRange, std::span<surface::Line*>)>&) const override {}
  // Built from the last size alone. The lines given to set_lines do not count here, and fields not
  // set below keep their defaults.
  RenderableDimensions get_dimensions() const override {
    RenderableDimensions d;
    d.cols = size_.cols;
    d.viewport_rows = size_.rows;
    d.pixel_width = size_.pixel_width;
    d.pixel_height = size_.pixel_height;
    d.dpi = size_.dpi;
    return d;
  }
  std::string get_title() const override { return "pane " + std::to_string(id_); }
  errors::Result<> send_paste(std::string_view) const override { return {}; }
  errors::Result<> write_input(std::string_view) const override { return {}; }
  errors::Result<> resize(const TerminalSize& size) const override {
    if (fail_resize_) return errors::fail("resize refused");
    size_ = size;
    ++resizes_;
    return {};
  }
  void set_zoomed(bool zoomed) const override { zoom_calls_.push_back(zoomed); }
  void perform_actions(std::vector<escape_parser::Action> actions) const override {
    std::lock_guard lock(mutex_);
    batches_.push_back(std::move(actions));
  }
  bool is_dead() const override { return dead_; }
  void kill() const override { killed_ = true; }
  DomainId domain_id() const override { return domain_; }
  std::map<std::string, std::string> get_user_vars() const override { return {}; }
  void erase_scrollback(ScrollbackEraseMode) const override {}
  void focus_changed(bool focused) const override { focus_calls_.push_back(focused); }
  // Only reason 0 may close without asking, which lets a test get both answers by its choice of
  // reason.
  bool can_close_without_prompting(CloseReason reason) const override { return reason == 0; }
  std::optional<std::string> get_current_working_dir(CachePolicy) const override {
    return "file:///tmp/" + std::to_string(id_);
  }
  std::optional<std::string> tty_name() const override { return "/dev/pts/" + std::to_string(id_); }

 private:
  PaneId id_;
  DomainId domain_;
  bool dead_ = false;
  bool fail_resize_ = false;
  StableRowIndex first_row_ = 0;
  std::vector<surface::Line> lines_;
  // All zero until the first resize, so a new pane reports no rows or columns.
  mutable TerminalSize size_{0, 0, 0, 0, 0};
  mutable int resizes_ = 0;
  mutable bool killed_ = false;
  mutable std::vector<bool> focus_calls_;
  mutable std::vector<bool> zoom_calls_;
  mutable std::mutex mutex_;
  mutable std::vector<std::vector<escape_parser::Action>> batches_;
};

}  // namespace mux::testing
