#pragma once

// The polygons of the window chrome (tab bar, palette and selector frames,
// title-bar buttons), drawn as BlockKey::PolyWithCustomMetrics at the size
// their element asks for.
//
//   BlockKey{BlockKey::PolyWithCustomMetrics{ui_polys(UiShape::Cross), 1, 12, 12}}

#include <cstdint>
#include <span>

#include "gui/custom-glyph/block-key.h"

namespace gui::custom_glyph {

enum class UiShape : std::uint8_t {
  // Quarter ellipses filling the inside of a rounded corner.
  TopLeftCorner,
  TopRightCorner,
  BottomLeftCorner,
  BottomRightCorner,
  Plus,   // the new-tab button
  Cross,  // the close button of a tab
  WindowsClose,
  WindowsMinimise,
  WindowsMaximise,
  WindowsRestore,
  GnomeClose,
  GnomeMinimise,
  GnomeMaximise,
  GnomeRestore,
};

std::span<const Poly> ui_polys(UiShape shape);

// The maximise button shows the restore shape while the window is maximised.
UiShape maximise_button(bool gnome_style, bool maximised);

}  // namespace gui::custom_glyph
