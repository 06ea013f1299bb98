#pragma once

// What the copy-mode and quick-select overlays share when they decorate the
// lines of the pane they cover: the configuration they read on every line
// query, the mapping of a configured colour onto a cell colour, and the row
// that carries their status bar.

#include <functional>
#include <optional>

#include "cell/color-attribute.h"
#include "config/appearance/color-spec.h"
#include "config/appearance/palette.h"
#include "mux/pane/pane-types.h"

namespace mux::overlay {

// The options the decoration reads, copied out of the current configuration
// by the overlay's owner.
struct OverlayLineOptions {
  config::Palette palette;
  bool quick_select_remove_styling = false;
};

// Called on every line query, so that a reloaded configuration shows at once.
using OverlayOptionsSource = std::function<OverlayLineOptions()>;

// A configured colour as a cell colour: a named palette colour becomes its
// index, a fixed colour a true colour, the default colour the default; an
// unset option gives `when_unset`.
cell::ColorSpec overlay_color(const std::optional<config::ColorSpec>& option,
                              cell::PaletteIndex when_unset);

// The bottom row of a viewport of `viewport_rows` rows starting at `top`;
// the sum saturates, and the smallest row number stays as it is.
StableRowIndex status_bar_row(StableRowIndex top, std::size_t viewport_rows);

}  // namespace mux::overlay
