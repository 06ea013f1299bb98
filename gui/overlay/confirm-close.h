#pragma once

// The questions asked before a pane, a tab or a window is closed or the
// program quits. Each runs on its overlay's thread: yes hands its action to
// the GUI thread, then yes or no takes the question down (the pane's
// overlay, or whatever the tab shows).
//
//   start_pane_overlay(target, pane_id, [=](mux::VantileTerminal& t) {
//     return confirm_close_pane(t, window, pane_id);
//   });

#include <string_view>

#include "errors/error.h"
#include "mux/pane/pane-types.h"
#include "vantile/tty/terminal-device.h"
#include "window/common/native-window.h"

namespace gui::overlay {

inline constexpr std::string_view kClosePaneQuestion = "\xF0\x9F\x9B\x91 Really kill this pane?";
inline constexpr std::string_view kCloseTabQuestion =
    "\xF0\x9F\x9B\x91 Really kill this tab and all contained panes?";
inline constexpr std::string_view kCloseWindowQuestion =
    "\xF0\x9F\x9B\x91 Really kill this window and all contained tabs and panes?";
inline constexpr std::string_view kQuitQuestion = "\xF0\x9F\x9B\x91 Really Quit tondrel-tty?";

// Yes kills the pane wherever it is by then (a tab switch in between does
// not save it).
errors::Result<void> confirm_close_pane(vantile::TerminalDevice& terminal,
                                        window::NativeWindow window, mux::PaneId pane);
errors::Result<void> confirm_close_tab(vantile::TerminalDevice& terminal,
                                       window::NativeWindow window, mux::TabId tab);
errors::Result<void> confirm_close_window(vantile::TerminalDevice& terminal,
                                          window::NativeWindow window, mux::WindowId mux_window,
                                          mux::TabId tab);
errors::Result<void> confirm_quit(vantile::TerminalDevice& terminal, window::NativeWindow window,
                                  mux::TabId tab);

}  // namespace gui::overlay
