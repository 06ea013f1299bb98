#pragma once

// What the command palette and the character selector share: a filter
// line over rows of matches in a rounded box at z-index 100, the selected
// row inverted, and the moves of the highlight. Each modal makes its rows;
// this lays them out.

#include <memory>
#include <string>
#include <vector>

#include "color/srgba.h"
#include "gui/box-model/element.h"
#include "gui/painted-modal/painted-modal.h"
#include "input-types/key-code.h"
#include "input-types/modifiers.h"

namespace gui::command_palette {

struct ListBoxStyle {
  color::SrgbaTuple fg;
  color::SrgbaTuple bg;
  float margin_cells = 0.25f;
  float x = 0;          // the box's top-left corner in window pixels
  float y = 0;
  float width = 0;      // the room offered
  float height = 0;
  float min_width = 0;  // pixels; 0: none
};

// Rows: one element each, made by the modal; the selected one is inverted
// here. `row_font` also draws the filter line.
render::RenderResult<std::vector<box_model::ComputedElement>> layout_list_box(
    const painted_modal::ModalLayoutInputs& in,
    const std::shared_ptr<font::loaded::LoadedFont>& font, const render::RenderMetrics& metrics,
    const ListBoxStyle& style, std::string filter_line, std::vector<box_model::Element> rows,
    std::size_t selected_in_rows);

// The highlight moves of both modals.
struct RowCursor {
  std::size_t selected = 0;
  std::size_t top = 0;

  void reset() { selected = top = 0; }
  // Up by one; the first visible row follows.
  void up(std::size_t by = 1);
  // Down within `limit` rows; the last visible row follows.
  void down(std::size_t limit, std::size_t rows_on_screen, std::size_t by = 1);
  // Down within `limit`; once past half a page the row stays in the middle.
  void move_centred(std::ptrdiff_t by, std::size_t limit, std::size_t rows_on_screen);
};

// Typing (plain or shifted), Backspace and CTRL-u on a modal's filter
// text; each puts the highlight back on the first row. False for any other
// key.
bool edit_filter_text(std::string& text, RowCursor& cursor, const input_types::KeyCode& key,
                      input_types::Modifiers mods);

// (height × 8 ÷ 10) ÷ row height − 2, at least 1.
std::size_t rows_that_fit(float pixel_height, float row_height);

}  // namespace gui::command_palette
