#pragma once

// Application events: requests that reach the GUI from the desktop rather
// than from a window (a script file to run, an action to perform). The X11
// and Wayland back ends deliver none; a back end that does hands each one to
// GuiFrontEnd::handle_app_event.

#include <string>
#include <variant>

#include "config/actions/key-assignment.h"

namespace gui::frontend {

struct AppEvent {
  struct OpenCommandScript {
    std::string path;
  };
  struct PerformKeyAssignment {
    config::KeyAssignment action;
  };
  std::variant<OpenCommandScript, PerformKeyAssignment> value;

  // "OpenCommandScript(...)" or "PerformKeyAssignment(...)", environments redacted.
  std::string debug_text() const;
};

// The line typed into a new shell to run `path` and leave: the path quoted
// as one POSIX shell word, then " ; exit\n". Fails for a path holding a NUL.
errors::Result<std::string> command_script_line(std::string_view path);

// GUI thread: spawns, quits or logs as the event asks.
void handle_app_event(const AppEvent& event);

}  // namespace gui::frontend
