// Copy mode's search: restarts, batches up the scrollback, the typing
// delay and the results as they come back.

#include <algorithm>

#include "gui/copy-mode/copy-overlay-pane.h"
#include "gui/copy-mode/saved-patterns.h"
#include "logging/log.h"

namespace gui::copy_mode {
namespace {

// Runs the search from the bottom of the scrollback upwards, one batch of rows at a time.
// start_search asks the host for the lowest batch; its callback enters receive_results, which
// stores the matches and requests the next batch until scrollback_top is reached. A restart raises
// the generation, so the chain of an older run ends with its next result. Text put in by
// insert_into_pattern restarts the search once the typing delay passes without another edit.
constexpr std::string_view kCopyLogTarget = "tondrel_tty_gui::overlay::copy";

}  // namespace

mux::Pattern CopyOverlayPane::current_pattern(const LineState& s) const {
  return mux::Pattern{s.pattern_kind, s.pattern};
}

void CopyOverlayPane::restart_search(LineState& s) const {
  mode_.results.clear();
  ++mode_.generation;
  lines_.update_search(s);
  // An empty pattern starts no search, so no result would arrive to drop the old selection.
  if (s.pattern.empty()) clear_selection();
  host_->invalidate();
}

// The decoration's starter: called by `update_search` for a non-empty
// pattern, also when a paint finds that the pane changed.
void CopyOverlayPane::start_search(LineState& s) const {
  mode_.results.clear();
  ++mode_.generation;
  save_tab_pattern(mode_.tab_id, current_pattern(s));
  const mux::RenderableDimensions dims = delegate()->get_dimensions();
  const mux::StableRowIndex end =
      dims.scrollback_top + static_cast<mux::StableRowIndex>(dims.scrollback_rows);
  const mux::StableRowIndex begin =
      std::max(end - static_cast<mux::StableRowIndex>(kSearchBatchRows), dims.scrollback_top);
  // Rows above the batch being searched. With 2500 rows from row 0 the batches are 1500..2500,
  // 500..1500 and 0..500, and this goes 1500, 500, 0. It is reset when the last batch has come
  // back, so 0 still means a search is running.
  s.rows_left_to_search = static_cast<std::size_t>(begin - dims.scrollback_top);
  search_batch(s, {begin, end});
}

void CopyOverlayPane::search_batch(const LineState& s, mux::RowRange rows) const {
  const mux::Pattern pattern = current_pattern(s);
  logging::trace(kCopyLogTarget, "Searching for {} in {}..{}", pattern.text, rows.start, rows.end);
  std::weak_ptr<const CopyOverlayPane> weak = weak_from_this();
  host_->search(delegate(), pattern, rows,
                [weak, generation = mode_.generation, pattern,
                 rows](errors::Result<std::vector<mux::SearchResult>> found) {
                  auto self = weak.lock();
                  // A failed search posts nothing; the overlay keeps what it has.
                  if (!self || !found) return;
                  self->receive_results(generation, pattern, rows, std::move(*found));
                });
}

void CopyOverlayPane::receive_results(std::uint64_t generation, const mux::Pattern& pattern,
                                      mux::RowRange rows,
                                      std::vector<mux::SearchResult> results) const {
  lines_.with_state([&](LineState& s) {
    // The generation alone is not enough: typed text changes s.pattern at once but raises the
    // generation after the delay, and matches of the old text must not be added in between.
    // Returning here also ends the old chain of batches.
    if (generation != mode_.generation || pattern.kind != s.pattern_kind ||
        pattern.text != s.pattern) {
      return;
    }
    std::sort(results.begin(), results.end(), [](const auto& a, const auto& b) {
      return std::tie(a.start_y, a.start_x, a.end_y, a.end_x, a.match_id) <
             std::tie(b.start_y, b.start_x, b.end_y, b.end_x, b.match_id);
    });
    // Each batch lies above the one before, so bottom-up order inside it keeps the whole list
    // bottom-up.
    std::reverse(results.begin(), results.end());
    const std::size_t k = mode_.results.size();
    for (std::size_t i = 0; i < results.size(); ++i) {
      const mux::SearchResult& r = results[i];
      for (mux::StableRowIndex row = r.start_y; row <= r.end_y; ++row) {
        mux::overlay::CopyMatchRange range;
        range.start = row == r.start_y ? r.start_x : 0;
        // On an 80-column pane a match from row 7, column 70 to row 8, column 5 is marked 70..80
        // and 0..5.
        range.end = row == r.end_y ? r.end_x : s.last_cols;
        range.result_number = k + i;
        s.results_by_row[row].push_back(range);
        s.dirty_rows.add(row);
      }
    }
    mode_.results.insert(mode_.results.end(), results.begin(), results.end());
    s.result_count = mode_.results.size();
    // Holds until a batch brings the first match; later batches extend the list without moving the
    // cursor.
    if (k == 0) {
      if (!mode_.results.empty()) {
        activate_match(s, 0);
      } else {
        host_->set_viewport(pane_id(), std::nullopt);
        clear_selection();
      }
    }
    const mux::RenderableDimensions dims = delegate()->get_dimensions();
    if (rows.start > dims.scrollback_top) {
      const mux::StableRowIndex begin = std::max(
          rows.start - static_cast<mux::StableRowIndex>(kSearchBatchRows), dims.scrollback_top);
      s.rows_left_to_search = static_cast<std::size_t>(begin - dims.scrollback_top);
      search_batch(s, {begin, rows.start});
    } else {
      s.rows_left_to_search.reset();
    }
  });
  host_->invalidate();
}

void CopyOverlayPane::schedule_search_after_typing(LineState&) const {
  const std::uint64_t cookie = ++mode_.typing_cookie;
  std::weak_ptr<const CopyOverlayPane> weak = weak_from_this();
  host_->post_after(kTypingDelay, [weak, cookie] {
    if (auto self = weak.lock()) self->typing_delay_done(cookie);
  });
}

void CopyOverlayPane::typing_delay_done(std::uint64_t cookie) const {
  lines_.with_state([&](LineState& s) {
    // Two quick edits give cookies 1 and 2: the first timer finds 2 and does nothing, the second
    // restarts the search.
    if (cookie == mode_.typing_cookie) restart_search(s);
  });
}

void CopyOverlayPane::insert_into_pattern(LineState& s, std::string_view text) const {
  mode_.edit_pos = std::min(mode_.edit_pos, s.pattern.size());
  s.pattern.insert(mode_.edit_pos, text);
  mode_.edit_pos += text.size();
  schedule_search_after_typing(s);
}

}  // namespace gui::copy_mode
