// The spawn request's steps.

#include "gui/frontend/spawn.h"

#include <algorithm>
#include <cmath>

#include "config/state/config-state.h"
#include "executor/schedule/spawn.h"
#include "gui/frontend/log-targets.h"
#include "gui/frontend/spawn-failure.h"
#include "logging/log.h"
#include "mux/registry/activity.h"
#include "mux/registry/mux.h"
#include "mux/tab/tab.h"
#include "mux/term-config/term-config.h"
#include "utf8/validate.h"
#include "window/common/connection.h"

namespace gui::frontend {
namespace {

// Set by the program once fonts can measure; until then spawns outside a
// window take the fallback cell.
CellSizeFn& installed_cell_size() {
  // A function-local static is built on first use, so it is ready however early the setter is
  // called. Until then it is an empty function, which initial_spawn_size tests for.
  static CellSizeFn fn;
  return fn;
}

}  // namespace

void set_spawn_cell_size(CellSizeFn cell_size) { installed_cell_size() = std::move(cell_size); }

mux::TerminalSize initial_spawn_size(const config::Config& config, double default_dpi,
                                     const CellSizeFn& cell_size) {
  const double dpi = config.dpi.value_or(default_dpi);
  std::pair<double, double> cell{8, 16};
  if (cell_size) {
    // A measuring error is dropped and the 8 by 16 cell stays, so a font problem does not stop a
    // spawn.
    if (auto measured = cell_size(config, dpi)) cell = *measured;
  }
  mux::TerminalSize size;
  size.rows = config.initial_rows;
  size.cols = config.initial_cols;
  // The product is truncated, not the cell width: 80 columns of 8.5 pixels give 680, where
  // truncating first would give 640.
  size.pixel_width = static_cast<std::size_t>(cell.first * config.initial_cols);
  size.pixel_height = static_cast<std::size_t>(cell.second * config.initial_rows);
  // Converting NaN or an out-of-range double to an unsigned integer is undefined, and clamp would
  // let NaN through. NaN therefore becomes 0 first, and the upper bound is the largest 32-bit
  // unsigned value.
  const double clamped = std::clamp(std::isnan(dpi) ? 0.0 : dpi, 0.0, 4294967295.0);
  size.dpi = static_cast<std::uint32_t>(clamped);
  return size;
}

void spawn_command(const config::SpawnCommand& command, SpawnPlacement placement) {
  const auto config = config::state::current_config();
  // The source window is left empty, so a failure of this spawn is logged but not shown in a pane.
  SpawnRequest request{command, placement,
                       initial_spawn_size(*config, window::Connection::current_default_dpi(),
                                          installed_cell_size()),
                       std::nullopt, std::make_shared<mux::TermConfig>()};
  spawn_command_detached(std::move(request));
}

void spawn_command_detached(SpawnRequest request) {
  executor::spawn([](SpawnRequest request) -> executor::Task<void> {
    // Copied before the request is moved into the spawn, because the failure path still needs its
    // window, size and command.
    const SpawnRequest asked = request;
    auto spawned = co_await spawn_command_impl(std::move(request));
    if (spawned) co_return;
    logging::error(kSpawnLogTarget, "Failed to spawn: {}", spawned.error());
    // Asked from a window: the user looks there, not at the log.
    if (asked.src_window_id) show_spawn_failure(asked, spawned.error());
  }(std::move(request)))
      .detach();
}

executor::Task<errors::Result<void>> spawn_command_impl(SpawnRequest request) {
  auto mux = mux::Mux::get();
  // Lives in the coroutine frame until the spawn finishes, across each co_await below;
  // quit_when_empty does nothing while the count is not zero.
  mux::Activity activity;

  std::optional<mux::PaneId> src_pane;
  if (request.src_window_id) {
    // A missing tab or pane is no error at this point: src_pane stays empty, and the split case
    // makes its own checks.
    if (auto tab = mux->get_active_tab_for_window(*request.src_window_id)) {
      if (auto pane = tab->get_active_pane()) src_pane = pane->pane_id();
    }
  }

  // A reference into the by-value parameter, which stays in the coroutine frame and so remains
  // valid after a co_await.
  const config::SpawnCommand& spawn = request.command;
  std::optional<std::string> cwd;
  if (spawn.cwd) {
    const std::string text = spawn.cwd->native();
    // A native path can hold arbitrary bytes, so it is checked before being passed on as text; the
    // error message replaces the invalid bytes to stay printable.
    if (!utf8::is_valid(text)) {
      co_return errors::failf("Domain::spawn requires that the cwd be unicode in \"{}\"",
                              utf8::replace_invalid(text));
    }
    cwd = text;
  }

  std::optional<pty::CommandBuilder> command;
  const bool has_args = spawn.args.has_value();
  // The command stays empty when the request customises nothing. A request with only a cwd of /tmp
  // still needs a builder, so it gets the default program with that directory.
  if (has_args || spawn.cwd || !spawn.set_environment_variables.empty()) {
    pty::CommandBuilder builder =
        has_args ? pty::CommandBuilder::from_argv(*spawn.args) : pty::CommandBuilder::new_default_prog();
    for (const auto& [name, value] : spawn.set_environment_variables) builder.env(name, value);
    if (cwd) builder.cwd(*cwd);
    command = std::move(builder);
  }

  const std::string workspace = mux->active_workspace();
  switch (request.placement.kind) {
    case SpawnPlacement::Kind::NewWindow:
    case SpawnPlacement::Kind::NewTab: {
      std::optional<mux::WindowId> window;
      // A new tab asked for without a source window leaves this empty, so the call is then the
      // same as for a new window.
      if (request.placement.kind == SpawnPlacement::Kind::NewTab) window = request.src_window_id;
      auto spawned = co_await mux->spawn_tab_or_window(window, spawn.domain, std::move(command), cwd,
                                                       request.size, src_pane, workspace, spawn.position);
      if (!spawned) co_return errors::with_context(errors::Result<void>(std::unexpected(spawned.error())),
                                                   "spawn_tab_or_window");
      // The requester's terminal configuration is applied only if the pane landed in the asking
      // window; a pane in another window does not get it from here.
      if (request.src_window_id && spawned->window_id == *request.src_window_id) {
        spawned->pane->set_config(request.term_config);
      }
      break;
    }
    case SpawnPlacement::Kind::SplitPane: {
      // A split needs an existing pane to divide, so a missing window, active tab or active pane
      // ends the request with an error instead of falling back to a new tab.
      if (!request.src_window_id) co_return errors::fail("no src window when splitting a pane?");
      auto tab = mux->get_active_tab_for_window(*request.src_window_id);
      if (!tab) co_return errors::fail("there is no active tab while splitting pane!?");
      auto pane = tab->get_active_pane();
      if (!pane) co_return errors::fail("tab to have a pane");
      logging::trace(kSpawnLogTarget, "doing split_pane");
      mux::SplitPaneSource source{mux::SplitPaneSource::Spawn{std::move(command), cwd}};
      auto split = co_await mux->split_pane(pane->pane_id(), request.placement.split, std::move(source),
                                            spawn.domain);
      if (!split) {
        co_return errors::with_context(errors::Result<void>(std::unexpected(split.error())), "split_pane");
      }
      // The split divides a pane of the asking window, so the configuration is applied without the
      // window comparison that the tab case makes.
      split->first->set_config(request.term_config);
      break;
    }
  }
  co_return errors::Result<void>{};
}

}  // namespace gui::frontend
