/*
 * Turns the rectangle's one-based corners into zero-based screen positions, shifted by the margins
 * in origin mode, and adds up the cells between them. Rows are clipped to the screen by the loop
 * bound, while columns are filtered cell by cell. The sum is then formatted as the reply, tagged
 * with the id of the request.
 */
#include "term/window-ops/rectangle-checksum.h"

#include <algorithm>

#include <fmt/format.h>

namespace term {

namespace {

constexpr std::uint16_t kEmptySum = 0x20;

// The first code point of a cell's UTF-8 text (its low byte is what counts).
std::uint32_t first_code_point(std::string_view text) {
  if (text.empty()) return 0;
  const auto lead = static_cast<unsigned char>(text[0]);
  std::size_t length = 1;
  std::uint32_t value = lead;
  if (lead >= 0xf0) {
    length = 4;
    value = lead & 0x07;
  } else if (lead >= 0xe0) {
    length = 3;
    value = lead & 0x0f;
  } else if (lead >= 0xc0) {
    length = 2;
    value = lead & 0x1f;
  }
  // ASCII bytes, stray continuation bytes and sequences cut short all yield the first byte itself.
  if (length == 1 || text.size() < length) return lead;
  for (std::size_t i = 1; i < length; ++i) {
    // Each continuation byte adds six bits: e4 b8 80 goes from 0x4 to 0x138 to 0x4e00, whose low
    // byte is 0.
    value = (value << 6) | (static_cast<unsigned char>(text[i]) & 0x3f);
  }
  return value;
}

// Both 0 and 1 map to 0.
std::int64_t zero_based(escape_parser::csi::OneBased value) {
  return static_cast<std::int64_t>(std::max<std::uint32_t>(value.value, 1)) - 1;
}

}  // namespace

std::uint16_t rectangle_checksum(const CursorScroll& state,
                                 const escape_parser::csi::Window::ChecksumRectangularArea& area) {
  std::int64_t top = zero_based(area.top);
  std::int64_t bottom = zero_based(area.bottom);
  std::int64_t left = zero_based(area.left);
  std::int64_t right = zero_based(area.right);
  if (state.modes.dec_origin_mode) {
    top += state.top_and_bottom_margins.start;
    bottom += state.top_and_bottom_margins.start;
    left += static_cast<std::int64_t>(state.left_and_right_margins.start);
    right += static_cast<std::int64_t>(state.left_and_right_margins.start);
  }
  if (bottom < top) return kEmptySum;

  const Screen& screen = state.active_screen();
  const auto last_row = static_cast<std::int64_t>(screen.physical_rows()) - 1;
  std::uint16_t sum = 0;
  for (std::int64_t row = top; row <= std::min(bottom, last_row); ++row) {
    for (const surface::CellRef& c : screen.visible_line(row).visible_cells()) {
      const auto column = static_cast<std::int64_t>(c.cell_index());
      if (column < left) continue;
      // Stopping here relies on cells coming in rising column order.
      if (column > right) break;
      sum = static_cast<std::uint16_t>(sum + (first_code_point(c.str()) & 0xff));
    }
  }
  // A sum that wraps to exactly 0 is also reported as 0x20.
  return sum == 0 ? kEmptySum : sum;
}

std::string rectangle_checksum_answer(
    const CursorScroll& state, const escape_parser::csi::Window::ChecksumRectangularArea& area) {
  return fmt::format("\x1bP{}!~{:04x}\x1b\\", area.request_id, rectangle_checksum(state, area));
}

}  // namespace term
