// Printing the pending text: grapheme segmentation, character sets, cell
// widths, insert mode and auto-wrap.

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "cell/cell.h"
#include "cell/unicode-width.h"
#include "logging/log.h"
#include "surface/line/simple-run.h"
#include "term/log-targets.h"
#include "term/performer/cluster-bound.h"
#include "term/performer/charsets.h"
#include "term/performer/nfc.h"
#include "term/performer/printable-ascii.h"
#include "term/performer/shown-form.h"
#include "term/performer/performer.h"

namespace term {

namespace {

using surface::is_printable_ascii;
using surface::simple_char_length_at;

// Printable ASCII from here on for long enough to be worth an ASCII run of
// its own; shorter runs print with the text around them.
constexpr std::size_t kLongAsciiRun = 8;

bool long_ascii_run_at(std::string_view text, std::size_t pos) {
  if (text.size() - pos < kLongAsciiRun) return false;
  for (std::size_t k = 0; k < kLongAsciiRun; ++k) {
    if (!is_printable_ascii(static_cast<unsigned char>(text[pos + k]))) return false;
  }
  return true;
}

// A run of simple characters from a cluster boundary, each of them known
// to be a cluster of its own, in at most a given number of columns.
struct SimpleRunScan {
  std::size_t end = 0;  // the run ends here
  std::size_t columns = 0;
  bool full = false;  // it stopped before a simple character that does not fit
  surface::WideMarks marks{};
};

// Where a scan stands: the next byte, and the column relative to the word
// of marks being gathered.
struct ScanPoint {
  std::size_t at;
  std::ptrdiff_t column;
  std::uint64_t word;
};

// Takes ideographs, kana, emoji faces (with `emoji_faces`) and one or two
// spaces before other text, which make up most of CJK text, while two more
// columns fit (`column` up to `last_column`, at most 62). Reads four bytes
// at a time: past the last four of the text (of at least four bytes), the
// last four shifted so that the bytes past the end read as zeros, as in
// `surface::four_bytes_of`, without a test of the length left for each character.
void take_common_chars(std::string_view text, ScanPoint& point, std::ptrdiff_t last_column,
                       bool emoji_faces) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t n = text.size();
  if (point.column > last_column || n < 4) return;
  const std::size_t last_full = n - 4;
  std::size_t at = point.at;
  std::uint64_t word = point.word;
  // The mark of the next column; it runs out past column 63, so it is
  // compared less one.
  std::uint64_t bit = std::uint64_t{1} << point.column;
  const std::uint64_t last_bit = std::uint64_t{1} << last_column;
  while (bit - 1 < last_bit) {
    std::uint32_t four;
    if (at <= last_full) {
      four = surface::four_bytes_at(p + at);
    } else if (at < n) {
      four = surface::four_bytes_at(p + last_full) << (8 * (at - last_full));
    } else {
      break;
    }
    if (surface::ideograph_first(four) || surface::kana_first(four)) {
      word |= bit;
      bit <<= 2;
      at += 3;
    } else if (surface::spaces_before_non_ascii(four)) {
      bit <<= 1;
      at += 1;
    } else if (emoji_faces && surface::emoji_face(four)) {
      word |= bit;
      bit <<= 2;
      at += 4;
    } else {
      break;
    }
  }
  point.at = at;
  point.column = bit == 0 ? 64 : std::countr_zero(bit);
  point.word = word;
}

// One pass over the text from `pos` (a cluster boundary) that finds the
// simple run there, its columns and its wide columns, in at most `limit`
// columns (WideMarks::kColumns at most). The last character before other
// text may start a longer cluster, so it is left out; the run also ends
// where a long ASCII run begins.
SimpleRunScan scan_simple_run(std::string_view text, std::size_t pos, std::size_t limit,
                              bool emoji_faces) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t n = text.size();
  SimpleRunScan scan;
  // The marks of the columns from `base` on, up to 64 of them, are
  // gathered in point.word and stored as each word fills.
  std::size_t base = 0;
  ScanPoint point{pos, 0, 0};
  for (;;) {
    const auto window = static_cast<std::ptrdiff_t>(std::min<std::size_t>(limit - base, 64));
    take_common_chars(text, point, window - 2, emoji_faces);
    if (point.column >= 64 && base + 64 < surface::WideMarks::kColumns) {
      // The last word (at the full limit) is stored at the end.
      scan.marks.words[base / 64] = point.word;
      base += 64;
      point.column -= 64;
      point.word = 0;
      continue;
    }
    // Any other character, one at a time.
    const std::size_t at = point.at;
    if (at == n) break;
    const std::size_t length = simple_char_length_at(text, at, emoji_faces);
    if (length == 0) {
      // The character before this one may start a cluster with it: every
      // character taken is ASCII or starts with a lead byte.
      if (at == pos) break;
      std::size_t last = at - 1;
      while ((p[last] & 0xC0) == 0x80) --last;
      point.at = last;
      point.column -= p[last] < 0x80 ? 1 : 2;
      if (point.column < 0) {
        // Its mark is in the word stored before.
        scan.marks.words[base / 64 - 1] &= ~(std::uint64_t{1} << (point.column + 64));
      } else {
        point.word &= ~(std::uint64_t{1} << point.column);
      }
      break;
    }
    const std::size_t width = length == 1 ? 1 : 2;
    if (base + static_cast<std::size_t>(point.column) + width > limit) {
      scan.full = true;
      break;
    }
    if (length == 1 && at > pos && long_ascii_run_at(text, at)) break;
    if (width == 2) point.word |= std::uint64_t{1} << point.column;
    point.column += static_cast<std::ptrdiff_t>(width);
    point.at += length;
  }
  scan.marks.words[base / 64] = point.word;
  scan.end = point.at;
  scan.columns = base + static_cast<std::size_t>(point.column);
  return scan;
}

