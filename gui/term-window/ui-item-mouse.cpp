// The scroll bar and the split dividers under the mouse. A left press above
// or below the thumb pages the active pane; a press on the thumb drags it,
// the viewport following the thumb by the inverse of how the thumb is
// painted. A divider shows a resize pointer; dragging it moves the split
// cell by cell, each move measured from where the divider is now.

#include <algorithm>
#include <cmath>

#include "gui/input/log-targets.h"
#include "gui/render/saturating-cast.h"
#include "gui/term-window/term-window.h"
#include "logging/log.h"
#include "mux/registry/mux.h"
#include "mux/tab/tab.h"

namespace gui::term_window {

namespace {

using ui_items::UIItem;
using ui_items::UIItemType;

// The names go into the log line of `drag_ui_item`. The switch has no default, so "?" is returned
// just for a value that matches no case.
const char* kind_name(UIItemType::Kind kind) {
  switch (kind) {
    case UIItemType::Kind::TabBar:
      return "TabBar";
    case UIItemType::Kind::CloseTab:
      return "CloseTab";
    case UIItemType::Kind::AboveScrollThumb:
      return "AboveScrollThumb";
    case UIItemType::Kind::ScrollThumb:
      return "ScrollThumb";
    case UIItemType::Kind::BelowScrollThumb:
      return "BelowScrollThumb";
    case UIItemType::Kind::Split:
      return "Split";
  }
  return "?";
}

}  // namespace

// Handles a mouse event on an item outside of a drag. Kinds that choose their own pointer shape
// return from inside the switch; those that break fall through to the default arrow at the end.
void TermWindow::mouse_event_ui_item(const UIItem& item, const std::shared_ptr<mux::Pane>& pane,
                                     const window::MouseEvent& event) {
  const bool left_press = event.kind.type == window::MouseEventKind::Type::Press &&
                          event.kind.button == window::MousePress::Left;
  switch (item.item_type.kind) {
    case UIItemType::Kind::TabBar:
    case UIItemType::Kind::CloseTab:
      mouse_event_tab_bar(item.item_type, event);
      return;
    case UIItemType::Kind::AboveScrollThumb:
    case UIItemType::Kind::BelowScrollThumb:
      // `pane` may be null, and then the press does nothing but the pointer is still set. A page
      // is the pane's own row count: with 24 rows, a press above the thumb scrolls by -24 and one
      // below it by 24.
      if (left_press && pane) {
        const auto rows = static_cast<std::int64_t>(pane->get_dimensions().viewport_rows);
        scroll_by_line(*pane, item.item_type.kind == UIItemType::Kind::AboveScrollThumb ? -rows : rows);
        invalidate();
      }
      break;
    // A press on the thumb moves nothing by itself; the viewport changes in `drag_scroll_thumb`
    // once the pointer moves.
    case UIItemType::Kind::ScrollThumb:
      break;
    case UIItemType::Kind::Split:
      set_mouse_cursor(item.item_type.split.direction == mux::SplitDirection::Horizontal
                           ? window::MouseCursor::EwResize
                           : window::MouseCursor::NsResize);
      return;
  }
  set_mouse_cursor(window::MouseCursor::Default);
}

// Returns the item in the form the next move of the same drag should be given, or none when there
// is nothing left to drag.
std::optional<UIItem> TermWindow::drag_ui_item(const UIItem& item, const window::MouseEvent& start,
                                               const input::ClickPosition& at,
                                               const window::MouseEvent& event) {
  switch (item.item_type.kind) {
    case UIItemType::Kind::ScrollThumb:
      drag_scroll_thumb(item, start, event);
      // The thumb goes back unchanged although it is painted elsewhere by now: the grab offset is
      // the press position minus the thumb's y at that press, so both must stay those of the
      // start.
      return item;
    case UIItemType::Kind::Split:
      return drag_split(item, at);
    default:
      logging::error(input::kMouseEventLogTarget, "drag not implemented for {}", kind_name(item.item_type.kind));
      return std::nullopt;
  }
}

// Turns the pointer's y into a top row. With a 400 pixel track, 25 viewport rows and 100
// scrollback rows, the thumb is 100 pixels high (if the minimum is no larger) and can travel 300.
// With the live screen's top 75 rows below the oldest row, a thumb top at 150 gives 75 * 150 / 300
// = 37.5, so the view starts 37 rows below the oldest.
void TermWindow::drag_scroll_thumb(const UIItem& thumb, const window::MouseEvent& start,
                                   const window::MouseEvent& event) {
  auto pane = get_active_pane_or_overlay();
  if (!pane) return;
  const mux::RenderableDimensions dims = pane->get_dimensions();
  const geometry::WindowBorder border = os_border();
  const auto bar = static_cast<std::int64_t>(tab_bar_.shown ? geometry_.tab_bar_height : 0);
  const std::int64_t top_bar = config_->tab_bar_at_bottom ? 0 : bar;
  const std::int64_t bottom_bar = config_->tab_bar_at_bottom ? bar : 0;
  const std::int64_t y_offset = top_bar + border.top;
  // Where inside the thumb the press landed stays under the pointer.
  const std::int64_t grab = std::int64_t{start.coords.y} - thumb.y;
  // Relative to the top of the track, not the window. A thumb at y 130 pressed at 140 has a grab
  // of 10; with a `y_offset` of 30, a pointer at 190 puts the thumb's top at 150. Above the track
  // it stays 0.
  const std::int64_t thumb_top = std::max<std::int64_t>(event.coords.y - (y_offset + grab), 0);
  const std::int64_t track =
      std::max<std::int64_t>(static_cast<std::int64_t>(geometry_.dimensions.pixel_height) -
                                 (y_offset + border.bottom + bottom_bar),
                             0);
  const config::DimensionContext context{static_cast<float>(geometry_.dpi),
                                         static_cast<float>(geometry_.terminal_size.pixel_height),
                                         static_cast<float>(geometry_.metrics.cell_size.height)};
  const auto min_thumb = static_cast<float>(config_->min_scroll_bar_height.evaluate_as_pixels(context));
  const float rows = static_cast<float>(dims.viewport_rows);
  // At least 1, since it is the divisor in the next line.
  const float scrollback = static_cast<float>(std::max<std::size_t>(dims.scrollback_rows, 1));
  const float size = std::max(min_thumb, std::ceil(rows / scrollback * static_cast<float>(track)));
  const float span = static_cast<float>(track) - size;
  mux::StableRowIndex row = dims.scrollback_top;
  // When the thumb fills the track there is no travel to divide by, and the row stays at the
  // oldest one kept.
  if (span > 0) {
    // Dragging past the end stops at `span`. In the example above that gives 75 * 300 / 300 = 75,
    // the live screen's top, which `set_viewport` stores as following the output.
    const float position = std::min(static_cast<float>(thumb_top), span);
    row = dims.scrollback_top +
          render::saturating_cast<mux::StableRowIndex>(
              static_cast<float>(dims.physical_top - dims.scrollback_top) * position / span);
  }
  if (views_.set_viewport(pane->pane_id(), row, dims)) invalidate();
}

// Moves the divider to the pointer's cell and returns an item that describes its new place.
// Without a tab to resize, the item is returned as it was and the drag can go on.
std::optional<UIItem> TermWindow::drag_split(const UIItem& item, const input::ClickPosition& at) {
  const mux::PositionedSplit& split = item.item_type.split;
  auto mux = mux::Mux::try_get();
  auto tab = mux ? mux->get_active_tab_for_window(mux_window_id_) : nullptr;
  if (!tab) return item;
  const bool across = split.direction == mux::SplitDirection::Horizontal;
  // A horizontal split has its divider between left and right, so the column counts; otherwise the
  // row does. The column is capped to fit the signed type and a row above the pane area counts as
  // 0.
  const std::int64_t cell = across ? static_cast<std::int64_t>(std::min<std::uint64_t>(
                                         at.column, std::numeric_limits<std::int64_t>::max()))
                                   : std::max<std::int64_t>(at.row, 0);
  const auto position = static_cast<std::int64_t>(across ? split.left : split.top);
  // Moves inside the same cell need neither a resize nor a repaint.
  if (cell == position) return item;
  // The resize takes a difference, not a position: a divider at column 40 with the pointer at 43
  // is moved by 3, at 38 by -2.
  tab->resize_split_by(split.index, cell - position);
  invalidate();
  // Later moves are measured from where the divider is now.
  for (const mux::PositionedSplit& now : tab->iter_splits()) {
    // The split is found again by its index. Its cell position is fresh while the pixel rectangle
    // is still the old one, which is enough because `drag_split` does not read it.
    if (now.index == split.index) return UIItem{item.x, item.y, item.width, item.height, UIItemType::split_item(now)};
  }
  return std::nullopt;
}

}  // namespace gui::term_window
