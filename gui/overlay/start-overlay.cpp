#include "gui/overlay/start-overlay.h"

#include <exception>
#include <optional>
#include <utility>

#include "executor/thread/spawn-into-new-thread.h"
#include "gui/overlay/log-targets.h"
#include "gui/window-ports/post-to-window.h"
#include "logging/log.h"
#include "mux/term-pane/allocate-terminal.h"

namespace gui::overlay {

namespace {

using window_ports::OverlaySlots;

// Runs `function` on a new thread with the terminal, which the thread owns
// and drops there; `finished` is posted to the window afterwards.
void run_on_thread(std::unique_ptr<mux::VantileTerminal> terminal, OverlayFunction function,
                   window::NativeWindow window, std::function<void(OverlaySlots&)> finished) {
  auto holder = std::make_shared<std::unique_ptr<mux::VantileTerminal>>(std::move(terminal));
  executor::spawn_into_new_thread([holder, function = std::move(function), window,
                                   finished = std::move(finished)]() -> errors::Result<void> {
    std::unique_ptr<mux::VantileTerminal> owned = std::move(*holder);
    errors::Result<void> result = run_overlay_function(function, *owned);
    owned.reset();
    window_ports::post_to_window(window, finished);
    return result;
  }).detach();
}

}  // namespace

errors::Result<void> run_overlay_function(const OverlayFunction& function,
                                          mux::VantileTerminal& terminal) {
  try {
    return function(terminal);
  } catch (const std::exception& e) {
    logging::error(kOverlayLogTarget, "overlay function threw: {}", e.what());
    return errors::failf("overlay function threw: {}", e.what());
  } catch (...) {
    logging::error(kOverlayLogTarget, "overlay function threw");
    return errors::fail("overlay function threw");
  }
}

std::shared_ptr<mux::Pane> start_tab_overlay(const OverlayTarget& target, mux::TabId tab,
                                             OverlayFunction function) {
  auto [terminal, pane] = mux::allocate_vantile_terminal(target.size, target.config);
  const mux::PaneId overlay_id = pane->pane_id();
  run_on_thread(std::move(terminal), std::move(function), target.window,
                [tab, overlay_id](OverlaySlots& w) { w.cancel_overlay_for_tab(tab, overlay_id); });
  return pane;
}

std::shared_ptr<mux::Pane> start_pane_overlay(const OverlayTarget& target, mux::PaneId covered,
                                              OverlayFunction function) {
  auto [terminal, pane] = mux::allocate_vantile_terminal(target.size, target.config);
  // Only this overlay: a newer question over the pane stays.
  run_on_thread(std::move(terminal), std::move(function), target.window,
                [covered, overlay_id = pane->pane_id()](OverlaySlots& w) {
                  const auto overlay = w.pane_overlay(covered);
                  if (overlay && overlay->pane_id() == overlay_id) {
                    w.cancel_overlay_for_pane(covered);
                  }
                });
  return pane;
}

}  // namespace gui::overlay
