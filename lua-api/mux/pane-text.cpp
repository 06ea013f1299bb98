// Screen rows and regions of a pane as text.

#include "lua-api/mux/pane-text.h"

#include <algorithm>
#include <limits>

#include "utf8/decode.h"
#include "utf8/white-space.h"

namespace lua_api {

namespace {

constexpr std::size_t kEndOfRow = std::numeric_limits<std::size_t>::max();

std::size_t plus_one(std::size_t x) { return x == kEndOfRow ? x : x + 1; }

void append_visible_text(std::string& text, const surface::Line& line) {
  for (const surface::CellRef& cell : line.visible_cells()) text += cell.str();
}

template <class Lines, class LineOf>
std::string text_of(const Lines& lines, LineOf line_of) {
  std::string text;
  for (const auto& line : lines) {
    append_visible_text(text, line_of(line));
    trim_white_space_end(text);
    text += '\n';
  }
  trim_white_space_end(text);
  return text;
}

}  // namespace

mux::RowRange screen_row_range(const mux::RenderableDimensions& dimensions,
                               std::optional<std::size_t> rows) {
  using Row = mux::StableRowIndex;
  constexpr Row kMin = std::numeric_limits<Row>::min();
  constexpr Row kMax = std::numeric_limits<Row>::max();
  const std::size_t height = dimensions.viewport_rows;
  const Row top_of_screen = dimensions.physical_top;
  // Row differences in unsigned arithmetic, which wraps, come out exact.
  const auto headroom =
      static_cast<std::uint64_t>(kMax) - static_cast<std::uint64_t>(top_of_screen);
  const Row bottom = height >= headroom
                         ? kMax
                         : static_cast<Row>(static_cast<std::uint64_t>(top_of_screen) + height);
  const std::size_t n = rows.value_or(height);
  // The rows from the lowest one there is up to the bottom.
  const auto room = static_cast<std::uint64_t>(bottom) - static_cast<std::uint64_t>(kMin);
  const Row top = n >= room ? kMin : static_cast<Row>(static_cast<std::uint64_t>(bottom) - n);
  return {top, bottom};
}

void trim_white_space_end(std::string& text) {
  while (!text.empty()) {
    std::size_t start = text.size() - 1;
    while (start > 0 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) --start;
    const utf8::Decoded decoded = utf8::decode_at(text, start);
    if (!decoded.value || start + decoded.length != text.size() ||
        !utf8::is_white_space(*decoded.value)) {
      return;
    }
    text.resize(start);
  }
}

std::string text_of_lines(std::span<const surface::Line> lines) {
  return text_of(lines, [](const surface::Line& line) -> const surface::Line& { return line; });
}

std::string text_of_logical_lines(std::span<const mux::LogicalLine> lines) {
  return text_of(lines,
                 [](const mux::LogicalLine& line) -> const surface::Line& { return line.logical; });
}

std::string text_of_region(const mux::Pane& pane, const term::SemanticZone& zone) {
  const mux::StableRowIndex first = zone.start_y;
  const mux::StableRowIndex last = zone.end_y;
  const mux::StableRowIndex past_last =
      last == std::numeric_limits<mux::StableRowIndex>::max() ? last : last + 1;
  std::string text;
  bool ended_wrapped = false;
  for (const mux::LogicalLine& logical : pane.get_logical_lines({first, past_last})) {
    if (!text.empty() && !ended_wrapped) text += '\n';
    const std::size_t count = logical.physical_lines.size();
    for (std::size_t i = 0; i < count; ++i) {
      const mux::StableRowIndex row = logical.first_row + static_cast<mux::StableRowIndex>(i);
      if (row < first || row > last) continue;
      std::size_t begin = 0;
      std::size_t end = kEndOfRow;
      if (first == last) {
        begin = std::min(zone.start_x, zone.end_x);
        end = plus_one(std::max(zone.start_x, zone.end_x));
      } else if (row == last) {
        end = plus_one(zone.end_x);
      } else if (row == first) {
        begin = zone.start_x;
      }
      const surface::Line& line = logical.physical_lines[i];
      std::string part = line.columns_as_str(begin, end);
      if (i + 1 == count) trim_white_space_end(part);
      text += part;
      ended_wrapped = line.len() > 0 && end >= line.len() && line.last_cell_was_wrapped();
    }
  }
  return text;
}

}  // namespace lua_api
