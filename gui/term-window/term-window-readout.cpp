// What the window lets Lua read of its state.

#include "gui/repaint/key-table-name.h"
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

std::optional<std::string> TermWindow::current_key_table_name() {
  std::vector<input::KeyTableStateEntry>* pane_stack = nullptr;
  // An overlay over the pane (copy mode) bears the pane's id.
  if (auto pane = get_active_pane_or_overlay()) {
    if (PaneState& state = views_.pane(pane->pane_id()); state.overlay) {
      pane_stack = &state.overlay->key_tables.entries();
    }
  }
  const repaint::Instant now = repaint::Clock::now();
  repaint::NextFrameDeadline ends;
  auto name = repaint::current_key_table_name(pane_stack, input_.key_input.key_tables.entries(), ends, now);
  frame_.next_frame.lower_to(ends.get());
  // Asked between frames (from a status handler), the end is a frame of
  // its own, not one left to whatever paints next.
  if (const auto due = ends.get()) schedule_animation_repaint(*due);
  return name;
}

}  // namespace gui::term_window
