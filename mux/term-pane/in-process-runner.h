#pragma once

// The in-process terminal session runner: shows a new in-process pane in a
// tab of its own (in the given window, or in a new window), runs a function
// of the caller with the pane's terminal on a thread of its own, and when
// the function returns takes the pane (or the window it made) down again.
// The result is the function's, or the error of the registration step, or
// "thread terminated without providing a result" when the function ended
// without one (it threw).
//
//   auto run = executor::spawn(run_in_process_terminal<std::string>(
//       size, std::nullopt, nullptr, [](VantileTerminal& terminal) -> errors::Result<std::string> {
//         vantile::LineEditor editor(terminal);
//         ...
//       }));
//
// Registration and clean-up are main-thread tasks; the function talks to
// the pane only through the terminal. It should end when the terminal's
// input fails ("receive from channel"), which happens once the pane is killed
// (removed from the registry, or at the end of the GUI) or gone.

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "errors/error.h"
#include "executor/schedule/spawn.h"
#include "executor/task/task.h"
#include "executor/thread/spawn-into-new-thread.h"
#include "mux/pane/pane-types.h"
#include "mux/term-pane/allocate-terminal.h"
#include "mux/term-pane/vantile-terminal.h"
#include "term/terminal/terminal-configuration.h"

namespace mux {

struct InProcessPlacement {
  PaneId pane_id = 0;
  WindowId window_id = 0;
};

// Main thread. Registers a new domain, a window when none is given, a new
// pane in a new tab of that window, and makes the tab active (the tab that
// was active becomes the last-active one). An error of the Mux, or "invalid
// window id {}", ends it; what was registered before stays.
executor::Task<errors::Result<InProcessPlacement>> register_in_process_pane(
    InputSender input, pty::FileDescriptor render_reader, TerminalSize size,
    std::optional<WindowId> window, term::SharedTerminalConfiguration config);

// Main thread. Removes the window the run created, or else kills and removes
// the pane when it is still there, and prunes.
executor::Task<void> remove_in_process_pane(PaneId pane, WindowId window, bool created_window);

// The runs that have begun and not yet finished. A loop that is about to
// stop turns until none is left, so that no run is left suspended on it.
std::size_t active_in_process_runs();

namespace detail {
// Counts one run for as long as its frame lives.
class ActiveRun {
 public:
  ActiveRun();
  ~ActiveRun();
  ActiveRun(const ActiveRun&) = delete;
  ActiveRun& operator=(const ActiveRun&) = delete;
};
}  // namespace detail

template <class T>
executor::Task<errors::Result<T>> run_in_process_terminal(
    TerminalSize size, std::optional<WindowId> window, term::SharedTerminalConfiguration config,
    std::function<errors::Result<T>(VantileTerminal&)> function) {
  const detail::ActiveRun active;
  InProcessTerminalParts parts = make_in_process_terminal(size);
  auto registration = executor::spawn(register_in_process_pane(
      std::move(parts.input), std::move(parts.render_reader), size, window, std::move(config)));
  errors::Result<InProcessPlacement> placed = co_await registration;
  // On failure the terminal goes with this frame, closing the pipe.
  if (!placed) co_return std::unexpected(std::move(placed.error()));

  // The function's thread owns the terminal and releases it there.
  auto holder = std::make_shared<std::unique_ptr<VantileTerminal>>(std::move(parts.terminal));
  auto running = executor::spawn_into_new_thread(
      [function = std::move(function), holder]() -> errors::Result<T> {
        std::unique_ptr<VantileTerminal> terminal = std::move(*holder);
        return function(*terminal);
      });
  errors::Result<T> result = co_await running;
  executor::spawn(remove_in_process_pane(placed->pane_id, placed->window_id, !window.has_value()))
      .detach();
  co_return result;
}

}  // namespace mux
