#pragma once

// Handing an overlay's outcome to the Lua callback made with
// `corvane.action_callback`: from the overlay's thread, a task on the GUI
// thread emits the callback's event in the current Lua context with the
// window, the pane and the outcome's values. A failing handler is told as
// configuration errors are (handler-errors.h); without a Lua context
// nothing happens.
//
//   emit_action_callback({"user-defined-3", mux_window, pane_id, {line}});

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config/actions/key-assignment.h"
#include "mux/pane/pane-types.h"

namespace gui::overlay {

struct ActionCallbackRequest {
  std::string event_name;
  mux::WindowId window_id = 0;
  mux::PaneId pane_id = 0;
  // After (window, pane): each a string, or nil when absent.
  std::vector<std::optional<std::string>> values;
};

// Starts the delivery and returns at once; callable from any thread.
void emit_action_callback(ActionCallbackRequest request);

// The event name of an EmitEvent action; none for any other variant.
std::optional<std::string> callback_event_name(const config::KeyAssignment& action);

}  // namespace gui::overlay