// The simple character at `pos` when it is a cluster of its own (the text
// ends after it or goes on with another simple character): its length, else 0.
std::size_t lone_simple_char_at(std::string_view text, std::size_t pos, bool emoji_faces) {
  const std::size_t length = simple_char_length_at(text, pos, emoji_faces);
  if (length == 0) return 0;
  const std::size_t next = pos + length;
  return next == text.size() || simple_char_length_at(text, next, emoji_faces) != 0 ? length : 0;
}

}  // namespace

void Performer::refresh_print_shortcuts() {
  const TerminalState& s = state_;
  const CharSet charset = s.charsets.in_force();
  print_shortcuts_ = charset == CharSet::Ascii && !s.modes.insert && !reference_;
}

void Performer::flush_print() {
  // Whatever comes next is apart from this text: the tail is forgotten.
  if (state_.printed_tail) [[unlikely]] return flush_print_after_tail();
  std::string& pending = state_.pending_print;
  if (pending.empty()) return;
  print_text(pending);
  pending.clear();
}

void Performer::flush_print_after_tail() {
  std::string& pending = state_.pending_print;
  std::string_view text = pending;
  if (!text.empty()) text.remove_prefix(join_printed_tail(text));
  state_.printed_tail.reset();
  print_text(text);
  pending.clear();
}

void Performer::flush_print_at_batch_end() {
  std::string& pending = state_.pending_print;
  // A batch without text leaves the tail of the one before at hand.
  if (pending.empty()) return;
  std::string_view text = pending;
  if (state_.printed_tail) text.remove_prefix(join_printed_tail(text));
  if (!text.empty()) {
    const std::size_t last = cell::last_grapheme_start(text);
    print_text(text.substr(0, last));
    print_last_cluster(text.substr(last));
  }
  pending.clear();
}

void Performer::print_text(std::string_view text) {
  if (text.empty()) return;
  const auto& overrides = state_.unicode_version.cell_widths;
  const bool ascii_is_narrow = !overrides || overrides->empty();
  // Printable ASCII throughout, as between most sequences, needs neither
  // normalising nor segmentation; one byte is what output that changes
  // colour every cell sends. Text that starts with other bytes has no
  // ASCII to look for.
  const auto first = static_cast<unsigned char>(text[0]);
  if (!ascii_is_narrow) {
    print_text_from(text, 0, false);
  } else if (text.size() == 1 && is_printable_ascii(first)) {
    print_ascii_byte(text[0]);
  } else if (first >= 0x80) {
    print_text_from(text, 0, true);
  } else if (const std::size_t ascii_end = printable_ascii_end(text, 0);
             ascii_end == text.size()) {
    print_ascii_run(text);
  } else {
    print_text_from(text, ascii_end, true);
  }
}

