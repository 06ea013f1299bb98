// Setting and resetting the DEC private and ANSI modes, and the xterm
// key-modifier control. Most modes are plain flags that other parts of the
// terminal read; a few act at once (screens, margins, cursor, focus report).

#include <string>
#include <type_traits>
#include <variant>

#include <fmt/format.h>

#include "logging/log.h"
#include "term/cursor-edit/cursor-edit.h"
#include "term/log-targets.h"
#include "term/modes/alternate-screen.h"
#include "term/modes/csi-mode.h"
#include "term/modes/key-modifier-query.h"
#include "term/modes/mode-query.h"
#include "term/terminal/terminal-state.h"

namespace term {

namespace {

using escape_parser::csi::DecPrivateMode;
using escape_parser::csi::DecPrivateModeCode;
using escape_parser::csi::Mode;
using escape_parser::csi::TerminalMode;
using escape_parser::csi::TerminalModeCode;

void set_mouse_encoding(TerminalState& state, MouseEncoding encoding, bool enable) {
  // Resetting any of the encodings returns to the default, whichever is in force.
  state.modes.mouse.encoding = enable ? encoding : MouseEncoding::Default;
}

// DECTCEM: the mode answers DECRQM, the cursor record is what panes draw;
// the two change together.
void set_cursor_visible(TerminalState& state, bool enable) {
  state.modes.cursor_visible = enable;
  state.cursor.visibility =
      enable ? surface::CursorVisibility::Visible : surface::CursorVisibility::Hidden;
}

void set_dec_private_mode(TerminalState& state, DecPrivateModeCode code, bool enable) {
  switch (code) {
    case DecPrivateModeCode::ApplicationCursorKeys:
      state.modes.application_cursor_keys = enable;
      return;
    case DecPrivateModeCode::DecAnsiMode:
      state.modes.dec_ansi_mode = enable;
      return;
    case DecPrivateModeCode::Select132Columns: {
      // The width stays; only the side effects of a column change remain.
      const Screen& active = state.active_screen();
      state.top_and_bottom_margins = {0, static_cast<VisibleRowIndex>(active.physical_rows())};
      state.left_and_right_margins = {0, active.physical_cols()};
      state.set_cursor_pos(CursorMove::absolute(0), CursorMove::absolute(0));
      erase_in_display(state, escape_parser::csi::EraseInDisplay::EraseDisplay);
      return;
    }
    case DecPrivateModeCode::ReverseVideo:
      state.modes.reverse_video_mode = enable;
      return;
    case DecPrivateModeCode::OriginMode:
      state.modes.dec_origin_mode = enable;
      state.set_cursor_pos(CursorMove::absolute(0), CursorMove::absolute(0));
      return;
    case DecPrivateModeCode::AutoWrap:
      state.modes.dec_auto_wrap = enable;
      return;
    case DecPrivateModeCode::ShowCursor:
      set_cursor_visible(state, enable);
      return;
    case DecPrivateModeCode::ReverseWraparound:
      state.modes.reverse_wraparound_mode = enable;
      return;
    case DecPrivateModeCode::EnableAlternateScreen:
      enable ? enter_alternate_screen(state) : leave_alternate_screen(state);
      return;
    case DecPrivateModeCode::LeftRightMarginMode:
      state.modes.left_and_right_margin_mode = enable;
      if (!enable) state.left_and_right_margins = {0, state.active_screen().physical_cols()};
      return;
    case DecPrivateModeCode::SixelDisplayMode:
      state.modes.sixel_display_mode = enable;
      return;
    case DecPrivateModeCode::MouseTracking:
      state.modes.mouse.tracking = enable;
      state.mouse.last_move.reset();
      return;
    case DecPrivateModeCode::ButtonEventMouse:
      state.modes.mouse.button_event = enable;
      state.mouse.last_move.reset();
      return;
    case DecPrivateModeCode::AnyEventMouse:
      state.modes.mouse.any_event = enable;
      state.mouse.last_move.reset();
      return;
    case DecPrivateModeCode::FocusTracking:
      state.modes.focus_tracking = enable;
      state.mouse.last_move.reset();
      if (enable) {
        // The program learns the current state at once.
        (void)state.write_answer(state.is_focused() ? "\x1b[I" : "\x1b[O");
        (void)state.flush_answers();
      }
      return;
    case DecPrivateModeCode::Utf8Mouse:
      set_mouse_encoding(state, MouseEncoding::Utf8, enable);
      state.mouse.last_move.reset();
      return;
    case DecPrivateModeCode::SGRMouse:
      set_mouse_encoding(state, MouseEncoding::Sgr, enable);
      state.mouse.last_move.reset();
      return;
    case DecPrivateModeCode::SGRPixelsMouse:
      set_mouse_encoding(state, MouseEncoding::SgrPixels, enable);
      state.mouse.last_move.reset();
      return;
    case DecPrivateModeCode::OptEnableAlternateScreen:
      enable ? enter_alternate_screen(state) : clear_and_leave_alternate_screen(state);
      return;
    case DecPrivateModeCode::SaveCursor:
      enable ? save_cursor(state) : restore_cursor(state);
      return;
    case DecPrivateModeCode::ClearAndEnableAlternateScreen:
      enable ? save_cursor_and_enter_alternate_screen(state)
             : leave_alternate_screen_and_restore_cursor(state);
      return;
    case DecPrivateModeCode::UsePrivateColorRegistersForEachGraphic:
      state.modes.use_private_color_registers_for_each_graphic = enable;
      return;
    case DecPrivateModeCode::BracketedPaste:
      state.modes.bracketed_paste = enable;
      return;
    case DecPrivateModeCode::SixelScrollsRight:
      state.modes.sixel_scrolls_right = enable;
      return;
    case DecPrivateModeCode::Win32InputMode:
      state.keyboard.encoding = enable ? input_types::term_keys::KeyEncoding::win32()
                                       : input_types::term_keys::KeyEncoding::xterm();
      return;
    case DecPrivateModeCode::SmoothScroll:
    case DecPrivateModeCode::AutoRepeat:
    case DecPrivateModeCode::StartBlinkingCursor:
    case DecPrivateModeCode::HighlightMouseTracking:
    case DecPrivateModeCode::XTermMetaSendsEscape:
    case DecPrivateModeCode::XTermAltSendsEscape:
    case DecPrivateModeCode::SynchronizedOutput:
    case DecPrivateModeCode::GraphemeClustering:
    case DecPrivateModeCode::MinTTYApplicationEscapeKeyMode:
      return;  // accepted without effect
  }
}

void set_dec_private_mode(TerminalState& state, const DecPrivateMode& mode, bool enable) {
  if (const auto* code = std::get_if<DecPrivateModeCode>(&mode.value)) {
    set_dec_private_mode(state, *code, enable);
  } else if (state.config->log_unknown_escape_sequences()) {
    logging::warn(kTerminalStateLogTarget, "unhandled DecPrivateMode {}", mode.debug_string());
  }
}

void save_or_restore_dec_private_mode(TerminalState& state, const DecPrivateMode& mode) {
  if (std::holds_alternative<DecPrivateModeCode>(mode.value)) {
    logging::warn(kTerminalStateLogTarget, "save/restore dec mode {} unimplemented",
                  mode.debug_string());
  } else if (state.config->log_unknown_escape_sequences()) {
    logging::warn(kTerminalStateLogTarget, "unhandled DecPrivateMode {}", mode.debug_string());
  }
}

void set_terminal_mode(TerminalState& state, const Mode& whole, const TerminalMode& mode,
                       bool enable) {
  const auto* code = std::get_if<TerminalModeCode>(&mode.value);
  if (code) {
    switch (*code) {
      case TerminalModeCode::Insert:
        state.modes.insert = enable;
        return;
      case TerminalModeCode::BiDirectionalSupportMode:
        state.bidi_enabled = enable;
        return;
      case TerminalModeCode::AutomaticNewline:
        state.modes.newline_mode = enable;
        return;
      case TerminalModeCode::ShowCursor:
        set_cursor_visible(state, enable);
        return;
      case TerminalModeCode::KeyboardAction:
      case TerminalModeCode::SendReceive:
        break;
    }
  }
  if (state.config->log_unknown_escape_sequences()) {
    logging::warn(kTerminalStateLogTarget, "unhandled {}", whole.debug_string());
  }
}

std::string optional_text(const std::optional<std::int64_t>& value) {
  return value ? fmt::format("Some({})", *value) : std::string("None");
}

void xterm_key_mode(TerminalState& state, const Mode::XtermKeyMode& mode) {
  using escape_parser::csi::XtermKeyModifierResource;
  if (mode.resource == XtermKeyModifierResource::OtherKeys) {
    if (mode.value && *mode.value != 0) {
      state.keyboard.modify_other_keys = mode.value;
    } else {
      state.keyboard.modify_other_keys.reset();
    }
    logging::debug(kTerminalStateLogTarget, "XtermKeyMode OtherKeys -> {}",
                   optional_text(state.keyboard.modify_other_keys));
    return;
  }
  if (state.config->log_unknown_escape_sequences()) {
    logging::warn(kTerminalStateLogTarget, "unhandled XtermKeyMode {} {}",
                  escape_parser::csi::name_of(mode.resource), optional_text(mode.value));
  }
}

}  // namespace

void perform_csi_mode(TerminalState& state, const escape_parser::csi::Mode& mode) {
  std::visit(
      [&](const auto& m) {
        using T = std::decay_t<decltype(m)>;
        if constexpr (std::is_same_v<T, Mode::SetDecPrivateMode>) {
          set_dec_private_mode(state, m.value, true);
        } else if constexpr (std::is_same_v<T, Mode::ResetDecPrivateMode>) {
          set_dec_private_mode(state, m.value, false);
        } else if constexpr (std::is_same_v<T, Mode::SaveDecPrivateMode> ||
                             std::is_same_v<T, Mode::RestoreDecPrivateMode>) {
          save_or_restore_dec_private_mode(state, m.value);
        } else if constexpr (std::is_same_v<T, Mode::QueryDecPrivateMode>) {
          answer_dec_private_mode_query(state, m.value);
        } else if constexpr (std::is_same_v<T, Mode::SetMode>) {
          set_terminal_mode(state, mode, m.value, true);
        } else if constexpr (std::is_same_v<T, Mode::ResetMode>) {
          set_terminal_mode(state, mode, m.value, false);
        } else if constexpr (std::is_same_v<T, Mode::QueryMode>) {
          answer_terminal_mode_query(state, m.value);
        } else if constexpr (std::is_same_v<T, Mode::XtermKeyMode>) {
          xterm_key_mode(state, m);
        } else if constexpr (std::is_same_v<T, Mode::QueryXtermKeyMode>) {
          answer_xterm_key_mode_query(state, m.resource);
        } else {
          static_assert(sizeof(T) == 0, "every mode function is handled");
        }
      },
      mode.value);
}

}  // namespace term
