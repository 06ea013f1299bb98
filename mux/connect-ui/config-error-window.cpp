// The window that collects configuration errors, and the wrapping of their text.

#include "mux/connect-ui/config-error-window.h"

#include <algorithm>
#include <mutex>
#include <optional>
#include <vector>

#include "cell/unicode-width.h"
#include "logging/log.h"
#include "mux/log-targets.h"
#include "vantile/line-editor/grapheme.h"

namespace mux {
namespace {

// Collects configuration errors in one shared window and breaks their text into rows.
// show_configuration_error_window reuses the window kept in the slot if it still takes requests,
// otherwise it opens another and stores its handle; after that it sends the wrapped text. The
// slot's mutex guards the handle for both functions that use it. wrap_text works line by line:
// split_lines finds the lines, wrap_line fills rows with words, and cut_word breaks up words that
// are too wide.
struct ErrorWindowSlot {
  std::mutex mutex;
  std::optional<ConnectionUI> window;
};

ErrorWindowSlot& error_window() {
  static ErrorWindowSlot* slot = new ErrorWindowSlot();  // lives until exit
  return *slot;
}

std::vector<std::string_view> split_lines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (true) {
    const std::size_t end = text.find('\n');
    // Without a further line feed `end` is npos and substr takes the rest: "a\n" gives "a" and "",
    // and empty text gives one empty line.
    lines.push_back(text.substr(0, end));
    if (end == std::string_view::npos) return lines;
    text.remove_prefix(end + 1);
  }
}

// Pieces of `word` no wider than `columns`, cut between grapheme clusters.
std::vector<std::string> cut_word(std::string_view word, std::size_t columns) {
  std::vector<std::string> pieces;
  const std::vector<std::size_t> boundaries = vantile::grapheme_boundaries(word);
  std::string piece;
  std::size_t width = 0;
  for (std::size_t i = 0; i + 1 < boundaries.size(); ++i) {
    const std::string_view cluster = word.substr(boundaries[i], boundaries[i + 1] - boundaries[i]);
    const std::size_t cluster_width = cell::unicode_column_width(cluster);
    // The test for width > 0 keeps an empty piece from being pushed when a single cluster is wider
    // than `columns`; that cluster gets a piece of its own.
    if (width > 0 && width + cluster_width > columns) {
      pieces.push_back(std::move(piece));
      piece.clear();
      width = 0;
    }
    piece += cluster;
    width += cluster_width;
  }
  if (!piece.empty()) pieces.push_back(std::move(piece));
  return pieces;
}

// One line of the text wrapped into lines joined by "\n". Its indentation
// stays in front of its first row; an empty line stays one empty row.
std::string wrap_line(std::string_view line, std::size_t columns) {
  // A line of spaces has no first word: npos is cut down to the line's length, so the whole line
  // counts as indentation.
  std::size_t indent = std::min(line.find_first_not_of(' '), line.size());
  if (indent >= columns) indent = 0;
  std::vector<std::string> rows;
  std::string current(line.substr(0, indent));
  std::size_t width = indent;
  bool row_has_words = false;
  std::size_t start = indent;
  while (start < line.size()) {
    std::size_t space = line.find(' ', start);
    if (space == std::string_view::npos) space = line.size();
    const std::string_view word = line.substr(start, space - start);
    start = space + 1;
    if (word.empty()) continue;
    for (std::string& piece : cut_word(word, columns)) {
      const std::size_t piece_width = cell::unicode_column_width(piece);
      // With 10 columns "hello world" needs 5 + 1 + 5 = 11 cells, so "world" starts a new row,
      // without the indentation.
      if (row_has_words && width + 1 + piece_width > columns) {
        rows.push_back(std::move(current));
        current.clear();
        width = 0;
        row_has_words = false;
      }
      if (row_has_words) {
        current += ' ';
        ++width;
      }
      current += piece;
      width += piece_width;
      row_has_words = true;
    }
  }
  rows.push_back(std::move(current));
  std::string out;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (i > 0) out += '\n';
    out += rows[i];
  }
  return out;
}

}  // namespace

std::string wrap_text(std::string_view text, std::size_t columns) {
  columns = std::max<std::size_t>(columns, 1);
  std::string out;
  bool first = true;
  for (std::string_view line : split_lines(text)) {
    if (!first) out += '\n';
    out += wrap_line(line, columns);
    first = false;
  }
  return out;
}

std::optional<ConnectionUI> configuration_error_window() {
  std::lock_guard lock(error_window().mutex);
  return error_window().window;
}

void show_configuration_error_window(std::string_view text) {
  logging::error(kConnUiLogTarget, "Configuration Error: {}", text);
  std::optional<ConnectionUI> ui;
  {
    ErrorWindowSlot& slot = error_window();
    // Held during the check of about 50 ms as well, so two errors arriving together cannot each
    // open a window.
    std::lock_guard lock(slot.mutex);
    if (slot.window) {
      ConnectionUI open = *slot.window;
      open.output_str("\n");
      if (open.test_alive()) ui = std::move(open);
    }
    if (!ui) {
      ui = ConnectionUI::new_with_no_close_delay();
      ui->title(kConfigErrorTitle);
      // The stored copy still feeds the window after `ui` is gone, which lets the next error reuse
      // it.
      slot.window = *ui;
    }
  }
  ui->output_str(wrap_text(text, kConfigErrorColumns) + "\n");
}

}  // namespace mux