void Performer::print_text_from(std::string_view text, std::size_t ascii_end,
                                bool ascii_is_narrow) {
  std::string normalized_storage;
  if (state_.normalize_output_to_nfc) {
    if (auto normalized = nfc_if_changed(text)) {
      normalized_storage = std::move(*normalized);
      text = normalized_storage;
      ascii_end = ascii_is_narrow ? printable_ascii_end(text, 0) : 0;
    }
  }

  // A break always falls between two ASCII characters, so long runs of
  // them (and text that is all ASCII) are printed byte by byte and only the
  // rest goes through segmentation; the ASCII character just before other
  // text may start a longer cluster.
  std::size_t i = 0;
  const std::size_t n = text.size();
  while (i < n) {
    if (ascii_is_narrow) {
      std::size_t j = i == 0 ? ascii_end : printable_ascii_end(text, i);
      if (j < n && j > i) --j;
      if (j == n || j - i >= kLongAsciiRun) {
        print_ascii_run(text.substr(i, j - i));
        i = j;
        if (i >= n) break;
      }
    }
    i = print_segment(text, i, ascii_is_narrow);
  }
}

std::size_t Performer::print_segment(std::string_view text, std::size_t start,
                                     bool default_widths) {
  const bool simple_allowed = default_widths && print_shortcuts_;
  const bool emoji_faces = state_.unicode_version.version >= 9;
  std::size_t pos = start;
  while (pos < text.size()) {
    if (default_widths && pos > start && long_ascii_run_at(text, pos)) break;
    if (simple_allowed) {
      const std::size_t end = print_simple_runs(text, pos, emoji_faces);
      if (end > pos) {
        pos = end;
        continue;
      }
    }
    // A cluster never runs on past two ASCII characters, so looking at the
    // whole rest finds the same one as looking up to the next long ASCII run.
    const std::size_t len = cell::detail::next_grapheme_length(text, pos);
    print_cluster(text.substr(pos, len), 0);
    pos += len;
  }
  return pos;
}

std::size_t Performer::print_simple_runs(std::string_view text, std::size_t pos, bool emoji_faces) {
  TerminalState& s = state_;
  while (pos < text.size()) {
    // Each character that ends before the margin just moves the cursor on,
    // so these are written in one step; the one that reaches the margin
    // takes the general placement. Nothing is placed (no pending wrap taken)
    // before the scan finds a character.
    const std::size_t x = landing_column();
    const std::size_t room = room_before_margin(x);
    const std::size_t limit = std::min(room, surface::WideMarks::kColumns);
    const SimpleRunScan scan = scan_simple_run(text, pos, limit, emoji_faces);
    if (scan.columns > 0) {
      begin_placement();
      s.active_screen()
          .visible_line_mut(s.cursor.y)
          .write_simple_run(x, text.substr(pos, scan.end - pos), scan.columns, scan.marks, s.pen,
                            s.seqno);
      end_placement(x, scan.columns);
      pos = scan.end;
    }
    if (!scan.full) break;
    // Stopped at the bound of one scan, not at the margin: scan on.
    if (limit < room) continue;
    // The next character reaches the margin: placed alone, when it is a
    // cluster of its own, else left to the general path.
    const std::size_t length = lone_simple_char_at(text, pos, emoji_faces);
    if (length == 0) break;
    place_cluster(text.substr(pos, length), length == 1 ? 1 : 2);
    pos += length;
  }
  return pos;
}

void Performer::print_ascii_run(std::string_view run) {
  if (!print_shortcuts_) {
    for (std::size_t i = 0; i < run.size(); ++i) print_cluster(run.substr(i, 1), 1);
    return;
  }
  // The same steps as print_cluster for one-column clusters, with the line
  // looked up once per row. Writing one byte as an ASCII run is the same as
  // writing it as a grapheme of width 1.
  TerminalState& s = state_;
  std::size_t i = 0;
  while (i < run.size()) {
    const std::size_t x = begin_placement();
    surface::Line& line = s.active_screen().visible_line_mut(s.cursor.y);
    // The bytes before the margin column move the cursor on; the next one
    // lands on that column (or where the cursor stands beyond it) and stays.
    const std::size_t moving = std::min(run.size() - i, room_before_margin(x));
    const std::size_t written = i + moving == run.size() ? moving : moving + 1;
    line.write_ascii_run(x, run.substr(i, written), s.pen, s.seqno);
    i += written;
    end_placement(x + written - 1, 1);
    if (i == run.size() || s.wrap_next) continue;
    // Without auto-wrap each byte left overwrites that column in turn.
    for (; i < run.size(); ++i) line.write_ascii_run(x + moving, run.substr(i, 1), s.pen, s.seqno);
  }
}

