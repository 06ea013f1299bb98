#pragma once

// The modes a program sets and resets (DEC private and ANSI modes), as one
// value: the mode handlers write it, every other area reads the flags it
// needs. A default value is the state after a full reset.

#include "term/terminal/mouse-event.h"

namespace term {

// The mouse reports the program asked for: which events, in which encoding.
struct MouseModes {
  bool tracking = false;      // 1000: presses and releases
  bool button_event = false;  // 1002: also motion with a button held
  bool any_event = false;     // 1003: all motion
  MouseEncoding encoding = MouseEncoding::Default;

  // Whether any of the tracking modes is on.
  bool reporting_active() const { return tracking || button_event || any_event; }

  friend bool operator==(const MouseModes&, const MouseModes&) = default;
};

struct Modes {
  bool insert = false;
  bool dec_auto_wrap = true;
  bool reverse_wraparound_mode = false;
  bool reverse_video_mode = false;
  bool dec_origin_mode = false;
  bool left_and_right_margin_mode = false;
  bool application_cursor_keys = false;
  bool dec_ansi_mode = false;
  bool sixel_display_mode = false;
  bool use_private_color_registers_for_each_graphic = false;
  bool application_keypad = false;
  bool bracketed_paste = false;
  bool focus_tracking = false;
  bool cursor_visible = true;
  bool newline_mode = false;
  bool sixel_scrolls_right = false;
  MouseModes mouse;

  friend bool operator==(const Modes&, const Modes&) = default;
};

}  // namespace term
