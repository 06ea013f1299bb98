// The handlers of the action kinds whose areas are not written yet. Each
// ignores its action (logging it at debug level when the configuration asks
// for unknown sequences to be logged). An area that implements a kind
// defines the handler in its own files and removes it from here.

#include <string>

#include "logging/log.h"
#include "term/terminal/terminal-state.h"

namespace term {

namespace {

constexpr std::string_view kTarget = "corvane_term::terminalstate::performer";

// `form` gives the debug form; it is built only when it is logged.
template <class Form>
void not_handled_yet(const TerminalState& state, std::string_view kind, Form&& form) {
  if (state.config->log_unknown_escape_sequences()) {
    logging::debug(kTarget, "not handled yet: {} {}", kind, form());
  }
}

}  // namespace

void TerminalState::perform_csi_cursor(const escape_parser::csi::Cursor& cursor) {
  not_handled_yet(*this, "CSI", [&] { return std::string(cursor.debug_string()); });
}

void TerminalState::perform_csi_edit(const escape_parser::csi::Edit& edit) {
  not_handled_yet(*this, "CSI", [&] { return std::string(edit.debug_string()); });
}

void TerminalState::perform_csi_mode(const escape_parser::csi::Mode& mode) {
  not_handled_yet(*this, "CSI", [&] { return std::string(mode.debug_string()); });
}

void TerminalState::perform_csi_device(const escape_parser::csi::Device& device) {
  not_handled_yet(*this, "CSI", [&] { return std::string(device.debug_string()); });
}

void TerminalState::perform_csi_window(const escape_parser::csi::Window& window) {
  not_handled_yet(*this, "CSI", [&] { return std::string(window.debug_string()); });
}

void TerminalState::perform_csi_keyboard(const escape_parser::csi::Keyboard& keyboard) {
  not_handled_yet(*this, "CSI", [&] { return std::string(keyboard.debug_string()); });
}

void TerminalState::perform_select_character_path(
    const escape_parser::csi::CSI::SelectCharacterPath& path) {
  not_handled_yet(*this, "CSI SelectCharacterPath",
                  [&] { return std::string(escape_parser::csi::name_of(path.path)); });
}

void TerminalState::perform_esc(const escape_parser::Esc& esc) {
  not_handled_yet(*this, "ESC", [&] { return std::string(esc.debug_string()); });
}

void TerminalState::perform_device_control(escape_parser::DeviceControlMode /*mode*/) {
  not_handled_yet(*this, "DeviceControl", [] { return std::string(); });
}

void TerminalState::perform_osc(const escape_parser::osc::OperatingSystemCommand& /*osc*/) {
  not_handled_yet(*this, "OperatingSystemCommand", [] { return std::string(); });
}

void TerminalState::perform_sixel(const escape_parser::Sixel& /*sixel*/) {
  not_handled_yet(*this, "Sixel", [] { return std::string(); });
}

void TerminalState::perform_xt_get_tcap(const std::vector<std::string>& names) {
  not_handled_yet(*this, "XtGetTcap", [&] { return std::to_string(names.size()) + " names"; });
}

errors::Result<void> TerminalState::kitty_img(const escape_parser::KittyImage& /*image*/) {
  not_handled_yet(*this, "KittyImage", [] { return std::string(); });
  return {};
}

errors::Result<void> TerminalState::mouse_event(MouseEvent /*event*/) { return {}; }

}  // namespace term
