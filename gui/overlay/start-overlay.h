#pragma once

// Starting an overlay: a blocking function that draws on an in-process
// terminal and reads its keys, run on a thread of its own over a whole tab
// or over one pane. The launch makes the terminal and its pane (registered
// with the Mux), starts the thread and returns the pane at once; the caller
// places the pane over the tab or pane (TermWindow::assign_overlay_for_tab,
// assign_overlay_for_pane). When the function returns, whatever it
// returned, the thread tells the window to take the overlay down again; a
// tab overlay names its own pane, so that a newer overlay of the tab stays.
// A pane overlay's end leaves a newer overlay of the pane alone too. A
// function that throws is logged and ends like one that failed.
//
//   auto pane = start_tab_overlay(target, tab_id, [](mux::VantileTerminal& t) {
//     return ask_yes_no("Really?", t).transform([](bool) {});
//   });
//   window.assign_overlay_for_tab(tab_id, pane);

#include <functional>
#include <memory>

#include "errors/error.h"
#include "mux/pane/pane-types.h"
#include "mux/pane/pane.h"
#include "mux/term-pane/vantile-terminal.h"
#include "term/terminal/terminal-configuration.h"
#include "window/common/native-window.h"

namespace gui::overlay {

using OverlayFunction = std::function<errors::Result<void>(mux::VantileTerminal&)>;

// What every overlay is started with: the window to report to, the size of
// the area it covers and the configuration its terminal reads.
struct OverlayTarget {
  window::NativeWindow window;
  mux::TerminalSize size;
  term::SharedTerminalConfiguration config;
};

// Covers tab `tab`; the end posts cancel_overlay_for_tab(tab, overlay pane).
std::shared_ptr<mux::Pane> start_tab_overlay(const OverlayTarget& target, mux::TabId tab,
                                             OverlayFunction function);

// Covers pane `covered`; the end posts cancel_overlay_for_pane(covered)
// when the pane's overlay is still this one.
std::shared_ptr<mux::Pane> start_pane_overlay(const OverlayTarget& target, mux::PaneId covered,
                                              OverlayFunction function);

// The thread body shared by both forms: runs `function`, turning an
// exception into an error, then `finished`. Exposed for tests.
errors::Result<void> run_overlay_function(const OverlayFunction& function,
                                          mux::VantileTerminal& terminal);

}  // namespace gui::overlay
