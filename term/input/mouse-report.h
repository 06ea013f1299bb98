#pragma once

// The bytes of xterm mouse reports in the four encodings a program can
// choose, and the button codes they carry.

#include <cstdint>
#include <string>

#include "input-types/modifiers.h"
#include "term/terminal/mouse-event.h"

namespace term {

// 0, 1, 2 for the left, middle and right buttons, 64 to 67 for the wheel
// (up, down, left, right), 3 for no button; motion adds 32.
std::uint32_t mouse_button_code(const MouseButton& button, bool motion);
// 4 for Shift, 8 for Alt, 16 for Ctrl; other modifiers add nothing.
std::uint32_t mouse_modifier_bits(input_types::Modifiers modifiers);

// One report to write. For the SGR forms `x` and `y` are the reported
// numbers already (cells counted from 1, or pixels); for the byte forms they
// are cell coordinates counted from 0.
struct MouseReport {
  MouseEncoding encoding = MouseEncoding::Default;
  bool release = false;
  std::uint32_t code = 0;
  std::uint64_t x = 0;
  std::uint64_t y = 0;
};

// ESC [ M with three bytes (Default, Utf8), or ESC [ < code ; x ; y M/m.
// A release in the byte forms carries the code 3 whatever `code` says.
std::string encode_mouse_report(const MouseReport& report);

// "MouseEvent { kind: Press, x: 3, y: 4, ... }" for log records.
std::string mouse_event_debug_text(const MouseEvent& event);

}  // namespace term
