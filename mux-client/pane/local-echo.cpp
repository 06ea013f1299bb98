// Local echo and the lag indicator: while the server answers slowly, typed
// keys and pasted text are drawn on the cached cursor row at once, double
// underlined, and the top row shows how long the server has been silent.
// Nothing is echoed on a row whose text contains "sword" (a password
// prompt), for keys and pastes alike.

#include <cmath>

#include "mux-client/domain/client-domain.h"
#include "mux-client/pane/paste-wrap.h"
#include "mux-client/pane/renderable.h"

namespace mux_client {

namespace {

cell::CellAttributes echo_attributes() {
  cell::CellAttributes attrs;
  attrs.set_underline(cell::Underline::Double);
  return attrs;
}

// Searching for the tail matches both "Password:" and "password for", whatever the case of the
// first letter.
bool hides_password(const surface::Line& line) {
  return std::string(line.as_str().view()).find("sword") != std::string::npos;
}

// A key that passes is one of the four arrows or has a character, which lets echo_key_locally read
// as_char unchecked once the arrows are handled. Any modifier beyond Shift alone is refused.
bool echoable(const input_types::KeyCode& key, input_types::Modifiers modifiers) {
  if (modifiers != input_types::Modifiers::NONE && modifiers != input_types::Modifiers::SHIFT) {
    return false;
  }
  using Kind = input_types::KeyCode::Kind;
  switch (key.kind()) {
    case Kind::LeftArrow:
    case Kind::RightArrow:
    case Kind::UpArrow:
    case Kind::DownArrow:
      return true;
    default:
      return key.as_char().has_value();
  }
}

}  // namespace

// The latency is the one apply_changes_to_surface measures from input serials. With a threshold of
// 100, a latency of 100 echoes and 99 does not; a link without a threshold leaves the echo off.
bool Renderable::echo_active() const {
  return link && link->local_echo_threshold_ms && input_latency_ms >= *link->local_echo_threshold_ms;
}

// Returns the cached text for editing in place, or null when the row is not held or is a bare
// Fetching placeholder. The pointer leads into the cache entry and holds until that entry is
// replaced or dropped. A LineAndFetching row keeps its state, so the reply under way can still
// replace the prediction.
surface::Line* Renderable::echo_line(mux::StableRowIndex row) {
  LineEntry* entry = lines.find(row);
  if (!entry) return nullptr;
  if (auto* line = std::get_if<LineEntry::Line>(&entry->state)) return &line->line;
  if (auto* both = std::get_if<LineEntry::LineAndFetching>(&entry->state)) return &both->line;
  if (auto* stale = std::get_if<LineEntry::Stale>(&entry->state)) {
    // An echoed stale row is shown as it now is.
    entry->state = LineEntry::Line{std::move(stale->line)};
    return &std::get<LineEntry::Line>(entry->state).line;
  }
  return nullptr;
}

void Renderable::echo_key_locally(const input_types::KeyCode& key,
                                  input_types::Modifiers modifiers) {
  if (!echo_active() || !echoable(key, modifiers)) return;
  surface::Line* line = echo_line(cursor_position.y);
  if (!line || hides_password(*line)) return;
  auto& x = cursor_position.x;
  auto& y = cursor_position.y;
  using Kind = input_types::KeyCode::Kind;
  switch (key.kind()) {
    case Kind::LeftArrow: if (x > 0) --x; return;
    case Kind::RightArrow: ++x; return;
    case Kind::UpArrow: if (y > std::numeric_limits<mux::StableRowIndex>::min()) --y; return;
    case Kind::DownArrow: ++y; return;
    default: break;
  }
  const char32_t c = *key.as_char();
  if (c == U'\r') {
    x = 0;
    ++y;
  } else if (c == 8) {
    if (x > 0) {
      // At x = 5, cell 4 is deleted and the cursor moves to 4; at column 0 nothing happens.
      line->delete_cell(x - 1, 0);
      --x;
    }
  } else if (c == 127) {
    line->delete_cell(x, 0);
  } else if (c >= 0x20) {
    cell::Cell cell(c, echo_attributes());
    // A double-width character moves the cursor by 2, and one of width 0 still counts as one
    // column.
    const std::size_t width = std::max<std::size_t>(cell.width(), 1);
    line->set_cell(x, std::move(cell), 0);
    x += width;
  }
}

void Renderable::echo_paste_locally(std::string_view text) {
  if (!echo_active()) return;
  const std::vector<std::string> pieces = wrap_paste(text, dimensions.cols);
  if (surface::Line* first = echo_line(cursor_position.y); first && hides_password(*first)) return;
  const mux::StableRowIndex row0 = cursor_position.y;
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    surface::Line* line = echo_line(row0 + static_cast<mux::StableRowIndex>(i));
    if (!line) continue;
    surface::Line piece = surface::Line::from_text(pieces[i], echo_attributes(), 0);
    if (i == 0) {
      std::size_t x = cursor_position.x;
      for (const auto& cell : piece.visible_cells()) {
        const std::size_t width = std::max<std::size_t>(cell.width(), 1);
        line->set_cell(x, cell::Cell::new_grapheme_with_width(cell.str(), width, cell.attrs()), 0);
        x += width;
      }
      cursor_position.x = x;
    } else {
      line->resize_and_clear(0, 0, cell::CellAttributes());
      // Counted first, because the next statement moves `piece` away.
      const std::size_t cells = piece.len();
      line->append_line(std::move(piece), 0);
      cursor_position.x = cells;
    }
  }
  // wrap_paste returns at least one piece, so this never moves the cursor up: one piece keeps the
  // row, three move it down by 2.
  cursor_position.y += static_cast<mux::StableRowIndex>(pieces.size()) - 1;
}

void Renderable::draw_lag_indicator(mux::StableRowIndex row, surface::Line& line) const {
  if (!link || !link->overlay_lag_indicator || row != dimensions.physical_top || !server_is_tardy()) {
    return;
  }
  const std::chrono::duration<double> elapsed = Clock::now() - last_response_time;
  const auto seconds = static_cast<std::uint64_t>(std::llround(elapsed.count()));
  const std::string text = fmt::format("tondrel-tty: {}s⏳since last response", seconds);
  const surface::Line probe = surface::Line::from_text(text, cell::CellAttributes(), 0);
  // Measured in cells, since the hourglass takes several bytes in UTF-8.
  const std::size_t width = probe.len();
  cell::CellAttributes attrs;
  attrs.set_foreground(cell::ColorAttribute::palette(15));
  attrs.set_background(cell::ColorAttribute::palette(12));
  // A text of 30 cells in 80 columns starts at column 50. A text wider than the row starts at 0,
  // which keeps the subtraction from wrapping around.
  const std::size_t column = width > dimensions.cols ? 0 : dimensions.cols - width;
  line.overlay_text_with_attribute(column, text, attrs, 0);
}

}  // namespace mux_client
