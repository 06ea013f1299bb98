#include "gui/overlay/lua-overlays.h"

#include "gui/overlay/action-callback.h"
#include "gui/overlay/log-targets.h"
#include "gui/overlay/terminal-io.h"
#include "gui/overlay/yes-no.h"
#include "vantile/line-editor/line-editor.h"

namespace gui::overlay {

std::optional<vantile::EditAction> EscapeCancelsHost::resolve_action(
    const vantile::InputEvent& event, vantile::LineEditor& editor) {
  const auto* key = event.as_key();
  if (key && key->key.as_char() == input_types::KeyCode::kEscape &&
      editor.buffer().get_line().empty()) {
    return vantile::EditAction::of(vantile::EditAction::Kind::Cancel);
  }
  return std::nullopt;
}

std::string terminal_lines(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    if (text[i] == '\n') {
      out += "\r\n";
    } else {
      out += text[i];
    }
  }
  out += "\r\n";
  return out;
}

errors::Result<void> confirmation_overlay(vantile::TerminalDevice& terminal,
                                          const config::Confirmation& args,
                                          mux::WindowId window_id, mux::PaneId pane_id) {
  auto event = callback_event_name(*args.action);
  if (!event) {
    return errors::fail("Confirmation requires action to be defined by corvane.action_callback");
  }
  auto answer = ask_yes_no(args.message, terminal);
  // Nothing was answered: no callback.
  if (!answer) return {};
  if (*answer) {
    emit_action_callback({*event, window_id, pane_id, {}});
  } else if (args.cancel) {
    if (auto cancel = callback_event_name(**args.cancel)) {
      emit_action_callback({*cancel, window_id, pane_id, {}});
    }
  }
  return {};
}

errors::Result<void> prompt_input_line_overlay(mux::VantileTerminal& terminal,
                                               const config::PromptInputLine& args,
                                               mux::WindowId window_id, mux::PaneId pane_id) {
  auto event = callback_event_name(*args.action);
  if (!event) {
    return errors::fail("PromptInputLine requires action to be defined by corvane.action_callback");
  }
  terminal.set_mouse_reporting(false);
  const surface::Change description = surface::Change::text(terminal_lines(args.description));
  if (auto r = render_changes(terminal, std::span(&description, 1)); !r) return r;
  EscapeCancelsHost host;
  vantile::LineEditor editor(terminal);
  editor.set_prompt(args.prompt);
  auto line = args.initial_value ? editor.read_line_with_initial_value(host, *args.initial_value)
                                 : editor.read_line(host);
  if (!line) return std::unexpected(line.error().to_error());
  emit_action_callback({*event, window_id, pane_id, {*line}});
  return {};
}

}  // namespace gui::overlay
