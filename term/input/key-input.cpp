// Keys typed into the pane, encoded for the program with the encoding in
// force. Typed text never reaches the log unless the user opted in with
// `debug_key_events`: the ordinary trace record gives the byte count only.

#include <string>
#include <string_view>
#include <utility>

#include "input-types/term-keys/key-encoding.h"
#include "logging/debug-quote.h"
#include "logging/log.h"
#include "term/log-targets.h"
#include "term/terminal/terminal-state.h"

namespace term {

namespace {

constexpr std::string_view kTarget = kKeyboardLogTarget;

}  // namespace

input_types::term_keys::KeyEncoding TerminalState::current_key_encoding() const {
  const auto& stack = screen.active().keyboard_stack();
  if (!stack.empty()) return stack.back();
  return keyboard_encoding;
}

namespace {

errors::Result<void> encode_key(TerminalState& state, input_types::term_keys::KeyCode key,
                                input_types::Modifiers modifiers, bool is_down) {
  input_types::term_keys::KeyEncodingOptions options;
  options.encoding = state.current_key_encoding();
  if (options.encoding.kind == input_types::term_keys::KeyEncoding::Kind::Xterm &&
      state.config->enable_csi_u_key_encoding()) {
    options.encoding = input_types::term_keys::KeyEncoding::csi_u();
  }
  options.application_cursor_keys = state.modes.application_cursor_keys;
  options.newline_mode = state.modes.newline_mode;
  options.modify_other_keys = state.modify_other_keys;

  auto encoded = key.encode_input(modifiers, options, is_down);
  if (!encoded) return std::unexpected(std::move(encoded.error()));
  const std::string& bytes = *encoded;
  if (bytes.empty()) return {};

  const std::string_view what = is_down ? "key_down" : "key_up";
  if (state.config->debug_key_events()) {
    logging::info(kTarget, "{}: sending {}, {} {}", what, logging::quoted_for_debug(bytes),
                  key.debug_text(), modifiers.debug_text());
  } else if (logging::enabled(logging::Level::Trace, kTarget)) {
    logging::trace(kTarget, "{}: sending <{} bytes>, {} {}", what, bytes.size(), key.debug_text(),
                   modifiers.debug_text());
  }

  if (auto written = state.writer->write(bytes); !written) return written;
  return state.writer->flush();
}

}  // namespace

errors::Result<void> TerminalState::key_down(input_types::term_keys::KeyCode key,
                                             input_types::Modifiers modifiers) {
  return encode_key(*this, key, modifiers, true);
}

errors::Result<void> TerminalState::key_up(input_types::term_keys::KeyCode key,
                                           input_types::Modifiers modifiers) {
  return encode_key(*this, key, modifiers, false);
}

}  // namespace term
