#include "term/modes/mode-query.h"

#include <optional>
#include <string>

#include <fmt/format.h>

#include "logging/log.h"
#include "term/log-targets.h"

namespace term {

namespace {

using escape_parser::csi::DecPrivateMode;
using escape_parser::csi::DecPrivateModeCode;
using escape_parser::csi::TerminalMode;
using escape_parser::csi::TerminalModeCode;

// Whether the mode is set, or nothing when the query is not recognized.
std::optional<bool> dec_private_mode_state(const TerminalState& state, DecPrivateModeCode code) {
  switch (code) {
    case DecPrivateModeCode::ApplicationCursorKeys: return state.modes.application_cursor_keys;
    case DecPrivateModeCode::DecAnsiMode: return state.modes.dec_ansi_mode;
    case DecPrivateModeCode::Select132Columns: return false;
    case DecPrivateModeCode::OriginMode: return state.modes.dec_origin_mode;
    case DecPrivateModeCode::AutoWrap: return state.modes.dec_auto_wrap;
    case DecPrivateModeCode::StartBlinkingCursor: return false;
    case DecPrivateModeCode::ShowCursor: return state.modes.cursor_visible;
    case DecPrivateModeCode::ReverseWraparound: return state.modes.reverse_wraparound_mode;
    case DecPrivateModeCode::LeftRightMarginMode: return state.modes.left_and_right_margin_mode;
    case DecPrivateModeCode::SixelDisplayMode: return state.modes.sixel_display_mode;
    case DecPrivateModeCode::MouseTracking: return state.modes.mouse.tracking;
    case DecPrivateModeCode::ButtonEventMouse: return state.modes.mouse.button_event;
    case DecPrivateModeCode::AnyEventMouse: return state.modes.mouse.any_event;
    case DecPrivateModeCode::FocusTracking: return state.modes.focus_tracking;
    case DecPrivateModeCode::Utf8Mouse: return state.modes.mouse.encoding == MouseEncoding::Utf8;
    case DecPrivateModeCode::SGRMouse: return state.modes.mouse.encoding == MouseEncoding::Sgr;
    case DecPrivateModeCode::SGRPixelsMouse:
      return state.modes.mouse.encoding == MouseEncoding::SgrPixels;
    case DecPrivateModeCode::UsePrivateColorRegistersForEachGraphic:
      return state.modes.use_private_color_registers_for_each_graphic;
    case DecPrivateModeCode::BracketedPaste: return state.modes.bracketed_paste;
    case DecPrivateModeCode::SynchronizedOutput: return false;
    case DecPrivateModeCode::SixelScrollsRight: return state.modes.sixel_scrolls_right;
    case DecPrivateModeCode::Win32InputMode:
      return state.keyboard.encoding == input_types::term_keys::KeyEncoding::win32();
    case DecPrivateModeCode::SmoothScroll:
    case DecPrivateModeCode::ReverseVideo:
    case DecPrivateModeCode::AutoRepeat:
    case DecPrivateModeCode::EnableAlternateScreen:
    case DecPrivateModeCode::HighlightMouseTracking:
    case DecPrivateModeCode::XTermMetaSendsEscape:
    case DecPrivateModeCode::XTermAltSendsEscape:
    case DecPrivateModeCode::OptEnableAlternateScreen:
    case DecPrivateModeCode::SaveCursor:
    case DecPrivateModeCode::ClearAndEnableAlternateScreen:
    case DecPrivateModeCode::GraphemeClustering:
    case DecPrivateModeCode::MinTTYApplicationEscapeKeyMode:
      return std::nullopt;
  }
  return std::nullopt;
}

std::optional<bool> terminal_mode_state(const TerminalState& state, TerminalModeCode code) {
  switch (code) {
    case TerminalModeCode::Insert: return state.modes.insert;
    case TerminalModeCode::BiDirectionalSupportMode:
      return state.bidi_enabled.value_or(state.config->bidi_mode().first);
    case TerminalModeCode::AutomaticNewline: return state.modes.newline_mode;
    case TerminalModeCode::KeyboardAction:
    case TerminalModeCode::SendReceive:
    case TerminalModeCode::ShowCursor:
      return std::nullopt;
  }
  return std::nullopt;
}

void answer(TerminalState& state, std::string_view debug_form, bool dec_private,
            std::uint16_t number, std::optional<bool> set) {
  const int status = !set ? 0 : (*set ? 1 : 2);
  logging::trace(kTerminalStateLogTarget, "{} -> recognized={} status={}", debug_form,
                 set.has_value(), status);
  const std::string reply = fmt::format("\x1b[{}{};{}$y", dec_private ? "?" : "", number, status);
  (void)state.write_answer(reply);
  (void)state.flush_answers();
}

}  // namespace

void answer_dec_private_mode_query(TerminalState& state, const DecPrivateMode& mode) {
  const auto* code = std::get_if<DecPrivateModeCode>(&mode.value);
  if (code && *code == DecPrivateModeCode::GraphemeClustering) {
    state.report_mode_permanently_set(mode.number(), /*dec_private=*/true);
    return;
  }
  const std::optional<bool> set = code ? dec_private_mode_state(state, *code) : std::nullopt;
  answer(state, mode.debug_string(), /*dec_private=*/true, mode.number(), set);
}

void answer_terminal_mode_query(TerminalState& state, const TerminalMode& mode) {
  const auto* code = std::get_if<TerminalModeCode>(&mode.value);
  const std::optional<bool> set = code ? terminal_mode_state(state, *code) : std::nullopt;
  answer(state, mode.debug_string(), /*dec_private=*/false, mode.number(), set);
}

}  // namespace term
