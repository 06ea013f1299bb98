#pragma once

// Work a window posts to its own handle that needs the whole record rather
// than one of its ports: only the window's own files post it, and only a
// TermWindow takes the notifications of its handle.

#include <functional>

#include "gui/term-window/term-window.h"

namespace gui::term_window {

inline TermWindowNotif own_work(std::function<void(TermWindow&)> work) {
  return TermWindowNotif{
      TermWindowNotif::Apply{[work = std::move(work)](window_ports::WindowPorts& ports) {
        work(static_cast<TermWindow&>(ports));
      }}};
}

}  // namespace gui::term_window
