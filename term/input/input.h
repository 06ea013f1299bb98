#pragma once

// Input from the pane for the program: keys, mouse events and pastes, each
// encoded as the program asked and written to it. They are given an
// `InputContext`, the few parts of the terminal input reaches:
//
//   if (auto sent = term::key_down(terminal.input_context(), key, mods); !sent) ...

#include <cstddef>
#include <string_view>

#include "errors/error.h"
#include "input-types/term-keys/key-encoding.h"
#include "term/input/keyboard-state.h"
#include "term/input/mouse-state.h"
#include "term/modes/modes.h"
#include "term/screen/screen.h"
#include "term/terminal/answer-writer.h"
#include "term/terminal/mouse-event.h"
#include "term/terminal/terminal-configuration.h"

namespace term {

struct InputContext {
  const TerminalConfiguration& config;
  const Modes& modes;
  const KeyboardState& keyboard;
  const Screen& screen;  // the active screen
  bool alt_screen_active = false;
  std::size_t pixel_width = 0;
  std::size_t pixel_height = 0;
  MouseState& mouse;
  AnswerWriter& answers;
};

// The top of the active screen's kitty keyboard stack, else the keyboard
// state's encoding; the configuration is not consulted.
input_types::term_keys::KeyEncoding current_key_encoding(const InputContext& ctx);
// Encodes the key for the program and writes it; writer failures return.
errors::Result<void> key_down(InputContext ctx, input_types::KeyCode key,
                              input_types::Modifiers modifiers);
errors::Result<void> key_up(InputContext ctx, input_types::KeyCode key,
                            input_types::Modifiers modifiers);
// Encodes a mouse event for the program when it asked for reports.
errors::Result<void> mouse_event(InputContext ctx, MouseEvent event);
// Writes pasted text for the program, bracketed when it asked for that.
errors::Result<void> send_paste(InputContext ctx, std::string_view text);
// Writes typed text for the program as it is, in turn with the keys, pastes
// and answers written before it.
errors::Result<void> send_text(InputContext ctx, std::string_view text);

}  // namespace term
