// Programs started from the window in places the spawn lambda of the key
// dispatch does not reach: the first window of a new workspace, and the
// first tab of a domain attached from the window. Both run as detached
// GUI-thread tasks; their failures are logged, never shown.

#include "executor/schedule/spawn.h"
#include "gui/frontend/gui-front-end.h"
#include "gui/frontend/spawn.h"
#include "gui/term-window/log-targets.h"
#include "gui/term-window/term-window.h"
#include "logging/log.h"
#include "mux/domain/domain.h"
#include "mux/registry/activity.h"
#include "mux/registry/mux.h"
#include "mux/term-config/term-config.h"

namespace gui::term_window {

namespace {

// Spawns the workspace's first window, then switches to the workspace
// (when the guard goes), whether or not the spawn worked.
executor::Task<void> spawn_into_workspace(frontend::SpawnRequest request,
                                          std::unique_ptr<frontend::WorkspaceSwitch> guard,
                                          std::unique_ptr<mux::Activity> activity) {
  auto done = co_await frontend::spawn_command_impl(std::move(request));
  if (!done) logging::error(kTermWindowLogTarget, "Failed to spawn: {}", done.error().to_string());
  guard.reset();
  activity.reset();
}

executor::Task<errors::Result<void>> attach_domain(std::string name, mux::WindowId window,
                                                   mux::TerminalSize size) {
  auto mux = mux::Mux::try_get();
  if (!mux) co_return errors::fail("no multiplexer");
  auto domain = mux->get_domain_by_name(name);
  if (!domain) co_return errors::failf("{} is not a valid domain name", name);
  if (auto attached = co_await domain->attach(window); !attached) co_return attached;
  for (const auto& pane : mux->iter_panes()) {
    if (pane->domain_id() == domain->domain_id()) co_return errors::Result<void>{};
  }
  auto tab = co_await domain->spawn(size, std::nullopt, std::nullopt, window);
  if (!tab) co_return std::unexpected(std::move(tab.error()));
  co_return errors::Result<void>{};
}

executor::Task<void> attach_domain_detached(std::string name, mux::WindowId window, mux::TerminalSize size) {
  auto done = co_await attach_domain(name, window, size);
  if (!done) logging::debug(kTermWindowLogTarget, "AttachDomain {}: {}", name, done.error().to_string());
}

}  // namespace

void TermWindow::spawn_in_new_workspace(const std::string& name, config::SpawnCommand command) {
  auto activity = std::make_unique<mux::Activity>();
  auto guard = std::make_unique<frontend::WorkspaceSwitch>(name);
  if (auto mux = mux::Mux::try_get()) mux->set_active_workspace(name);
  frontend::SpawnRequest request;
  request.command = std::move(command);
  request.placement = frontend::SpawnPlacement::new_window();
  request.size = geometry_.terminal_size;
  request.src_window_id = mux_window_id_;
  request.term_config = terminal_configuration();
  executor::spawn(spawn_into_workspace(std::move(request), std::move(guard), std::move(activity))).detach();
}

mux::TerminalSize TermWindow::new_window_size() const {
  const auto cw = static_cast<std::size_t>(geometry_.metrics.cell_size.width);
  const auto ch = static_cast<std::size_t>(geometry_.metrics.cell_size.height);
  mux::TerminalSize size;
  size.rows = config_->initial_rows;
  size.cols = config_->initial_cols;
  size.pixel_width = size.cols * cw;
  size.pixel_height = size.rows * ch;
  size.dpi = geometry_.dpi;
  return size;
}

void TermWindow::attach_domain_from_window(const std::string& name) {
  executor::spawn(attach_domain_detached(name, mux_window_id_, new_window_size())).detach();
}

}  // namespace gui::term_window
