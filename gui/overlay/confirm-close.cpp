/*
 * Asks a yes/no question on an overlay's terminal and turns the answer into work for the GUI
 * thread. The four public functions differ in their question, in what yes does and in which
 * overlay is taken down; ask_then holds the shared sequence. The posted work carries ids rather
 * than pointers and looks up the mux or the connection when it runs, so a target may vanish while
 * the question is open.
 */
#include "gui/overlay/confirm-close.h"

#include <functional>

#include "gui/overlay/yes-no.h"
#include "gui/window-ports/post-to-window.h"
#include "mux/registry/mux.h"
#include "mux/tmux/tab-close.h"
#include "window/common/connection.h"

namespace gui::overlay {

namespace {

using window_ports::OverlaySlots;
using window_ports::post_to_window;

// Asks; on yes posts `yes` first, then after either answer `cancel`.
errors::Result<void> ask_then(vantile::TerminalDevice& terminal, std::string_view question,
                              const window::NativeWindow& window, std::function<void()> yes,
                              std::function<void(OverlaySlots&)> cancel) {
  // Blocks the overlay's thread until there is an answer.
  auto answer = ask_yes_no(question, terminal);
  // When asking fails, neither `yes` nor `cancel` is posted; the error is left to the caller.
  if (!answer) return std::unexpected(std::move(answer.error()));
  if (*answer) {
    post_to_window(window, [yes = std::move(yes)](window_ports::WindowPorts&) { yes(); });
  }
  post_to_window(window, std::move(cancel));
  return {};
}

// Shared by the tab, window and quit questions, which cover a whole tab; the pane question cancels
// by pane id instead.
std::function<void(OverlaySlots&)> cancel_tab(mux::TabId tab) {
  return [tab](OverlaySlots& w) { w.cancel_overlay_for_tab(tab, std::nullopt); };
}

}  // namespace

errors::Result<void> confirm_close_pane(vantile::TerminalDevice& terminal,
                                        window::NativeWindow window, mux::PaneId pane) {
  return ask_then(
      terminal, kClosePaneQuestion, window,
      [pane] {
        if (auto mux = mux::Mux::try_get()) mux->remove_pane(pane);
      },
      [pane](OverlaySlots& w) { w.cancel_overlay_for_pane(pane); });
}

errors::Result<void> confirm_close_tab(vantile::TerminalDevice& terminal,
                                       window::NativeWindow window, mux::TabId tab) {
  return ask_then(
      terminal, kCloseTabQuestion, window,
      [tab] {
        if (auto mux = mux::Mux::try_get()) mux::close_tab(*mux, tab);
      },
      cancel_tab(tab));
}

errors::Result<void> confirm_close_window(vantile::TerminalDevice& terminal,
                                          window::NativeWindow window, mux::WindowId mux_window,
                                          mux::TabId tab) {
  return ask_then(
      terminal, kCloseWindowQuestion, window,
      [mux_window] {
        // The mux window is killed by its own id; `tab` serves to take down the question.
        if (auto mux = mux::Mux::try_get()) mux->kill_window(mux_window);
      },
      cancel_tab(tab));
}

errors::Result<void> confirm_quit(vantile::TerminalDevice& terminal, window::NativeWindow window,
                                  mux::TabId tab) {
  return ask_then(
      terminal, kQuitQuestion, window,
      [] {
        if (auto connection = window::Connection::get()) connection->terminate_message_loop();
      },
      cancel_tab(tab));
}

}  // namespace gui::overlay
