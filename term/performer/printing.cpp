// Printing the pending text: grapheme segmentation, character sets, cell
// widths, insert mode and auto-wrap.

#include <algorithm>
#include <cstdlib>
#include <string>

#include <utf8proc.h>

#include "cell/cell.h"
#include "cell/unicode-width.h"
#include "logging/log.h"
#include "term/performer/charsets.h"
#include "term/performer/performer.h"
#include "utf8/decode.h"

namespace term {

namespace {

constexpr std::string_view kTarget = "corvane_term::terminalstate::performer";

bool is_printable_ascii(unsigned char byte) { return byte >= 0x20 && byte < 0x7f; }

bool is_ascii(std::string_view text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// NFC form of the text, or nothing when it is already NFC (or cannot be
// normalised, in which case it is printed as it came).
std::optional<std::string> nfc_if_changed(std::string_view text) {
  if (is_ascii(text)) return std::nullopt;
  const std::string terminated(text);
  utf8proc_uint8_t* normalized =
      utf8proc_NFC(reinterpret_cast<const utf8proc_uint8_t*>(terminated.c_str()));
  if (!normalized) return std::nullopt;
  std::string out(reinterpret_cast<const char*>(normalized));
  std::free(normalized);
  if (out == text) return std::nullopt;
  return out;
}

// Printable ASCII, ideographs and kana: their grapheme break property is
// Other and they join no conjunct, so a cluster always ends between two of
// them; their widths are the same under every Unicode version. 0 for any
// other code point.
std::size_t plain_width(char32_t c) {
  if (c >= 0x20 && c < 0x7F) return 1;
  if ((c >= 0x4E00 && c <= 0x9FFF) || (c >= 0x3041 && c <= 0x3096)) return 2;
  return 0;
}

}  // namespace

void Performer::flush_print() {
  std::string& pending = state_.pending_print;
  if (pending.empty()) return;

  std::string normalized_storage;
  std::string_view text = pending;
  if (state_.config->normalize_output_to_unicode_nfc()) {
    if (auto normalized = nfc_if_changed(text)) {
      normalized_storage = std::move(*normalized);
      text = normalized_storage;
    }
  }

  const bool trace = logging::enabled(logging::Level::Trace, kTarget);
  const auto& overrides = state_.unicode_version.cell_widths;
  const bool ascii_is_narrow = !overrides || overrides->empty();

  // A break always falls between two ASCII characters, so runs of them are
  // printed byte by byte and only the rest goes through segmentation; the
  // ASCII character just before other text may start a longer cluster.
  std::size_t i = 0;
  const std::size_t n = text.size();
  while (i < n) {
    std::size_t j = i;
    if (ascii_is_narrow) {
      while (j < n && is_printable_ascii(static_cast<unsigned char>(text[j]))) ++j;
      if (j < n && j > i) --j;
      if (j > i) {
        print_ascii_run(text.substr(i, j - i), trace);
        i = j;
        if (i >= n) break;
      }
    }
    std::size_t k = i + 1;
    while (k < n && !(static_cast<unsigned char>(text[k - 1]) < 0x80 &&
                      static_cast<unsigned char>(text[k]) < 0x80)) {
      ++k;
    }
    print_segment(text.substr(i, k - i), ascii_is_narrow, trace);
    i = k;
  }
  pending.clear();
}

void Performer::print_segment(std::string_view segment, bool default_widths, bool trace) {
  const CharSet charset = state_.shift_out ? state_.g1_charset : state_.g0_charset;
  const bool plain_allowed = default_widths && charset == CharSet::Ascii;
  std::size_t pos = 0;
  while (pos < segment.size()) {
    if (plain_allowed) {
      // A plain code point followed by another (or by the end) is a cluster
      // of its own, with the width of its class: no segmentation needed.
      std::size_t next = pos;
      const char32_t c = utf8::next_lossy(segment, next);
      if (std::size_t width = plain_width(c)) {
        std::size_t after = next;
        if (next == segment.size() || plain_width(utf8::next_lossy(segment, after)) != 0) {
          place_cluster(segment.substr(pos, next - pos), width, trace);
          pos = next;
          continue;
        }
      }
    }
    const std::size_t len = cell::detail::next_grapheme_length(segment, pos);
    print_cluster(segment.substr(pos, len), 0, trace);
    pos += len;
  }
}

void Performer::print_ascii_run(std::string_view run, bool trace) {
  TerminalState& s = state_;
  const CharSet charset = s.shift_out ? s.g1_charset : s.g0_charset;
  if (charset != CharSet::Ascii || s.insert || trace) {
    for (std::size_t i = 0; i < run.size(); ++i) print_cluster(run.substr(i, 1), 1, trace);
    return;
  }
  // The same steps as print_cluster for one-column clusters, with the line
  // looked up once per row.
  std::size_t i = 0;
  while (i < run.size()) {
    if (s.wrap_next) wrap_to_next_line();
    Screen& screen = s.active_screen();
    surface::Line& line = screen.visible_line_mut(s.cursor.y);
    const std::size_t right_margin = s.left_and_right_margins.end;
    std::size_t x = std::min(s.cursor.x, screen.physical_cols() - 1);
    while (i < run.size()) {
      if (x + 1 < right_margin) {
        // Every byte up to the one before the margin moves the cursor on.
        const std::size_t n = std::min(run.size() - i, right_margin - 1 - x);
        line.write_ascii_run(x, run.substr(i, n), s.pen, s.seqno);
        x += n;
        i += n;
        s.wrap_next = false;
        continue;
      }
      line.write_grapheme(x, run.substr(i, 1), 1, s.pen, s.seqno);
      ++i;
      if (s.dec_auto_wrap) {
        s.wrap_next = true;
        break;
      }
      s.wrap_next = false;
    }
    s.cursor.x = x;
  }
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

void Performer::print_cluster(std::string_view cluster, std::size_t width, bool trace) {
  TerminalState& s = state_;
  const CharSet charset = s.shift_out ? s.g1_charset : s.g0_charset;
  if (charset != CharSet::Ascii) {
    cluster = translate_for_charset(charset, cluster);
    width = 0;
  }
  if (width == 0) width = cell::grapheme_column_width(cluster, &s.unicode_version);
  if (width == 0) {
    if (!cell::grapheme_is_white_space(cluster)) {
      logging::trace(kTarget, "Eliding zero-width grapheme of {} bytes", cluster.size());
      return;
    }
    width = 1;
  }

  place_cluster(cluster, width, trace);
}

void Performer::place_cluster(std::string_view cluster, std::size_t width, bool trace) {
  TerminalState& s = state_;
  if (s.wrap_next) wrap_to_next_line();

  Screen& screen = s.active_screen();
  const std::size_t cols = screen.physical_cols();
  // A cursor left one past the last column prints on the last column.
  const std::size_t x = std::min(s.cursor.x, cols - 1);
  surface::Line& line = screen.visible_line_mut(s.cursor.y);
  const std::size_t right_margin = s.left_and_right_margins.end;

  if (s.insert) {
    for (std::size_t i = 0; i < width; ++i) {
      line.insert_cell(x, cell::Cell(U' ', cell::CellAttributes()), right_margin, s.seqno);
      line.update_seqno(s.seqno);
      if (line.len() > cols) line.resize(cols, s.seqno);
    }
  }

  if (trace) {
    logging::trace(kTarget, "print x={} y={} print_width={} width={} cell=<{} bytes> {}", x,
                   s.cursor.y, width, right_margin, cluster.size(), s.pen.debug_string());
  }

  line.write_grapheme(x, cluster, width, s.pen, s.seqno);

  if (x + width < right_margin) {
    s.cursor.x = x + width;
    s.wrap_next = false;
  } else {
    s.cursor.x = x;
    s.wrap_next = s.dec_auto_wrap;
  }
}

}  // namespace term
