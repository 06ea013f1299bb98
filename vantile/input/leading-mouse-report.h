#pragma once

// The input parser's look at a buffer that starts with ESC: a fresh escape
// sequence parser reads up to its first action, and when that action is an
// SGR mouse report it becomes a mouse event.

#include <cstddef>
#include <optional>
#include <string_view>

#include "escape-parser/csi/mouse.h"
#include "vantile/input/input-event.h"

namespace vantile {

struct LeadingMouseReport {
  std::size_t length = 0;  // bytes up to and including the report's last
  InputEvent event;        // Mouse (cells) or PixelMouse (pixels)
};

// How far leading_mouse_report looks: far enough for any mouse report a
// terminal sends, short enough that a buffer holding an endless string does
// not cost a full scan per byte consumed.
inline constexpr std::size_t kMaxEscapeScan = 256;

// The mouse report that is the first action the escape parser finds in
// `bytes` (at most kMaxEscapeScan of them); nothing when the first action is
// something else or there is none yet.
std::optional<LeadingMouseReport> leading_mouse_report(std::string_view bytes);

// The button bits of an input event for a report's button; releases and
// reports without a button have none.
MouseButtonSet mouse_buttons_for(escape_parser::csi::MouseReportButton button);

}  // namespace vantile
