/*
 * Labels the panes of a window's active tab and, once the typed text equals a label, acts on that
 * pane as the mode says. computed_element lays the labels out and fills labels_; key_down edits
 * selection_ and has match compare the two, so nothing can match before a layout has succeeded.
 * What touches the tab or closes the modal after a key is posted to the window instead of being
 * done in the key handler.
 */
#include "gui/pane-select/pane-selector.h"

#include <fmt/format.h>

#include "executor/schedule/spawn.h"
#include "gui/box-model/compute-element.h"
#include "gui/cell-colors/linear-color.h"
#include "gui/custom-glyph/ui-polys.h"
#include "gui/labels/alphabet-labels.h"
#include "gui/overlay/log-targets.h"
#include "gui/tab-bar/fancy-tab-bar.h"
#include "gui/window-ports/post-to-window.h"
#include "logging/log.h"
#include "mux/registry/mux.h"
#include "utf8/boundary.h"
#include "utf8/encode.h"

namespace gui::pane_select {

namespace {

using box_model::Dimension;
using custom_glyph::UiShape;
using input_types::KeyCode;
using input_types::Modifiers;

box_model::SizedPoly rounded(UiShape shape) {
  return {Dimension::cells(0.25f), Dimension::cells(0.25f), custom_glyph::ui_polys(shape)};
}

// Runs detached, so the arguments are values that outlive the callback that spawned it, and a
// failure is logged because no caller awaits the result.
executor::Task<void> move_pane(mux::PaneId pane, std::optional<mux::WindowId> window, bool focus) {
  auto mux = mux::Mux::try_get();
  if (!mux) co_return;
  auto moved = co_await mux->move_pane_to_new_tab(pane, window, std::nullopt);
  if (!moved) {
    logging::error(overlay::kPaneSelectLogTarget, "failed to move_pane_to_new_tab: {}",
                   moved.error().to_string());
  }
  if (focus) (void)mux->focus_pane_and_tab(pane);
}

}  // namespace

PaneSelector::PaneSelector(window::NativeWindow window, mux::WindowId mux_window_id,
                           const config::PaneSelectArguments& args, const config::Config& config)
    : window_(std::move(window)),
      mux_window_id_(mux_window_id),
      alphabet_(args.alphabet.empty() ? config.quick_select_alphabet : args.alphabet),
      mode_(args.mode),
      show_pane_ids_(args.show_pane_ids),
      fg_(config.pane_select_fg_color.color),
      bg_(config.pane_select_bg_color.color) {
  // Zoom is taken off the tab so that the other panes can be seen and labelled; the value returned
  // is kept for match, which zooms the tab again after the choice.
  if (auto mux = mux::Mux::try_get()) {
    if (auto tab = mux->get_active_tab_for_window(mux_window_id_)) was_zoomed_ = tab->set_zoomed(false);
  }
}

// Returns true for a key it has used and false for one it leaves alone. The editing and cancelling
// keys are tested before plain text, and only added text leads to match; Backspace and Ctrl+U just
// shorten the selection.
errors::Result<bool> PaneSelector::key_down(const KeyCode& key, Modifiers mods) {
  const auto c = key.as_char();
  if (c && *c == KeyCode::kBackspace && mods == Modifiers::NONE) {
    // One character: a label symbol may take several bytes.
    selection_.resize(utf8::without_last_char(selection_).size());
    return true;
  }
  const bool cancel = (c && *c == KeyCode::kEscape && mods == Modifiers::NONE) ||
                      (c && (*c == U'g' || *c == U'G') && mods == Modifiers::CTRL);
  if (cancel) {
    window_ports::post_to_window(window_,
                                 [](window_ports::ModalHost& host) { host.cancel_modal(); });
    return true;
  }
  if (c && (*c == U'u' || *c == U'U') && mods == Modifiers::CTRL) {
    selection_.clear();
    return true;
  }
  // The lower bound keeps control characters out of the selection. Shift is let through for
  // capitals, which are stored as typed, so labels are compared case by case.
  if (c && (mods == Modifiers::NONE || mods == Modifiers::SHIFT) && *c >= 0x20) {
    utf8::append(selection_, *c);
    match();
    return true;
  }
  return false;
}

// A label's position in labels_ is the index of its pane. Text that equals no label is kept, since
// a further character may complete a longer one. The label alone is compared: a pane shown as "a:
// 7" is chosen by typing "a".
void PaneSelector::match() {
  std::optional<std::size_t> index;
  for (std::size_t i = 0; i < labels_.size(); ++i) {
    if (labels_[i] == selection_) {
      index = i;
      break;
    }
  }
  if (!index) return;
  // The callback captures copies and not the selector, so it does not need the selector to exist
  // when it runs. It looks the tab up again for the same reason: the active tab may have changed
  // or gone by then.
  window_ports::post_to_window(window_, [i = *index, mode = mode_, was_zoomed = was_zoomed_,
                                         window_id = mux_window_id_](window_ports::WindowPorts& w) {
    auto mux = mux::Mux::try_get();
    auto tab = mux ? mux->get_active_tab_for_window(window_id) : nullptr;
    if (!tab) return;
    // An overlay on the tab suppresses the action only; the zoom is still restored and the modal
    // still closed.
    if (!w.has_tab_overlay(tab->tab_id())) {
      const auto panes = tab->iter_panes();
      const mux::PositionedPane* chosen = nullptr;
      // The pane is found by its own index field, not by its position in the list.
      for (const auto& p : panes) {
        if (p.index == i) chosen = &p;
      }
      using M = config::PaneSelectMode;
      switch (mode) {
        case M::Activate:
          if (chosen) tab->set_active_idx(i);
          break;
        case M::SwapWithActive:
          tab->swap_active_with_index(i, false);
          break;
        case M::SwapWithActiveKeepFocus:
          tab->swap_active_with_index(i, true);
          break;
        case M::MoveToNewTab:
          if (chosen && chosen->pane) {
            // The move has to be awaited, which this callback cannot do, so it is spawned. Passing
            // the window id keeps the new tab in this window; the case below passes none and
            // leaves the focus alone.
            executor::spawn(move_pane(chosen->pane->pane_id(), window_id, true)).detach();
          }
          break;
        case M::MoveToNewWindow:
          if (chosen && chosen->pane) {
            executor::spawn(move_pane(chosen->pane->pane_id(), std::nullopt, false)).detach();
          }
          break;
      }
    }
    if (was_zoomed) tab->set_zoomed(true);
    w.cancel_modal();
  });
}

// The pointer leads into element_ and holds only until a later call lays the labels out again. If
// the font or a label fails, element_ stays empty, so the next call tries again even with an
// unchanged key.
render::RenderResult<const std::vector<box_model::ComputedElement>*> PaneSelector::computed_element(
    const painted_modal::ModalLayoutInputs& in) {
  // A new size or pane layout lays the labels out again.
  std::vector<float> key{in.pixel_width, in.pixel_height, in.origin_x, in.origin_y,
                         static_cast<float>(in.metrics.cell_size.width),
                         static_cast<float>(in.metrics.cell_size.height)};
  // Five numbers for each pane follow the six above, so two panes give a key of 16. Adding or
  // closing a pane changes the key's length and so forces a new layout.
  for (const auto& p : in.panes) {
    for (std::size_t v : {p.index, p.left, p.top, p.width, p.height}) key.push_back(static_cast<float>(v));
  }
  if (key != layout_key_) element_.reset();
  layout_key_ = std::move(key);
  if (element_) return &*element_;
  auto font = in.fonts.pane_select_font();
  if (!font) return std::unexpected(render::RenderError(std::move(font.error())));
  label_metrics_ = tab_bar::title_metrics((*font)->metrics());
  std::vector<std::string> labels =
      labels::compute_alphabet_labels(alphabet_, in.panes.size(), true);
  const color::LinearRgba fg = cell_colors::to_linear(fg_);
  const color::LinearRgba bg = cell_colors::to_linear(bg_);
  std::vector<box_model::ComputedElement> elements;
  for (const auto& pane : in.panes) {
    // Panes past what the alphabet can label get none.
    if (pane.index >= labels.size() || !pane.pane) continue;
    const std::string text = show_pane_ids_
                                 ? fmt::format("{}: {}", labels[pane.index], pane.pane->pane_id())
                                 : labels[pane.index];
    box_model::Element e = box_model::Element::make(*font, box_model::ElementContent::text_content(text));
    e.colors.text = box_model::InheritableColor::plain(fg);
    e.colors.bg = box_model::InheritableColor::plain(bg);
    e.colors.border = box_model::BorderColor::all(bg);
    e.padding = {Dimension::cells(0.25f), Dimension::cells(0), Dimension::cells(0.25f),
                 Dimension::cells(0)};
    e.border = box_model::BoxDimension::all(Dimension::pixels(1));
    e.border_corners = box_model::Corners{rounded(UiShape::TopLeftCorner), rounded(UiShape::TopRightCorner),
                                          rounded(UiShape::BottomLeftCorner),
                                          rounded(UiShape::BottomRightCorner)};
    const float cw = static_cast<float>(in.metrics.cell_size.width);
    const float ch = static_cast<float>(in.metrics.cell_size.height);
    // The label's area starts at the pane's middle. With origin 10 and cells 8 wide, a pane at
    // column 41 that is 39 wide gives 10 + 8 * (41 + 19.5) = 494; dividing as floats keeps the
    // half cell.
    const float x = in.origin_x + cw * (static_cast<float>(pane.left) + static_cast<float>(pane.width) / 2);
    const float y = in.origin_y + ch * (static_cast<float>(pane.top) + static_cast<float>(pane.height) / 2);
    // Lengths in cells, such as the padding and corners, are measured in the label font's cells,
    // while the position and extent above use the terminal's.
    box_model::LayoutContext ctx{
        {in.dpi, in.pixel_width, static_cast<float>(label_metrics_.cell_size.width)},
        {in.dpi, in.pixel_height, static_cast<float>(label_metrics_.cell_size.height)},
        {x, y, cw * static_cast<float>(pane.width), ch * static_cast<float>(pane.height)},
        label_metrics_,
        in.glyphs,
        100,
        {}};
    auto computed = box_model::compute_element(ctx, e);
    if (!computed) return std::unexpected(std::move(computed.error()));
    elements.push_back(std::move(*computed));
  }
  // Labels and elements are replaced together, after the last one is computed, so a failed layout
  // leaves match with the previous labels.
  labels_ = std::move(labels);
  element_ = std::move(elements);
  return &*element_;
}

}  // namespace gui::pane_select
