// What the window lets Lua read of its state.

#include "gui/term-window/term-window.h"

namespace gui::term_window {

const window::Dimensions& TermWindow::dimensions() const { return geometry_.dimensions; }

window::WindowState TermWindow::window_state() const { return window_state_; }

bool TermWindow::focused() const { return focus_.focused(); }

const input::KeyInputState& TermWindow::key_input() const { return input_.key_input; }

const input::MouseInputState& TermWindow::mouse_input() const { return input_.mouse_input; }

const std::optional<std::string>& TermWindow::composition() const { return input_.composition; }

const config::state::ConfigHandle& TermWindow::config() const { return config_; }

const dynamic_value::Value& TermWindow::config_overrides() const { return config_overrides_; }

}  // namespace gui::term_window
