/*
 * Applies a stream of parsed actions to a TerminalState. Printed text gathers in pending_print, or
 * in the tmux title while one is open, and a sequence such as a cursor move flushes it first so
 * that output keeps its order. Actions arrive whole through action(), which routes them by payload
 * type, or already taken apart through csi(), sgr(), cursor(), edit() and plain_csi(); both ways
 * meet in the same helpers. A change of modes or character sets must be followed by
 * refresh_print_shortcuts(), because the shortcuts are derived from them.
 */
#include "term/performer/performer.h"

#include <span>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

#include <fmt/format.h>

#include "logging/log.h"
#include "term/cursor-edit/cursor-edit.h"
#include "term/esc-dcs/esc-dcs.h"
#include "term/esc-dcs/kitty-keyboard.h"
#include "term/log-targets.h"
#include "term/modes/csi-mode.h"
#include "term/osc/osc-dispatch.h"
#include "term/reports/reports.h"
#include "term/sgr/direct-sgr.h"
#include "term/sgr/pen-sgr.h"
#include "term/sixel/sixel-image.h"
#include "term/window-ops/window-ops.h"
#include "utf8/encode.h"

namespace term {

namespace {

using escape_parser::Action;

}  // namespace

Performer::Performer(TerminalState& state, Paths paths)
    : state_(state),
      reference_(paths == Paths::Reference),
      trace_(logging::enabled(logging::Level::Trace, kPerformerLogTarget)) {
  // The state may already have modes and character sets in force, so the shortcuts are derived
  // from it before the first print.
  refresh_print_shortcuts();
}

void TerminalState::alert_if_output_since_focus_lost() {
  // Alerts once for each loss of focus. If focus went at seqno 40 and output brings 41, the alert
  // is raised and 41 stored; at 42 the last test fails, as 41 is not below 40. A later loss at 50
  // lets it pass again.
  if (!focused && seqno > lost_focus_seqno && lost_focus_alerted_seqno < lost_focus_seqno) {
    lost_focus_alerted_seqno = seqno;
    raise_alert(Alert::OutputSinceFocusLost{});
  }
}

void Performer::print(char32_t c) {
  if (state_.titles.tmux_title) {
    std::string encoded;
    utf8::append(encoded, c);
    append_to_tmux_title(encoded);
  } else {
    // Nothing is drawn yet: the text waits here until flush_print(), so neighbouring pieces can be
    // handled together.
    utf8::append(state_.pending_print, c);
  }
}

void Performer::text(std::string_view utf8) {
  if (state_.titles.tmux_title) {
    append_to_tmux_title(utf8);
  } else {
    state_.pending_print.append(utf8);
  }
}

void Performer::append_to_tmux_title(std::string_view utf8) {
  std::string& title = *state_.titles.tmux_title;
  if (title.size() + utf8.size() <= Titles::kMaxTmuxTitleBytes) {
    title.append(utf8);
    return;
  }
  // Cut at a character boundary.
  std::size_t room = Titles::kMaxTmuxTitleBytes - title.size();
  while (room > 0 && (static_cast<unsigned char>(utf8[room]) & 0xc0) == 0x80) --room;
  // room is below utf8.size() here, so the byte looked at by the loop exists. With 3 bytes of room
  // for é€ (C3 A9 E2 82 AC), byte 3 continues the euro sign, room drops to 2 and only é is kept.
  title.append(utf8.substr(0, room));
  // The flag limits the warning to one for each title, however many pieces of text follow.
  if (!state_.titles.tmux_title_truncated) {
    state_.titles.tmux_title_truncated = true;
    logging::warn(kPerformerLogTarget, "tmux title longer than {} bytes; the rest is dropped",
                  Titles::kMaxTmuxTitleBytes);
  }
}

// Discards a title that something other than its string terminator has interrupted; the text
// gathered so far is not used as a title.
void Performer::end_pending_tmux_title() {
  if (!state_.titles.tmux_title) return;
  logging::debug(kPerformerLogTarget,
                 "ST never received for pending tmux title escape sequence: <{} bytes>",
                 state_.titles.tmux_title->size());
  state_.titles.tmux_title.reset();
  state_.titles.tmux_title_truncated = false;
}

void Performer::csi(escape_parser::csi::CSI&& value) { apply_csi(value); }

void Performer::apply_csi(const escape_parser::csi::CSI& csi) {
  end_text_before_sequence();
  perform_csi(csi);
  // Modes, resets and cursor restores are CSI sequences of this route.
  refresh_print_shortcuts();
}

void Performer::end_text_before_sequence() {
  // Checked here so that the common case, no title, costs no call.
  if (state_.titles.tmux_title) end_pending_tmux_title();
  // flush_print() is also needed with no pending text while printed_tail is set.
  if (!state_.pending_print.empty() || state_.printed_tail) flush_print();
}

// No refresh of the print shortcuts is needed, since the pen is not among the things they depend
// on.
void Performer::sgr(const escape_parser::csi::Sgr& sgr) {
  end_text_before_sequence();
  apply_sgr_to_pen(state_.pen, sgr);
}

void Performer::plain_csi(std::span<const escape_parser::CsiParam> params,
                          std::uint8_t final_byte, escape_parser::PlainCsiDecoder& general) {
  // The reference path skips the direct handling below, so each list goes through the general
  // decoder.
  if (!reference_) {
    if (final_byte == 'm') return plain_sgr(params);
    if (final_byte == 'H' || final_byte == 'f') return plain_position(params, final_byte, general);
  }
  general.decode_plain_csi(params, final_byte);
}

void Performer::plain_sgr(std::span<const escape_parser::CsiParam> params) {
  // Text before the sequence is printed once; the values that follow would
  // each find nothing pending.
  end_text_before_sequence();
  // A non-null result points into params at the first value left over; from there to the end of
  // the list the values are decoded one by one.
  if (const escape_parser::CsiParam* rest = direct_sgr::apply(params, state_.pen)) {
    plain_sgr_values({rest, params.data() + params.size()});
  }
}

void Performer::plain_position(std::span<const escape_parser::CsiParam> params,
                               std::uint8_t final_byte, escape_parser::PlainCsiDecoder& general) {
  // Both finals place the cursor alike. A list they refuse goes the general way.
  const auto position = escape_parser::csi::decode_cursor_position(params);
  // Decoding comes before any change to the state, so a refused list reaches the general decoder
  // with the pending text untouched.
  if (!position) return general.decode_plain_csi(params, final_byte);
  // Text must be printed before the move, or it would appear at the new position.
  end_text_before_sequence();
  state_.set_cursor_position(position->line, position->col);
}

// Values that decode to an SGR change only the pen; anything else takes the full CSI route with
// its refresh.
void Performer::plain_sgr_values(std::span<const escape_parser::CsiParam> params) {
  escape_parser::csi::decode_plain_sgr_sequence(
      params, [this](const escape_parser::csi::Sgr& value) { sgr(value); },
      [this](escape_parser::csi::CSI&& value) { apply_csi(value); });
}

void Performer::cursor(const escape_parser::csi::Cursor& cursor) {
  end_text_before_sequence();
  apply_cursor(cursor);
  // Restoring the cursor restores its character sets.
  if (cursor.get<escape_parser::csi::Cursor::RestoreCursor>()) refresh_print_shortcuts();
}

void Performer::edit(const escape_parser::csi::Edit& edit) {
  end_text_before_sequence();
  perform_csi_edit(state_, edit);
}

// Both cursor() and perform_csi() come through here, so cursor backward behaves alike on either
// route. The caller must already have flushed the pending text.
void Performer::apply_cursor(const escape_parser::csi::Cursor& cursor) {
  // Cursor backward goes through backspace so that reverse wraparound applies.
  if (const auto* left = cursor.get<escape_parser::csi::Cursor::Left>()) {
    backspaces(left->value);
  } else {
    perform_csi_cursor(state_, *state_.writer, cursor);
  }
}

void Performer::action(Action&& action) {
  // An SGR value, most of what colourful output's actions are, changes
  // neither the character sets nor the modes that the print shortcuts
  // depend on.
  if (const escape_parser::csi::CSI* csi = action.as_csi()) {
    // Returning here skips the refresh at the end of this method.
    if (const escape_parser::csi::Sgr* value = csi->sgr()) return sgr(*value);
  }
  auto& value = action.value();
  std::visit(
      [this](auto& payload) {
        using T = std::decay_t<decltype(payload)>;
        if constexpr (std::is_same_v<T, Action::Print>) {
          print(payload.c);
        } else if constexpr (std::is_same_v<T, Action::PrintString>) {
          text(payload.text);
        } else if constexpr (std::is_same_v<T, Action::Control>) {
          end_pending_tmux_title();
          flush_print();
          // control() repeats the two steps above for callers that reach it directly; after them
          // it finds no title and no pending text.
          control(payload.code);
        } else if constexpr (std::is_same_v<T, Action::DeviceControl>) {
          end_pending_tmux_title();
          perform_device_control(state_, std::move(payload.mode));
        } else if constexpr (std::is_same_v<T, escape_parser::Boxed<escape_parser::osc::OperatingSystemCommand>>) {
          end_pending_tmux_title();
          flush_print();
          perform_osc(state_, *payload);
        } else if constexpr (std::is_same_v<T, escape_parser::csi::CSI>) {
          apply_csi(payload);
        } else if constexpr (std::is_same_v<T, escape_parser::Esc>) {
          flush_print();
          const auto* code = payload.code();
          // The string terminator is what completes a title, so the title must still be there when
          // perform_esc() runs. Any other escape sequence abandons it.
          if (!code || *code != escape_parser::EscCode::StringTerminator) end_pending_tmux_title();
          perform_esc(state_, payload);
        } else if constexpr (std::is_same_v<T, escape_parser::Boxed<escape_parser::Sixel>>) {
          // Text sent before the image is printed first, so that the image is placed from the
          // cursor position after it.
          flush_print();
          show_sixel(state_, *payload);
        } else if constexpr (std::is_same_v<T, Action::XtGetTcap>) {
          perform_xt_get_tcap(state_.term_program, *state_.writer, payload.names);
        } else if constexpr (std::is_same_v<T, escape_parser::Boxed<escape_parser::KittyImage>>) {
          flush_print();
          auto done = state_.kitty.perform(state_.kitty_context(), std::move(*payload));
          if (!done) {
            logging::error(kPerformerLogTarget, "kitty_img: {}", done.error());
          }
        } else {
          // The condition depends on T, so it fails only when a payload type reaches this branch:
          // a new action kind without a route stops the build.
          static_assert(sizeof(T) == 0, "every action kind is routed");
        }
      },
      value);
  // Escape sequences and the other kinds routed above can change character sets or modes, so one
  // refresh here covers them.
  refresh_print_shortcuts();
}

// Applies the sequence alone; ending the text before it and refreshing the shortcuts after it are
// left to apply_csi().
void Performer::perform_csi(const escape_parser::csi::CSI& csi) {
  if (const auto* sgr = csi.sgr()) {
    apply_sgr_to_pen(state_.pen, *sgr);
  } else if (const auto* cursor = csi.cursor()) {
    apply_cursor(*cursor);
  } else if (const auto* edit = csi.edit()) {
    perform_csi_edit(state_, *edit);
  } else if (const auto* mode = csi.mode()) {
    perform_csi_mode(state_, *mode);
  } else if (const auto* device = csi.device()) {
    perform_csi_device(state_, *device);
  } else if (csi.mouse()) {
    // Mouse reports travel from the terminal to the program, so one coming from the program is
    // logged and has no other effect.
    logging::error(kPerformerLogTarget, "mouse report sent by app? {}", csi.debug_string());
  } else if (const auto* window = csi.window()) {
    // The context lends references into the state for this call; alerts is null when no alert
    // handler is set.
    perform_csi_window(WindowContext{.grid = state_,
                                     .titles = state_.titles,
                                     .pixel_width = state_.pixel_width,
                                     .pixel_height = state_.pixel_height,
                                     .answers = *state_.writer,
                                     .alerts = state_.alert_handler.get()},
                       *window);
  } else if (const auto* keyboard = csi.keyboard()) {
    perform_csi_keyboard(state_, *state_.writer, *keyboard);
  } else if (const auto* path = csi.select_character_path()) {
    perform_select_character_path(state_, *path);
  } else if (const auto* unspecified = csi.unspecified()) {
    if (state_.config->log_unknown_escape_sequences()) {
      logging::warn(kPerformerLogTarget, "unknown unspecified CSI: {}", unspecified->to_string());
    }
  }
}

}  // namespace term
