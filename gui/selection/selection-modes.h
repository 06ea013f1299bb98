#pragma once

// Starting and extending a selection in the five modes. Cell and block
// selections grow from the origin cell; word, line and zone selections
// snap to the text around the pointer, read from the pane's logical lines
// and semantic zones, so a word or line wrapped over several rows is taken
// whole.
//
//   start_selection(sel, SelectionMode::Word, at, pane);   // double-click
//   extend_selection(sel, SelectionMode::Word, at, pane);  // drag

#include "config/actions/clipboard-args.h"
#include "gui/selection/selection.h"
#include "mux/pane/pane.h"

namespace gui::selection {

SelectionRange word_around(const SelectionCoordinate& at, const mux::Pane& pane);
SelectionRange line_around(const SelectionCoordinate& at, const mux::Pane& pane);
SelectionRange zone_around(const SelectionCoordinate& at, const mux::Pane& pane);

// From the earlier range's start to the later range's end.
SelectionRange extend_with(const SelectionRange& self, const SelectionRange& other);

// The seqno is the caller's to set.
void start_selection(Selection& selection, config::SelectionMode mode, const SelectionCoordinate& at,
                     const mux::Pane& pane);
void extend_selection(Selection& selection, config::SelectionMode mode, const SelectionCoordinate& at,
                      const mux::Pane& pane);

// The viewport top a drag at viewport row `row` (negative `y_pixel_offset`
// above the cell) asks for: one row up past the top edge, one row down past
// the bottom; none inside the viewport.
std::optional<mux::StableRowIndex> autoscroll_viewport(std::int64_t row, std::int64_t y_pixel_offset,
                                                       mux::StableRowIndex mouse_row,
                                                       std::optional<mux::StableRowIndex> viewport,
                                                       const mux::RenderableDimensions& dims);

}  // namespace gui::selection
