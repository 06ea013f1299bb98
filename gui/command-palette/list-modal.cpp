#include "gui/command-palette/list-modal.h"

#include <algorithm>
#include <cmath>

#include "gui/box-model/compute-element.h"
#include "gui/cell-colors/linear-color.h"
#include "gui/custom-glyph/ui-polys.h"
#include "utf8/boundary.h"
#include "utf8/encode.h"

namespace gui::command_palette {

namespace {

using box_model::Dimension;
using custom_glyph::UiShape;

box_model::SizedPoly rounded(UiShape shape) {
  return {Dimension::cells(0.25f), Dimension::cells(0.25f), custom_glyph::ui_polys(shape)};
}

}  // namespace

render::RenderResult<std::vector<box_model::ComputedElement>> layout_list_box(
    const painted_modal::ModalLayoutInputs& in,
    const std::shared_ptr<font::loaded::LoadedFont>& font, const render::RenderMetrics& metrics,
    const ListBoxStyle& style, std::string filter_line, std::vector<box_model::Element> rows,
    std::size_t selected_in_rows) {
  const color::LinearRgba fg = cell_colors::to_linear(style.fg);
  const color::LinearRgba bg = cell_colors::to_linear(style.bg);
  const color::LinearRgba clear{0, 0, 0, 0};

  std::vector<box_model::Element> children;
  box_model::Element filter = box_model::Element::make(font, box_model::ElementContent::text_content(std::move(filter_line)));
  filter.colors.text = box_model::InheritableColor::plain(fg);
  filter.colors.bg = box_model::InheritableColor::plain(clear);
  filter.display = box_model::DisplayType::Block;
  children.push_back(std::move(filter));
  for (std::size_t i = 0; i < rows.size(); ++i) {
    box_model::Element& row = rows[i];
    const bool selected = i == selected_in_rows;
    row.colors.text = box_model::InheritableColor::plain(selected ? bg : fg);
    row.colors.bg = box_model::InheritableColor::plain(selected ? fg : clear);
    row.padding.left = Dimension::cells(0.25f);
    row.padding.right = Dimension::cells(0.25f);
    row.display = box_model::DisplayType::Block;
    children.push_back(std::move(row));
  }

  box_model::Element box = box_model::Element::make(font, box_model::ElementContent::children_content(std::move(children)));
  box.colors.text = box_model::InheritableColor::plain(fg);
  box.colors.bg = box_model::InheritableColor::plain(bg);
  box.colors.border = box_model::BorderColor::all(bg);
  box.border = box_model::BoxDimension::all(Dimension::pixels(1));
  box.border_corners = box_model::Corners{rounded(UiShape::TopLeftCorner), rounded(UiShape::TopRightCorner),
                                          rounded(UiShape::BottomLeftCorner), rounded(UiShape::BottomRightCorner)};
  box.padding = box_model::BoxDimension::all(Dimension::cells(0.25f));
  box.margin = box_model::BoxDimension::all(Dimension::cells(style.margin_cells));
  if (style.min_width > 0) box.min_width = Dimension::pixels(style.min_width);
  box.display = box_model::DisplayType::Block;

  box_model::LayoutContext ctx{{in.dpi, in.pixel_width, static_cast<float>(metrics.cell_size.width)},
                               {in.dpi, in.pixel_height, static_cast<float>(metrics.cell_size.height)},
                               {style.x, style.y, style.width, style.height},
                               metrics,
                               in.glyphs,
                               100,
                               {}};
  auto computed = box_model::compute_element(ctx, box);
  if (!computed) return std::unexpected(std::move(computed.error()));
  std::vector<box_model::ComputedElement> out;
  out.push_back(std::move(*computed));
  return out;
}

void RowCursor::up(std::size_t by) {
  selected = selected > by ? selected - by : 0;
  if (selected < top) top = selected;
}

void RowCursor::down(std::size_t limit, std::size_t rows_on_screen, std::size_t by) {
  const std::size_t last = limit > 0 ? limit - 1 : 0;
  selected = std::min(selected + by, last);
  const std::size_t visible = std::max<std::size_t>(rows_on_screen, 1);
  if (selected > top + visible - 1) top = selected - (visible - 1);
}

void RowCursor::move_centred(std::ptrdiff_t by, std::size_t limit, std::size_t rows_on_screen) {
  std::ptrdiff_t row = static_cast<std::ptrdiff_t>(selected) + by;
  row = std::max<std::ptrdiff_t>(row, 0);
  row = std::min<std::ptrdiff_t>(row, std::max<std::ptrdiff_t>(static_cast<std::ptrdiff_t>(limit) - 1, 0));
  selected = static_cast<std::size_t>(row);
  const std::size_t half = rows_on_screen / 2;
  if (selected < top) top = selected;
  // Once more than half a page down, the highlight stays in the middle.
  if (top + selected > half) top = selected > half ? selected - half : 0;
}

bool edit_filter_text(std::string& text, RowCursor& cursor, const input_types::KeyCode& key,
                      input_types::Modifiers mods) {
  using input_types::KeyCode;
  using input_types::Modifiers;
  const auto c = key.as_char();
  if (!c) return false;
  if (*c == KeyCode::kBackspace && mods == Modifiers::NONE) {
    text.resize(utf8::without_last_char(text).size());
  } else if ((*c == U'u' || *c == U'U') && mods == Modifiers::CTRL) {
    text.clear();
  } else if ((mods == Modifiers::NONE || mods == Modifiers::SHIFT) && *c >= 0x20 && *c != KeyCode::kDelete) {
    utf8::append(text, *c);
  } else {
    return false;
  }
  cursor.reset();
  return true;
}

std::size_t rows_that_fit(float pixel_height, float row_height) {
  const auto height = static_cast<std::int64_t>(std::max(pixel_height, 0.0f));
  const auto row = std::max<std::int64_t>(static_cast<std::int64_t>(row_height), 1);
  return static_cast<std::size_t>(std::max<std::int64_t>(height * 8 / 10 / row - 2, 1));
}

}  // namespace gui::command_palette
