// Keys typed into the pane, encoded for the program with the encoding in
// force. Typed text never reaches the log unless the user opted in with
// `debug_key_events`: the ordinary trace record gives the byte count only.

#include <string>
#include <string_view>
#include <utility>

#include "input-types/term-keys/key-encoding.h"
#include "logging/debug-quote.h"
#include "logging/log.h"
#include "term/input/input.h"
#include "term/log-targets.h"

namespace term {

// The stack is read from the screen in the context, so a change of active screen can change the
// result while the keyboard state stays the same.
input_types::term_keys::KeyEncoding current_key_encoding(const InputContext& ctx) {
  const auto& stack = ctx.screen.keyboard_stack();
  if (!stack.empty()) return stack.back();
  return ctx.keyboard.encoding;
}

namespace {

// Shared by `key_down` and `key_up`, which differ only in `is_down`. An encoder error returns
// before anything is logged or written.
errors::Result<void> encode_key(InputContext ctx, input_types::KeyCode key,
                                input_types::Modifiers modifiers, bool is_down) {
  input_types::term_keys::KeyEncodingOptions options;
  options.encoding = current_key_encoding(ctx);
  // The configuration can only replace xterm encoding. Any other kind, whether from the screen's
  // stack or the keyboard state, is what the program gets.
  if (options.encoding.kind == input_types::term_keys::KeyEncoding::Kind::Xterm &&
      ctx.config.enable_csi_u_key_encoding()) {
    options.encoding = input_types::term_keys::KeyEncoding::csi_u();
  }
  options.application_cursor_keys = ctx.modes.application_cursor_keys;
  options.newline_mode = ctx.modes.newline_mode;
  options.modify_other_keys = ctx.keyboard.modify_other_keys;

  auto encoded = input_types::term_keys::encode_input(key, modifiers, options, is_down);
  if (!encoded) return std::unexpected(std::move(encoded.error()));
  const std::string& bytes = *encoded;
  // A key may encode to no bytes. That counts as success, and the writer is neither called nor
  // flushed.
  if (bytes.empty()) return {};

  const std::string_view what = is_down ? "key_down" : "key_up";
  // The opt-in record is written at info level and quotes the bytes themselves. The level test on
  // the other branch avoids building the debug texts for a record that would be dropped.
  if (ctx.config.debug_key_events()) {
    logging::info(kKeyboardLogTarget, "{}: sending {}, {} {}", what,
                  logging::quoted_for_debug(bytes), key.debug_text(), modifiers.debug_text());
  } else if (logging::enabled(logging::Level::Trace, kKeyboardLogTarget)) {
    logging::trace(kKeyboardLogTarget, "{}: sending <{} bytes>, {} {}", what, bytes.size(),
                   key.debug_text(), modifiers.debug_text());
  }

  // A failed write returns at once, without a flush.
  if (auto written = ctx.answers.write_input(bytes); !written) return written;
  return ctx.answers.flush();
}

}  // namespace

errors::Result<void> key_down(InputContext ctx, input_types::KeyCode key,
                              input_types::Modifiers modifiers) {
  return encode_key(ctx, key, modifiers, true);
}

errors::Result<void> key_up(InputContext ctx, input_types::KeyCode key,
                            input_types::Modifiers modifiers) {
  return encode_key(ctx, key, modifiers, false);
}

}  // namespace term
