#pragma once

// One run of a window event's Lua handlers ("update-status", "bell",
// "window-resized", ...) as a task on the main thread: the handlers get the
// window's GuiWin and the pane's MuxPane; a failing handler is logged as
// "while processing {} event: {}" and the window carries on. The task holds
// only the window handle and ids, and ends by posting FinishWindowEvent, so
// that the window's throttle starts the emission waiting behind this one.
// Without a Lua context it posts FinishWindowEvent with run_queued false.
// A pane's user variable runs "user-var-changed" the same way; a click on
// the new-tab button runs "new-tab-button-click" and a link the user opens
// "open-uri", each with a default action that a handler may prevent.

#include <optional>
#include <string>

#include "config/actions/key-assignment.h"
#include "executor/task/task.h"
#include "gui/window-notif/term-window-notif.h"
#include "mux/pane/pane-types.h"
#include "window/common/native-window.h"

namespace gui::lifecycle {

executor::Task<void> run_window_event(window::NativeWindow window, mux::WindowId mux_window_id,
                                      mux::PaneId pane, std::string name);

// "user-var-changed" with the variable's name and value after the window
// and pane; then `after` is posted to the window, failed handlers or not.
executor::Task<void> run_user_var_changed(window::NativeWindow window, mux::WindowId mux_window_id,
                                          mux::PaneId pane, std::string name, std::string value,
                                          window_notif::TermWindowNotif after);

// "new-tab-button-click" with the button's name ("Left", "Right",
// "Middle") and the default action in its Lua form (nil when none). The
// default runs, posted to the window for the pane, without a Lua context or
// when no handler prevented it; never after a failing handler.
executor::Task<void> run_new_tab_button_click(window::NativeWindow window, mux::WindowId mux_window_id,
                                              mux::PaneId pane, std::string button,
                                              std::optional<config::KeyAssignment> default_action);

// "open-uri" with the link's URI; the desktop's opener gets the URI unless
// a handler prevented it or failed.
executor::Task<void> run_open_uri(mux::WindowId mux_window_id, mux::PaneId pane, std::string uri);

}  // namespace gui::lifecycle
