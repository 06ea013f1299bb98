#pragma once

// Terminals for the input tests: the test configuration with the input
// options settable, and a way to take exactly what the terminal wrote.

#include <cstdint>
#include <memory>
#include <string>

#include "term/terminal/tests/test-support.h"

namespace term::testing {

class InputConfig : public TestConfig {
 public:
  bool csi_u = false;
  bool kitty_keyboard = true;
  bool debug_keys = false;
  std::uint8_t wheel_speed = 3;
  NewlineCanon paste_canon = NewlineCanon::CarriageReturn;

  bool enable_csi_u_key_encoding() const override { return csi_u; }
  bool enable_kitty_keyboard() const override { return kitty_keyboard; }
  bool debug_key_events() const override { return debug_keys; }
  std::uint8_t alternate_buffer_wheel_scroll_speed() const override { return wheel_speed; }
  NewlineCanon canonicalize_pasted_newlines() const override { return paste_canon; }
};

struct InputTerminal {
  std::shared_ptr<InputConfig> config;
  TestTerminal t;

  Terminal* operator->() { return t.terminal.get(); }
  void feed(std::string_view bytes) { t.feed(bytes); }
  // Everything written since the last call: a sentinel is written behind it
  // and waited for, so nothing still queued is missed.
  std::string take_answers();
};

InputTerminal make_input_terminal(std::size_t cols = 80, std::size_t rows = 24);

// Makes the writer thread stop by failing its sink, and waits for that.
bool break_writer(InputTerminal& terminal);

}  // namespace term::testing
