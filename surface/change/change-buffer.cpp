#include "surface/change/change-buffer.h"

#include <algorithm>
#include <limits>
#include <string_view>

#include "cell/unicode-width.h"

namespace surface {

namespace {

// Wide enough for any sum of a 64-bit coordinate and a 64-bit offset.
using Wide = __int128;

std::int64_t clamp_to_i64(Wide v) {
  constexpr Wide kMin = std::numeric_limits<std::int64_t>::min();
  constexpr Wide kMax = std::numeric_limits<std::int64_t>::max();
  return static_cast<std::int64_t>(std::clamp(v, kMin, kMax));
}

std::size_t clamp_to_size(Wide v) {
  constexpr Wide kMax = std::numeric_limits<std::size_t>::max();
  return static_cast<std::size_t>(std::clamp(v, Wide{0}, kMax));
}

// The target of one axis before the remainder: where Relative, Absolute or
// EndRelative point on an axis of `extent` cells from `current`.
Wide target_of(const AxisPosition& pos, Wide current, Wide extent) {
  switch (pos.kind) {
    case AxisPosition::Kind::Relative:
      return current + pos.offset;
    case AxisPosition::Kind::Absolute:
      return static_cast<Wide>(pos.value);
    case AxisPosition::Kind::EndRelative:
      return extent - static_cast<Wide>(pos.value);
  }
  return current;
}

}  // namespace

void ChangeBuffer::add(Change change) {
  if (const auto* text = change.get<Change::Text>()) {
    cell::for_each_grapheme(text->text, [this](std::string_view g) {
      const bool control = g == "\r\n" || g == "\r" || g == "\n";
      const std::size_t width = control ? 0 : cell::grapheme_column_width(g);
      // A wide grapheme that does not fit in what is left of the row goes
      // to the next one, where the terminal puts it.
      const bool does_not_fit =
          width > 0 && width <= screen_cols && cursor_x < screen_cols && cursor_x + width > screen_cols;
      if (cursor_x == screen_cols || does_not_fit) {
        cursor_y = clamp_to_i64(Wide{cursor_y} + 1);
        cursor_x = 0;
      }
      if (g == "\r\n") {
        cursor_y = clamp_to_i64(Wide{cursor_y} + 1);
        cursor_x = 0;
      } else if (g == "\r") {
        cursor_x = 0;
      } else if (g == "\n") {
        cursor_y = clamp_to_i64(Wide{cursor_y} + 1);
      } else {
        cursor_x = clamp_to_size(Wide{cursor_x} + width);
      }
    });
    render_y_max = std::max(render_y_max, cursor_y);
    render_y_min = std::min(render_y_min, cursor_y);
  } else if (const auto* move = change.get<Change::CursorPosition>()) {
    if (screen_cols == 0 || screen_rows == 0) {
      // No surface to move on: the cursor stays at the origin.
      cursor_x = 0;
      cursor_y = 0;
    } else {
      const Wide cols = static_cast<Wide>(screen_cols);
      const Wide rows = static_cast<Wide>(screen_rows);
      // The remainder keeps the dividend's sign. A column left of the first
      // one cannot be held; a terminal stops such a move at column 0.
      const Wide x = target_of(move->x, static_cast<Wide>(cursor_x), cols) % cols;
      const Wide y = target_of(move->y, Wide{cursor_y}, rows) % rows;
      cursor_x = clamp_to_size(x);
      cursor_y = clamp_to_i64(y);
    }
    render_y_max = std::max(render_y_max, cursor_y);
    render_y_min = std::min(render_y_min, cursor_y);
  } else if (const auto* image = change.get<Change::Image>()) {
    cursor_x = clamp_to_size(Wide{cursor_x} + image->image.width);
    render_y_max = std::max(render_y_max,
                            clamp_to_i64(Wide{cursor_y} + static_cast<Wide>(image->image.height)));
  } else if (change.get<Change::ClearScreen>() || change.get<Change::ScrollRegionUp>() ||
             change.get<Change::ScrollRegionDown>()) {
    cursor_x = 0;
    cursor_y = 0;
  }
  changes.push_back(std::move(change));
}

void ChangeBuffer::move_to(std::size_t x, std::int64_t y) {
  add(Change::CursorPosition{
      AxisPosition::relative(clamp_to_i64(static_cast<Wide>(x) - static_cast<Wide>(cursor_x))),
      AxisPosition::relative(clamp_to_i64(Wide{y} - Wide{cursor_y})),
  });
}

}  // namespace surface
