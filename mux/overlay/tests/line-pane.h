/*
 * Keeps its lines in one vector, with index 0 standing for the stable row given to set_rows, so
 * each access subtracts that row. Both ways of reading first cut the asked range down to the rows
 * held. They differ in ownership: get_lines returns copies, while with_lines_mut hands out
 * pointers into the vector, so a visitor's edits change the pane itself. Those pointers stay good
 * only until set_rows replaces the vector.
 */
#pragma once

// A pane for the overlay tests: rows of lines from a first stable row, with
// the sequence number, dimensions and title the test sets, and a line visit
// that hands out its own lines.

#include <algorithm>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "mux/tests/fake-pane.h"

namespace mux::overlay::testing {

class LinePane : public mux::testing::FakePane {
 public:
  LinePane() : FakePane(7) {}

  void set_rows(StableRowIndex first, std::vector<surface::Line> lines) {
    first_ = first;
    lines_ = std::move(lines);
  }
  // A row before first_ wraps to a huge index, so at() throws for it just as for a row past the
  // end.
  surface::Line& row(StableRowIndex r) { return lines_.at(static_cast<std::size_t>(r - first_)); }
  void set_seqno(SequenceNo seqno) { seqno_ = seqno; }
  void set_size(std::size_t cols, std::size_t viewport_rows, StableRowIndex physical_top) {
    dims_.cols = cols;
    dims_.viewport_rows = viewport_rows;
    dims_.physical_top = physical_top;
  }

  SequenceNo current_seqno() const override { return seqno_; }
  RenderableDimensions get_dimensions() const override { return dims_; }
  std::string get_title() const override { return "vim notes.txt"; }
  std::pair<StableRowIndex, std::vector<surface::Line>> get_lines(RowRange range) const override {
    auto [start, stop] = clamp(range);
    std::vector<surface::Line> out(lines_.begin() + (start - first_), lines_.begin() + (stop - first_));
    return {start, std::move(out)};
  }
  void with_lines_mut(
      RowRange range,
      const std::function<void(StableRowIndex, std::span<surface::Line*>)>& visit) const override {
    auto [start, stop] = clamp(range);
    std::vector<surface::Line*> out;
    for (auto r = start; r < stop; ++r) out.push_back(&lines_[static_cast<std::size_t>(r - first_)]);
    visit(start, out);
  }

 private:
  std::pair<StableRowIndex, StableRowIndex> clamp(RowRange range) const {
    // With rows 100 to 123 held, {90, 105} becomes {100, 105}, and {130, 140} becomes the empty
    // {124, 124}.
    const StableRowIndex end = first_ + static_cast<StableRowIndex>(lines_.size());
    const StableRowIndex start = std::clamp(range.start, first_, end);
    return {start, std::clamp(range.end, start, end)};
  }

  StableRowIndex first_ = 0;
  mutable std::vector<surface::Line> lines_;
  SequenceNo seqno_ = 1;
  RenderableDimensions dims_;
};

}  // namespace mux::overlay::testing
