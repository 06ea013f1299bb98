// Quick select: its search, labels, keys and the completed choice.

#include "gui/quick-select/quick-select-pane.h"

#include <algorithm>
#include <set>

#include "gui/copy-mode/copy-overlay-pane.h"
#include "gui/input-map/input-map.h"
#include "gui/labels/alphabet-labels.h"
#include "gui/overlay-host/overlay-selection-text.h"
#include "gui/quick-select/quick-select-patterns.h"
#include "utf8/decode.h"
#include "utf8/encode.h"

namespace gui::quick_select {
namespace {

using input_types::KeyCode;
using input_types::Modifiers;
using Kind = KeyCode::Kind;

// Labels the covered pane's pattern matches and turns a fully typed label into a copy, a paste or
// a configured action. `create` composes the expression and runs the first search; the host hands
// what it found to `receive_results`, which sorts it and has `process_results` rebuild the labels
// and the highlighted rows. `key_down` then edits the typed text or moves between matches. `mode_`
// and the line state change together under the lock of `lines_`, so the helpers taking a
// `LineState&` expect it to be held, while `complete` takes it itself and has to be called without
// it.
constexpr std::size_t kDefaultScopeLines = 1000;

// Without a scrolled viewport the row is counted from the top of the live screen.
mux::StableRowIndex bar_row(const QuickSelectMode& m, const mux::RenderableDimensions& dims) {
  return mux::overlay::status_bar_row(m.viewport.value_or(dims.physical_top), dims.viewport_rows);
}

// Folds ASCII capitals and passes other code points through unchanged. `key_down` compares the
// result with its input to tell whether a capital was typed.
std::string lower(std::string_view text) {
  std::string out;
  for (char32_t c : utf8::decode_lossy(text)) {
    utf8::append(out, (c >= U'A' && c <= U'Z') ? c - U'A' + U'a' : c);
  }
  return out;
}

}  // namespace

// The callback reads `initial_` at the moment a search starts, so the flag reaches `start_search`
// as a plain value.
QuickSelectPane::QuickSelectPane(std::shared_ptr<mux::Pane> delegate,
                                 std::shared_ptr<overlay_host::OverlayHost> host)
    : DelegatingPane(delegate),
      host_(std::move(host)),
      lines_(delegate, &copy_mode::current_overlay_line_options,
             [this](LineState& s) { start_search(s, initial_); }) {}

std::shared_ptr<QuickSelectPane> QuickSelectPane::create(
    std::shared_ptr<mux::Pane> delegate, std::optional<mux::StableRowIndex> viewport,
    std::shared_ptr<overlay_host::OverlayHost> host, config::QuickSelectArguments args,
    const config::Config& config) {
  // The object has to be owned by a shared pointer before the first search, because `start_search`
  // calls `weak_from_this`. That is why the search starts here and not in the constructor.
  auto overlay = std::make_shared<QuickSelectPane>(delegate, std::move(host));
  overlay->lines_.with_state([&](LineState& s) {
    QuickSelectMode& m = overlay->mode_;
    m.pattern = {mux::Pattern::Kind::Regex,
                 compose_quick_select_pattern(args.patterns, config.quick_select_patterns,
                                              config.disable_default_quick_select_patterns)};
    m.alphabet = args.alphabet.empty() ? config.quick_select_alphabet : args.alphabet;
    m.viewport = viewport;
    s.viewport_top = viewport;
    s.action_label = args.label;
    // Moved last: the pattern, the alphabet and the label above are still read from `args`.
    m.args = std::move(args);
    const mux::RenderableDimensions dims = delegate->get_dimensions();
    s.last_cols = dims.cols;
    s.last_viewport_rows = dims.viewport_rows;
    s.dirty_rows.add(bar_row(m, dims));
    // The flag can be dropped right after `update_search`, although the results may come later:
    // the search callback carries its own copy.
    overlay->initial_ = true;
    overlay->lines_.update_search(s);
    overlay->initial_ = false;
  });
  return overlay;
}

// The old matches and labels go at once, so a label typed before the new results arrive finds
// nothing. The highlighted rows stay until `process_results` replaces them.
void QuickSelectPane::start_search(LineState& s, bool initial) const {
  if (s.last_bar_row) s.dirty_rows.add(*s.last_bar_row);
  mode_.results.clear();
  mode_.result_pos.reset();
  mode_.by_label.clear();
  const mux::RenderableDimensions dims = delegate()->get_dimensions();
  s.dirty_rows.add(bar_row(mode_, dims));
  // The scope reaches at least one screen each way, even if a smaller `scope_lines` is configured.
  // With the default, a top row of 5000 and 24 rows, rows 4000 up to but not including 6024 are
  // searched; a top row of 300 starts the range at 0.
  const auto n = static_cast<mux::StableRowIndex>(
      std::max(mode_.args.scope_lines.value_or(kDefaultScopeLines), dims.viewport_rows));
  const mux::StableRowIndex top = mode_.viewport.value_or(dims.physical_top);
  const mux::RowRange rows{std::max<mux::StableRowIndex>(top - n, 0),
                           top + static_cast<mux::StableRowIndex>(dims.viewport_rows) + n};
  // Results may arrive after the overlay is gone, so the callback holds a weak reference. It also
  // takes the lock through `receive_results`, while this method runs with the lock held.
  std::weak_ptr<const QuickSelectPane> weak = weak_from_this();
  host_->search(delegate(), mode_.pattern, rows,
                [weak, initial](errors::Result<std::vector<mux::SearchResult>> found) {
                  auto self = weak.lock();
                  // A failed search is dropped, which leaves the empty match list set above.
                  if (!self || !found) return;
                  self->receive_results(std::move(*found), initial);
                });
}

// Puts the matches in reading order, which `process_results`, the stepping keys and the page keys
// rely on, then picks the current match.
void QuickSelectPane::receive_results(std::vector<mux::SearchResult> results, bool initial) const {
  std::sort(results.begin(), results.end(), [](const auto& a, const auto& b) {
    return std::tie(a.start_y, a.start_x, a.end_y, a.end_x, a.match_id) <
           std::tie(b.start_y, b.start_x, b.end_y, b.end_x, b.match_id);
  });
  lines_.with_state([&](LineState& s) {
    // A regular expression that matches empty text labels nothing.
    std::erase_if(results, [](const mux::SearchResult& r) {
      // `end_x` is exclusive, so equal columns on one row hold no text. A match from row 3 column
      // 70 to row 4 column 5 is kept, since its rows differ.
      return r.start_y == r.end_y && r.start_x >= r.end_x;
    });
    mode_.results = std::move(results);
    process_results(s);
    if (mode_.results.empty()) {
      if (!initial) host_->set_viewport(pane_id(), std::nullopt);
      host_->set_selection(pane_id(), std::nullopt);
    } else if (initial && mode_.viewport) {
      mode_.result_pos.reset();
      for (std::size_t i = 0; i < mode_.results.size(); ++i) {
        if (mode_.results[i].start_y >= *mode_.viewport) {
          mode_.result_pos = i;
          break;
        }
      }
    } else {
      // Otherwise the last match becomes current and is scrolled to: with three results, index 2.
      go_to_match(s, mode_.results.size() - 1);
    }
  });
  host_->invalidate();
}

// Gives one label to each distinct `match_id`, numbering from the bottom up. Ids 5, 7, 5 in
// reading order are walked backwards, so 5 gets the first label and 7 the second. It also runs
// after edits of the typed text, where it marks the labelled rows for repainting.
void QuickSelectPane::process_results(LineState& s) const {
  QuickSelectMode& m = mode_;
  std::set<std::size_t> ids;
  for (const auto& r : m.results) ids.insert(r.match_id);
  const std::vector<std::string> labels =
      labels::compute_alphabet_labels(m.alphabet, ids.size(), true);
  m.by_label.clear();
  // Rows that carried a label are marked before the map is cleared, or labels that vanish would
  // stay on screen.
  for (const auto& [row, matches] : s.results_by_row) s.dirty_rows.add(row);
  s.results_by_row.clear();
  std::map<std::size_t, std::size_t> number_of;
  const std::size_t cols = delegate()->get_dimensions().cols;
  for (std::size_t i = m.results.size(); i-- > 0;) {
    const mux::SearchResult& r = m.results[i];
    // The size is taken before the insertion, so a new id gets the next free number and a known id
    // keeps its own.
    const auto [it, fresh] = number_of.try_emplace(r.match_id, number_of.size());
    const std::size_t number = it->second;
    // A short alphabet can yield fewer labels than ids; the matches left over get neither label
    // nor highlight.
    if (number >= labels.size()) continue;
    const std::string& label = labels[number];
    // The first insertion wins, and on this backward walk that is the bottom-most occurrence.
    m.by_label.try_emplace(label, i);
    // A match over several rows is split: with 80 columns, row 3 column 70 to row 4 column 5
    // becomes 70 to 80 on row 3 and 0 to 5 on row 4.
    for (mux::StableRowIndex row = r.start_y; row <= r.end_y; ++row) {
      mux::overlay::QuickSelectMatch match;
      match.label = label;
      match.start = row == r.start_y ? r.start_x : 0;
      match.end = row == r.end_y ? r.end_x : cols;
      s.results_by_row[row].push_back(std::move(match));
      s.dirty_rows.add(row);
    }
  }
}

// Asks the host to put the match's first row at the top of the view. `mode_.viewport` is not
// touched here; it follows in `viewport_changed`.
void QuickSelectPane::go_to_match(LineState&, std::size_t index) const {
  mode_.result_pos = index;
  host_->set_viewport(pane_id(), mode_.results.at(index).start_y);
}

void QuickSelectPane::viewport_changed(std::optional<mux::StableRowIndex> top) const {
  // The labels stay with the rows they were made for; the bar (and the
  // cursor on it) goes to the bottom row of the new view.
  lines_.with_state([&](LineState& s) {
    if (top == s.viewport_top) return;
    if (s.last_bar_row) s.dirty_rows.add(*s.last_bar_row);
    s.last_bar_row.reset();
    s.viewport_top = top;
    // Set before `bar_row` is called, which reads it; the old and the new bar row both need
    // repainting.
    mode_.viewport = top;
    s.dirty_rows.add(bar_row(mode_, delegate()->get_dimensions()));
  });
}

mux::StableCursorPosition QuickSelectPane::get_cursor_position() const {
  return lines_.with_state([&](const LineState& s) {
    mux::StableCursorPosition at;
    // The prompt "Select: " takes 8 columns, and each typed code point counts as one more: after
    // "ab" the cursor is at column 10.
    at.x = 8 + utf8::decode_lossy(s.typed).size();
    at.y = bar_row(mode_, delegate()->get_dimensions());
    at.shape = surface::CursorShape::SteadyBlock;
    at.visibility = surface::CursorVisibility::Visible;
    return at;
  });
}

// The covered pane knows nothing of labels or the bar, so their dirty rows are added, clipped to
// the asked range: dirty rows 5 to 12 within 10 to 20 add 10 to 12.
mux::RangeSet QuickSelectPane::get_changed_since(mux::RowRange range, mux::SequenceNo seqno) const {
  mux::RangeSet changed = delegate()->get_changed_since(range, seqno);
  lines_.with_state([&](const LineState& s) {
    for (const auto& r : s.dirty_rows.ranges()) {
      const mux::StableRowIndex from = std::max(r.start, range.start);
      const mux::StableRowIndex to = std::min(r.end, range.end);
      if (from < to) changed.add_range(from, to);
    }
  });
  return changed;
}

std::pair<mux::StableRowIndex, std::vector<surface::Line>> QuickSelectPane::get_lines(
    mux::RowRange range) const {
  return lines_.get_lines(range);
}

void QuickSelectPane::with_lines_mut(
    mux::RowRange range,
    const std::function<void(mux::StableRowIndex, std::span<surface::Line*>)>& visit) const {
  lines_.with_lines_mut(range, visit);
}

errors::Result<> QuickSelectPane::key_down(const KeyCode& key, Modifiers modifiers) const {
  const Modifiers mods = input_map::without_positional(modifiers);
  // A copy of the match, because the results may be replaced once the lock is released.
  std::optional<std::pair<mux::SearchResult, bool>> chosen;
  bool closing = false;
  lines_.with_state([&](LineState& s) {
    QuickSelectMode& m = mode_;
    const std::size_t count = m.results.size();
    const auto c = key.as_char();
    const mux::RenderableDimensions dims = delegate()->get_dimensions();
    const mux::StableRowIndex top = m.viewport.value_or(dims.physical_top);
    const auto rows = static_cast<mux::StableRowIndex>(dims.viewport_rows);
    auto prior = [&] {
      // Wraps around: from index 0 to the last match, as `next` goes from the last one to 0.
      if (m.result_pos && count > 0) go_to_match(s, *m.result_pos == 0 ? count - 1 : *m.result_pos - 1);
    };
    auto next = [&] {
      if (m.result_pos && count > 0) go_to_match(s, *m.result_pos + 1 >= count ? 0 : *m.result_pos + 1);
    };
    if (c && mods == Modifiers::CTRL) {
      if (*c == U'u' || *c == U'U') {
        s.typed.clear();
        process_results(s);
      } else if (*c == U'n' || *c == U'N') {
        next();
      } else if (*c == U'p' || *c == U'P') {
        prior();
      }
      return;
    }
    if (c && *c == KeyCode::kBackspace && mods == Modifiers::NONE) {
      if (!s.typed.empty()) {
        // Decoded first, so that one whole code point is removed and not a single byte of it.
        const auto chars = utf8::decode_lossy(s.typed);
        s.typed.clear();
        for (std::size_t i = 0; i + 1 < chars.size(); ++i) utf8::append(s.typed, chars[i]);
      }
      process_results(s);
      return;
    }
    if (c && *c == U'\r' && mods == Modifiers::NONE) return prior();
    if (c && *c == 27 && mods == Modifiers::NONE) {
      closing = true;
      return;
    }
    // Shift is let through because capitals are typed with it.
    if (c && *c >= 0x20 && *c != KeyCode::kDelete &&
        (mods == Modifiers::NONE || mods == Modifiers::SHIFT)) {
      utf8::append(s.typed, *c);
      const std::string folded = lower(s.typed);
      const bool paste = folded != s.typed;
      // The whole typed text has to equal a label, and acts at once when it does. A label that
      // began another one would make the longer one impossible to finish.
      if (const auto found = m.by_label.find(folded); found != m.by_label.end()) {
        chosen = std::pair(m.results.at(found->second), paste);
        closing = true;
        return;
      }
      process_results(s);
      return;
    }
    if (mods != Modifiers::NONE) return;
    switch (key.kind()) {
      case Kind::UpArrow:
        return prior();
      case Kind::DownArrow:
        return next();
      case Kind::PageUp:
        if (!m.result_pos) return;
        for (std::size_t i = 0; i < count; ++i) {
          const auto y = m.results[i].start_y;
          // Takes the topmost match within the screen above: with top 100 and 10 rows, rows 91 to
          // 99. If there is none, it steps back one match without wrapping.
          if (y > top - rows && y < top) return go_to_match(s, i);
        }
        return go_to_match(s, *m.result_pos == 0 ? 0 : *m.result_pos - 1);
      case Kind::PageDown:
        if (!m.result_pos) return;
        for (std::size_t i = 0; i < count; ++i) {
          if (m.results[i].start_y >= top + rows) return go_to_match(s, i);
        }
        return go_to_match(s, std::min(*m.result_pos, count - 1));
      default:
        return;
    }
  });
  // The choice is carried out before the overlay is closed, and both happen after the lock is
  // released.
  if (chosen) complete(chosen->first, chosen->second);
  if (closing) close();
  host_->invalidate();
  return {};
}

// Runs in the key's turn, outside the lock: a clipboard request made from
// inside a posted notification reached the X server only with the next
// one.
void QuickSelectPane::complete(const mux::SearchResult& chosen, bool paste) const {
  const QuickSelectMode m = mode_state();
  const std::shared_ptr<mux::Pane>& pane = delegate();
  if (pane->is_dead()) return;
  selection::SelectionRange range{
      {selection::SelectionX::at(chosen.start_x), chosen.start_y},
      {selection::SelectionX::at(chosen.end_x > 0 ? chosen.end_x - 1 : 0), chosen.end_y}};
  // The match becomes the window's selection, which a configured action
  // reads; it is posted ahead of that action.
  host_->set_selection(pane_id(), range);
  const std::string text = overlay_host::overlay_selection_text(*pane, range, false);
  // Text that reads back empty ends here, after the selection has been set but before any paste,
  // copy or action.
  if (text.empty()) return;
  if (paste) (void)pane->send_paste(text);
  // Without an action the text is copied, also when it was pasted. With one, nothing is copied,
  // and `skip_action_on_paste` leaves a capital label with the paste alone.
  if (!m.args.action) {
    host_->copy_to_clipboard(text, config::ClipboardCopyDestination::ClipboardAndPrimarySelection);
  } else if (!(paste && m.args.skip_action_on_paste)) {
    host_->perform_assignment(pane_id(), **m.args.action);
  }
}

void QuickSelectPane::close() const {
  host_->close_overlay(pane_id(), static_cast<const mux::Pane*>(this));
}

QuickSelectMode QuickSelectPane::mode_state() const {
  return lines_.with_state([&](const LineState&) { return mode_; });
}

mux::overlay::QuickSelectState QuickSelectPane::line_state() const {
  return lines_.with_state([&](const LineState& s) { return s; });
}

}  // namespace gui::quick_select
