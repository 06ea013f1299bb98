// The end of a batch's text and the start of the next one's: a cluster cut
// by the end of a batch is joined again.

#include <string>

#include "cell/unicode-width.h"
#include "term/performer/cluster-bound.h"
#include "term/performer/nfc.h"
#include "term/performer/performer.h"
#include "term/performer/shown-form.h"

namespace term {

namespace {

// Under auto-wrap a cluster is written elsewhere than where it landed only
// on the next line, which cannot be taken back.
void forget_line_if_wrapped(PrintedTail& tail, bool auto_wrap) {
  if (auto_wrap && tail.column != tail.landing_column) {
    tail.line_before.reset();
    tail.length_before.reset();
  }
}

}  // namespace

void Performer::print_last_cluster(std::string_view text) {
  TerminalState& s = state_;
  std::string normalized;
  if (s.normalize_output_to_nfc) {
    if (auto changed = nfc_if_changed(text)) text = normalized = std::move(*changed);
  }
  const std::string_view cluster = bounded_cluster(text);
  std::string_view shown = cluster;
  const std::size_t width = shown_form(shown, 0);
  if (width == 0) {
    // Dropped: what continues it would be dropped with it, as a cluster of
    // its own is.
    s.printed_tail.reset();
    return;
  }
  const std::size_t x = begin_placement();
  PrintedTail tail;
  tail.cluster = cluster;
  tail.shown = shown;
  tail.width = width;
  tail.alt_screen = s.is_alt_screen_active();
  tail.landing = s.cursor;
  tail.landing_column = x;
  // Output mostly goes on at the end of its line, which needs no copy of it.
  const surface::Line& line = s.active_screen().visible_line(s.cursor.y);
  if (s.modes.insert || x < line.len()) {
    tail.line_before = line;
  } else {
    tail.length_before = line.len();
  }
  const std::optional<std::size_t> column = place_from(x, shown, width);
  if (!column) {
    s.printed_tail.reset();
    return;
  }
  tail.column = *column;
  forget_line_if_wrapped(tail, s.modes.dec_auto_wrap);
  tail.after = s.cursor;
  tail.wrap_next_after = s.wrap_next;
  s.printed_tail = std::move(tail);
}

bool Performer::printed_tail_at_hand() const {
  const TerminalState& s = state_;
  const PrintedTail& tail = *s.printed_tail;
  if (s.is_alt_screen_active() != tail.alt_screen || s.cursor != tail.after ||
      s.wrap_next != tail.wrap_next_after) {
    return false;
  }
  const auto cell = s.active_screen().visible_line(tail.after.y).get_cell(tail.column);
  return cell && cell->str() == tail.shown && cell->width() == tail.width;
}

std::size_t Performer::join_printed_tail(std::string_view text) {
  TerminalState& s = state_;
  PrintedTail& tail = *s.printed_tail;
  const std::size_t length = cell::grapheme_continuation_length(tail.cluster, text);
  if (length == 0) return 0;
  if (!printed_tail_at_hand()) {
    s.printed_tail.reset();
    return 0;
  }
  std::string joined = tail.cluster;
  joined.append(text.substr(0, length));
  if (s.normalize_output_to_nfc) {
    if (auto normalized = nfc_if_changed(joined)) joined = std::move(*normalized);
  }
  const std::string_view cluster = bounded_cluster(joined);
  std::string_view shown = cluster;
  const std::size_t width = shown_form(shown, 0);
  // A cluster that the continuation leaves without width keeps its cell.
  if (width == 0) return length;
  Screen& screen = s.active_screen();
  if (width == tail.width) {
    screen.visible_line_mut(tail.after.y).write_grapheme(tail.column, shown, width, s.pen, s.seqno);
  } else if (tail.line_before || tail.length_before) {
    // Another width may place it elsewhere: placed again from where it
    // landed, on the line as it was, as if it had come whole.
    surface::Line& line = screen.visible_line_mut(tail.landing.y);
    if (tail.line_before) {
      line = *tail.line_before;
      line.update_seqno(s.seqno);
    } else {
      line.resize(*tail.length_before, s.seqno);
    }
    s.cursor = tail.landing;
    s.wrap_next = false;
    const std::optional<std::size_t> column = place_from(tail.landing_column, shown, width);
    if (!column) {
      s.printed_tail.reset();
      return length;
    }
    tail.column = *column;
    forget_line_if_wrapped(tail, s.modes.dec_auto_wrap);
  } else {
    // Written on the next line already: it stays there.
    screen.visible_line_mut(tail.after.y).write_grapheme(tail.column, shown, width, s.pen, s.seqno);
    end_placement(tail.column, width);
  }
  tail.cluster = cluster;
  tail.shown = shown;
  tail.width = width;
  tail.after = s.cursor;
  tail.wrap_next_after = s.wrap_next;
  return length;
}

}  // namespace term