void Performer::print_ascii_byte(char byte) {
  if (print_shortcuts_) {
    const std::size_t x = begin_placement();
    // Before the margin column the byte moves the cursor on, and the line
    // may take it without the run's steps.
    if (room_before_margin(x) > 0) {
      state_.active_screen().visible_line_mut(state_.cursor.y).write_ascii_char(x, byte, state_.pen,
                                                                                 state_.seqno);
      end_placement(x, 1);
      return;
    }
  }
  print_ascii_run(std::string_view(&byte, 1));
}

std::size_t Performer::landing_column() const {
  const TerminalState& s = state_;
  const std::size_t x = s.wrap_next ? s.left_and_right_margins.start : s.cursor.x;
  return std::min(x, s.active_screen().physical_cols() - 1);
}

std::size_t Performer::begin_placement() {
  if (state_.wrap_next) wrap_to_next_line();
  return std::min(state_.cursor.x, state_.active_screen().physical_cols() - 1);
}

std::size_t Performer::room_before_margin(std::size_t x) const {
  const std::size_t right_margin = state_.left_and_right_margins.end;
  return x + 1 < right_margin ? right_margin - 1 - x : 0;
}

void Performer::end_placement(std::size_t x, std::size_t width) {
  TerminalState& s = state_;
  if (x + width < s.left_and_right_margins.end) {
    s.cursor.x = x + width;
    s.wrap_next = false;
  } else {
    s.cursor.x = x;
    s.wrap_next = s.modes.dec_auto_wrap;
  }
}

std::optional<std::size_t> Performer::column_holding(std::size_t x, std::size_t width) {
  TerminalState& s = state_;
  const std::size_t left = s.left_and_right_margins.start;
  const std::size_t right = s.left_and_right_margins.end;
  const std::size_t edge = x < right ? right : s.active_screen().physical_cols();
  if (x + width <= edge) return x;
  // Between margins narrower than the cluster nothing holds it; it is
  // written where it lands.
  if (left + width > right) return x;
  if (s.modes.dec_auto_wrap) {
    wrap_to_next_line();
    return s.cursor.x;
  }
  // Written further left it would take the place of what the program wrote
  // there; the program knows its line is full.
  return std::nullopt;
}

void Performer::wrap_to_next_line() {
  TerminalState& s = state_;
  Screen& screen = s.active_screen();
  screen.visible_line_mut(s.cursor.y).set_last_cell_was_wrapped(true, s.seqno);
  const VisibleRowIndex old_row = s.cursor.y;
  VisibleRowIndex row = old_row;
  if (old_row == s.top_and_bottom_margins.end - 1) {
    s.scroll_up_with_pen(1);
  } else {
    row = old_row + 1;
  }
  row = std::min(row, static_cast<VisibleRowIndex>(screen.physical_rows()) - 1);
  s.note_row_change(old_row, row);
  s.cursor.x = s.left_and_right_margins.start;
  s.cursor.y = row;
  s.cursor.seqno = s.seqno;
  s.wrap_next = false;
}

void Performer::print_cluster(std::string_view cluster, std::size_t width) {
  cluster = bounded_cluster(cluster);
  width = shown_form(cluster, width);
  if (width != 0) place_cluster(cluster, width);
}

void Performer::place_cluster(std::string_view cluster, std::size_t width) {
  place_from(begin_placement(), cluster, width);
}

std::optional<std::size_t> Performer::place_from(std::size_t x, std::string_view cluster,
                                                 std::size_t width) {
  TerminalState& s = state_;
  if (width > 1) {
    const std::optional<std::size_t> holding = column_holding(x, width);
    if (!holding) {
      end_placement(x, width);
      return std::nullopt;
    }
    x = *holding;
  }
  Screen& screen = s.active_screen();
  const std::size_t cols = screen.physical_cols();
  surface::Line& line = screen.visible_line_mut(s.cursor.y);
  const std::size_t right_margin = s.left_and_right_margins.end;

  if (s.modes.insert) {
    for (std::size_t i = 0; i < width; ++i) {
      line.insert_cell(x, cell::Cell(U' ', cell::CellAttributes()), right_margin, s.seqno);
      line.update_seqno(s.seqno);
      if (line.len() > cols) line.resize(cols, s.seqno);
    }
  }

  if (trace_) {
    logging::trace(kPerformerLogTarget,
                   "print x={} y={} print_width={} width={} cell=<{} bytes> {}", x, s.cursor.y,
                   width, right_margin, cluster.size(), s.pen.debug_string());
  }

  line.write_grapheme(x, cluster, width, s.pen, s.seqno);
  end_placement(x, width);
  return x;
}

}  // namespace term
