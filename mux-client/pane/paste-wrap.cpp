// Breaking a paste into rows: words, their widths, and the least ragged
// choice of breaks.

#include "mux-client/pane/paste-wrap.h"

#include <algorithm>
#include <limits>

#include "cell/unicode-width.h"

namespace mux_client {
namespace {

// A word with the spaces after it.
struct Fragment {
  std::string_view word;
  std::size_t width = 0;
  std::size_t space = 0;
};

// Each line's cost is its count (fewer rows win) and its unused columns
// squared (even rows win); the last row's gap is free.
constexpr std::uint64_t kRowPenalty = 1000;

std::string_view strip_trailing_spaces(std::string_view text) {
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

// Words wider than a row are cut at grapheme boundaries.
std::vector<Fragment> fragments_of(std::string_view line, std::size_t width) {
  std::vector<Fragment> out;
  std::size_t at = 0;
  while (at < line.size()) {
    std::size_t end = line.find(' ', at);
    if (end == std::string_view::npos) end = line.size();
    std::size_t next = line.find_first_not_of(' ', end);
    if (next == std::string_view::npos) next = line.size();
    const std::string_view word = line.substr(at, end - at);
    std::size_t piece_start = 0;
    std::size_t piece_width = 0;
    std::size_t offset = 0;
    cell::for_each_grapheme(word, [&](std::string_view grapheme) {
      const std::size_t columns = cell::grapheme_column_width(grapheme);
      if (piece_width > 0 && piece_width + columns > width) {
        out.push_back({word.substr(piece_start, offset - piece_start), piece_width, 0});
        piece_start = offset;
        piece_width = 0;
      }
      piece_width += columns;
      offset += grapheme.size();
    });
    out.push_back({word.substr(piece_start), piece_width, next - end});
    at = next;
  }
  return out;
}

void wrap_line(std::string_view line, std::size_t width, std::vector<std::string>& rows) {
  const std::vector<Fragment> words = fragments_of(line, width);
  const std::size_t n = words.size();
  if (n == 0) {
    rows.emplace_back();
    return;
  }
  constexpr std::uint64_t kNone = std::numeric_limits<std::uint64_t>::max();
  // best[i]: the least cost of rows holding words i..n-1; next[i]: where the
  // first of those rows ends.
  std::vector<std::uint64_t> best(n + 1, kNone);
  std::vector<std::size_t> next(n + 1, n);
  best[n] = 0;
  for (std::size_t i = n; i-- > 0;) {
    std::size_t used = 0;
    for (std::size_t j = i; j < n; ++j) {
      used += words[j].width;
      // A single fragment always fits: no word is wider than a row.
      if (used > width && j > i) break;
      const std::uint64_t gap = width > used ? width - used : 0;
      const std::uint64_t cost = kRowPenalty + (j + 1 == n ? 0 : gap * gap);
      if (best[j + 1] != kNone && cost + best[j + 1] < best[i]) {
        best[i] = cost + best[j + 1];
        next[i] = j + 1;
      }
      used += words[j].space;
    }
  }
  for (std::size_t i = 0; i < n; i = next[i]) {
    std::string row;
    for (std::size_t j = i; j < next[i]; ++j) {
      row.append(words[j].word);
      if (j + 1 < next[i]) row.append(words[j].space, ' ');
    }
    rows.push_back(std::move(row));
  }
}

}  // namespace

std::vector<std::string> wrap_paste(std::string_view text, std::size_t width) {
  if (text.find('\n') == std::string_view::npos && cell::unicode_column_width(text) <= width) {
    return {std::string(strip_trailing_spaces(text))};
  }
  width = std::max<std::size_t>(width, 1);
  std::vector<std::string> rows;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = text.find('\n', start);
    wrap_line(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start),
              width, rows);
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return rows;
}

}  // namespace mux_client
