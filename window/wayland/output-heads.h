#pragma once

// What wlroots' output manager tells of the compositor's heads (monitors)
// and their modes, as plain records keyed by the protocol objects' ids, and
// the screens made of them; with the two steps every Wayland screen list
// shares (extending the span, choosing the main screen). Pure data and
// rules: the protocol listeners are wayland-output-manager.cpp's.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "window/common/geometry.h"

namespace window::wayland {

struct ModeInfo {
  std::uint32_t id = 0;
  std::int32_t width = 0, height = 0;  // pixels
  std::int32_t refresh = 0;            // millihertz
  bool preferred = false;
};

struct HeadInfo {
  std::uint32_t id = 0;
  std::string name;
  std::string description;
  // Millimetres.
  std::int32_t physical_width = 0;
  std::int32_t physical_height = 0;
  std::vector<std::uint32_t> mode_ids;
  bool enabled = false;
  // None while the head is disabled.
  std::optional<std::uint32_t> current_mode_id;
  std::int32_t x = 0;
  std::int32_t y = 0;
  // wl_output's transform; none for a value it does not define.
  std::optional<std::int32_t> transform;
  double scale = 0.0;
  std::string make;
  std::string model;
  std::string serial_number;
};

// A head switched on or off; off, it has no current mode until the
// compositor sends one again as it switches it on.
void set_head_enabled(HeadInfo& head, bool enabled);

// The screens of the heads with a current mode that is known: at the head's
// position, the mode's size and the head's scale; `dpi` when configured,
// else 96 × scale. None when no head gives a screen.
std::optional<Screens> screens_from_heads(const std::map<std::uint32_t, HeadInfo>& heads,
                                          const std::map<std::uint32_t, ModeInfo>& modes,
                                          std::optional<double> configured_dpi);

// Adds `screen` under its name (a later one of the same name replaces it)
// and widens the span by it when it has an area.
void add_screen(Screens& screens, ScreenInfo screen);
// Main (and active) is the screen nearest the desktop origin. `screens`
// must hold one.
void choose_main_screen(Screens& screens);

}  // namespace window::wayland
