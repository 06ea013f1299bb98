// The start-up task's steps.

#include "gui/app/startup-task.h"

#include <lua.hpp>

#include <algorithm>
#include <cmath>

#include "blob-store/blob-storage.h"
#include "blob-store/simple-tempdir.h"
#include "config/schema/child-defaults.h"
#include "config/state/config-state.h"
#include "executor/schedule/spawn.h"
#include "gui/app/log-targets.h"
#include "gui/frontend/gui-front-end.h"
#include "gui/layer-options/layer-options.h"
#include "gui/render-metrics/render-metrics-compute.h"
#include "gui/render-metrics/window-font-configuration.h"
#include "gui/render-metrics/window-fonts-ahead.h"
#include "gui/window-defaults/window-defaults.h"
#include "lua-api/corvane/emit-event.h"
#include "lua-api/mux/mux-domain.h"
#include "lua-support/lua-convert.h"
#include "lua-support/main-thread.h"
#include "logging/log.h"
#include "mux-client/domain/client-domain.h"
#include "mux-server-sessions/domains/update-domains.h"
#include "mux-server-sessions/gui-socket/gui-socket-listener.h"
#include "mux/tab/tab.h"
#include "startup-env/directories.h"
#include "window/common/connection.h"

namespace gui::app {
namespace {

// Shared by "gui-startup" and "gui-attached". It has no result to check: a handler's error is
// dealt with here, so the start goes on after it.
executor::Task<void> emit_startup_event(std::string name, lua_support::EventArgs args) {
  auto lua = lua_support::with_lua_config_on_main_thread([](lua_support::LuaContext lua) { return lua; });
  // Without a Lua configuration there is no handler to run, and that is no error.
  if (!lua) co_return;
  auto emitted = co_await lua_api::emit_event_task(lua, name, std::move(args));
  if (emitted) co_return;
  const std::string text = fmt::format("while processing {} event: {}", name, emitted.error());
  logging::error(kGuiLogTarget, "{}", text);
  // The front end may not exist; then the log line is the only trace of the error.
  if (auto front = frontend::try_front_end()) front->host().show_persistent_notification("Error", text);
}

// The client domains whose configuration asks to be connected at start-up,
// in the registry's order; the first failure ends the start.
executor::Task<errors::Result<void>> connect_automatic_domains() {
  for (const auto& domain : mux::Mux::get()->iter_domains()) {
    // Domains of other types, such as the local one, fail the cast and are skipped.
    const auto* client = dynamic_cast<const mux_client::ClientDomain*>(domain.get());
    if (!client) continue;
    // The configuration is a variant over the kinds of client domain; the generic lambda requires
    // every alternative to have connect_automatically.
    const bool automatic = std::visit([](const auto& c) { return c.connect_automatically; }, client->config());
    if (!automatic) continue;
    // No window is passed, as this start has not made one yet.
    if (auto attached = co_await domain->attach(std::nullopt); !attached) co_return attached;
  }
  co_return errors::Result<void>{};
}

// The pixel size is that of the whole grid: 80 columns and 24 rows of 8 by 16 pixel cells give 640
// by 384. Fractions are cut off after multiplying, so 81 columns of 8.5 pixels give 688, not 648.
mux::TerminalSize first_tab_size(const config::Config& config, double dpi,
                                 std::pair<double, double> cell) {
  mux::TerminalSize size;
  size.rows = config.initial_rows;
  size.cols = config.initial_cols;
  size.pixel_width = static_cast<std::size_t>(cell.first * config.initial_cols);
  size.pixel_height = static_cast<std::size_t>(cell.second * config.initial_rows);
  size.dpi = static_cast<std::uint32_t>(dpi);
  return size;
}

// Measures the cell first, as the new tab needs its pixel size from the start. With `activate` the
// new tab also becomes the window's active one; otherwise the window's choice of tab is left
// alone.
executor::Task<errors::Result<void>> spawn_first_tab(std::shared_ptr<mux::Domain> domain,
                                                     std::optional<pty::CommandBuilder> command,
                                                     mux::WindowId window, bool activate) {
  const auto config = config::state::current_config();
  // A dpi set in the configuration overrides the one the window system reports.
  const double dpi = config->dpi.value_or(window::Connection::current_default_dpi());
  auto cell = compute_cell_pixel_size(*config, dpi);
  if (!cell) co_return std::unexpected(cell.error());
  auto tab = co_await domain->spawn(first_tab_size(*config, dpi, *cell), std::move(command),
                                    std::nullopt, window);
  if (!tab) co_return std::unexpected(tab.error());
  if (activate) {
    // Looked up by id only after the spawn, since the window may have gone while this task was
    // suspended.
    auto guard = mux::Mux::get()->get_window_mut(window);
    if (!guard) co_return errors::failf("failed to get mux window id {}", window);
    // A tab that is not found in this window leaves the active tab as it was.
    if (auto index = (*guard)->idx_by_id((*tab)->tab_id())) (*guard)->set_active_without_saving(*index);
  }
  co_return errors::Result<void>{};
}

// A window for a named domain that is not attached to.
executor::Task<errors::Result<void>> window_for_domain(std::shared_ptr<mux::Domain> domain,
                                                       std::optional<pty::CommandBuilder> command) {
  auto mux = mux::Mux::get();
  mux::WindowId window = 0;
  {
    // Only the id leaves this block: the builder is destroyed before the first co_await instead of
    // living on in the suspended coroutine.
    auto builder = mux->new_empty_window();
    window = builder.window_id;
  }
  if (auto attached = co_await domain->attach(window); !attached) co_return attached;
  // Attaching may already have put tabs into the window, so the tab asked for is activated
  // explicitly.
  if (auto spawned = co_await spawn_first_tab(domain, std::move(command), window, true); !spawned) {
    co_return spawned;
  }
  co_await emit_gui_attached(domain->domain_id());
  co_return errors::Result<void>{};
}

// Checks for panes twice: before making a window, and again after attaching, which can bring in
// panes of its own. A new tab is spawned only if both checks leave the need for one.
executor::Task<errors::Result<void>> spawn_tab_in_domain_if_mux_is_empty(
    std::optional<pty::CommandBuilder> command, bool is_connecting, std::shared_ptr<mux::Domain> domain,
    std::optional<std::string> workspace) {
  auto mux = mux::Mux::get();
  if (!domain) domain = mux->default_domain();
  // When connecting, existing panes do not end the task here, as the domain still has to be
  // attached. This early return emits no "gui-attached", unlike the one after the attach.
  if (!is_connecting && have_panes_in_domain_and_workspace(*mux, *domain, workspace)) {
    co_return errors::Result<void>{};
  }
  mux::WindowId window = 0;
  {
    auto builder = mux->new_empty_window(workspace);
    window = builder.window_id;
  }
  const auto config = config::state::current_config();
  // Applied before the attach and the spawn, so that it is in force before this task starts a
  // program; a failure ends the start.
  if (auto raised = config::update_ulimit(config::child_process_options(*config)); !raised) {
    co_return raised;
  }
  if (auto attached = co_await domain->attach(window); !attached) co_return attached;
  // The attach brought panes along, so a further tab would be one too many; the event is still
  // due, because the domain is now attached.
  if (have_panes_in_domain_and_workspace(*mux, *domain, workspace)) {
    co_await emit_gui_attached(domain->domain_id());
    co_return errors::Result<void>{};
  }
  // A domain a reload defines while the first tab starts is registered at once.
  config::state::ReloadSubscription subscription = config::state::add_config_reload_subscriber([] {
    // The callback is no coroutine and cannot await the update, so that runs as a detached task of
    // its own.
    executor::spawn(mux_server_sessions::update_domains_after_reload(false, kGuiLogTarget))
        .detach();
    return true;
  });
  if (auto spawned = co_await spawn_first_tab(domain, std::move(command), window, false); !spawned) {
    co_return spawned;
  }
  co_await emit_gui_attached(domain->domain_id());
  co_return errors::Result<void>{};
}

}  // namespace

// Looks through all panes for the domain first, which settles the case without a workspace; only
// then are the workspace's windows searched. A domain with panes in another workspace alone gives
// true without a workspace and false with this one.
bool have_panes_in_domain_and_workspace(const mux::Mux& mux, const mux::Domain& domain,
                                        const std::optional<std::string>& workspace) {
  const mux::DomainId id = domain.domain_id();
  bool any = false;
  for (const auto& pane : mux.iter_panes()) any = any || pane->domain_id() == id;
  if (!any) return false;
  if (!workspace) return true;
  for (const mux::WindowId window_id : mux.iter_windows_in_workspace(*workspace)) {
    std::vector<std::shared_ptr<mux::Tab>> tabs;
    // The tabs are copied out, so the window is released before their panes are walked. A window
    // that no longer exists contributes no tabs.
    if (auto window = mux.get_window(window_id)) tabs = (*window)->tabs();
    for (const auto& tab : tabs) {
      // Panes hidden behind a zoomed one count as well.
      for (const auto& positioned : tab->iter_panes_ignoring_zoom()) {
        if (positioned.pane && positioned.pane->domain_id() == id) return true;
      }
    }
  }
  return false;
}

std::uint32_t font_dpi(double dpi) {
  // Converting NaN or an out-of-range double to an integer is undefined, and clamp would let NaN
  // through, so NaN becomes 0 first. Thus -5 gives 0, 96.7 gives 96, and anything above the 32-bit
  // maximum gives that maximum.
  return static_cast<std::uint32_t>(std::clamp(std::isnan(dpi) ? 0.0 : dpi, 0.0, 4294967295.0));
}

errors::Result<std::pair<double, double>> compute_cell_pixel_size(const config::Config& config, double dpi) {
  // The generation is the current configuration's, whatever `config` is, so callers should pass
  // the current configuration, as spawn_first_tab does.
  const std::uint64_t generation = config::state::current_config().generation;
  // Metrics already prepared for this configuration and dpi spare loading the fonts again; a null
  // pointer leads to the full computation below. Both ways use font_dpi, so they agree on the dpi.
  if (const auto* ahead = render_metrics::window_metrics_ahead(config, generation, font_dpi(dpi))) {
    return std::pair<double, double>{static_cast<double>(ahead->cell_size.width),
                                     static_cast<double>(ahead->cell_size.height)};
  }
  // A missing font is told where the window's fonts tell it, once.
  auto fonts = font::loaded::FontConfiguration::create(
      layer_options::font_stack_config_from(config, generation), font_dpi(dpi),
      render_metrics::config_error_sink());
  if (!fonts) return std::unexpected(fonts.error());
  auto metrics = render_metrics::compute_render_metrics(*fonts, config);
  if (!metrics) return std::unexpected(metrics.error());
  return std::pair<double, double>{static_cast<double>(metrics->cell_size.width),
                                   static_cast<double>(metrics->cell_size.height)};
}

executor::Task<void> emit_gui_attached(mux::DomainId domain) {
  // Named locals: g++ 12 mishandles temporaries bound to coroutine parameters.
  lua_support::EventArgs args = [domain](lua_State* L) {
    // The handler gets one argument in either case: nil stands in when the domain cannot be
    // pushed, which keeps the returned count of 1 true.
    if (!lua_api::push_mux_domain(L, domain)) lua_pushnil(L);
    return 1;
  };
  std::string name = "gui-attached";
  co_await emit_startup_event(std::move(name), std::move(args));
}

// The parameters are taken by value because the coroutine outlives the call that creates it;
// references to the caller's objects could dangle after the first suspension.
executor::Task<errors::Result<void>> run_terminal_gui(gui_subcommands::StartCommand options,
                                                      std::optional<pty::CommandBuilder> command,
                                                      bool should_publish) {
  // Named before anything starts, so that every program spawned from here
  // on reaches this GUI.
  const auto socket_path = mux_server_sessions::prepare_gui_socket_path(startup_env::runtime_dir());

  auto store = blob_store::SimpleTempDir::new_in(startup_env::cache_dir());
  if (!store) co_return std::unexpected(store.error());
  // The start cannot go on without blob storage, so both failures end it, whereas a listener that
  // fails below is only logged.
  if (auto registered = blob_store::register_storage(*store); !registered) {
    co_return errors::fail(registered.error().to_string());
  }

  if (auto listening = mux_server_sessions::spawn_gui_socket_listener(socket_path, should_publish,
                                                                     window_defaults::get_window_class());
      !listening) {
    logging::warn(kGuiLogTarget, "{}", listening.error().to_string());
  }

  // The `ssh` subcommand sets no_auto_connect, so its start skips the configured connections.
  if (!options.no_auto_connect) {
    if (auto connected = co_await connect_automatic_domains(); !connected) co_return connected;
  }

  // This value is only the argument of "gui-startup"; the first tab is spawned from `command`
  // itself. With a domain but no command it is an empty SpawnCommand that carries the domain; with
  // neither it stays unset and the handler gets nil.
  std::optional<config::SpawnCommand> spawn;
  if (command) {
    auto converted = config::SpawnCommand::from_builder(*command);
    if (!converted) co_return std::unexpected(converted.error());
    spawn = std::move(*converted);
  }
  if (options.domain) {
    if (!spawn) spawn = config::SpawnCommand{};
    spawn->domain = config::SpawnTabDomain::domain_name(*options.domain);
  }

  auto mux = mux::Mux::get();
  std::shared_ptr<mux::Domain> domain;
  if (options.domain) {
    domain = mux->get_domain_by_name(*options.domain);
    // An unknown name ends the start before "gui-startup" runs. With no name `domain` stays null,
    // and spawn_tab_in_domain_if_mux_is_empty falls back on the default domain.
    if (!domain) co_return errors::failf("invalid domain {}", *options.domain);
  }

  if (!options.attach) {
    lua_support::EventArgs args = [spawn](lua_State* L) {
      if (!spawn || !lua_support::dynamic_to_lua_value(L, spawn->to_dynamic())) lua_pushnil(L);
      return 1;
    };
    std::string name = "gui-startup";
    // Awaited before the first window is considered, so that panes a handler creates are seen by
    // the check for existing ones.
    co_await emit_startup_event(std::move(name), std::move(args));
  }

  // A named domain without `attach` gets a new window even if panes exist. In the other cases a
  // tab is spawned only when needed: a plain start whose "gui-startup" handler made a pane in the
  // default domain and the requested workspace opens nothing more.
  if (options.domain && !options.attach) co_return co_await window_for_domain(domain, std::move(command));
  co_return co_await spawn_tab_in_domain_if_mux_is_empty(std::move(command), options.attach, domain,
                                                        options.workspace);
}

}  // namespace gui::app
