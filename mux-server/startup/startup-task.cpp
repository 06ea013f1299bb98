// The start-up task's steps in their order.

#include "mux-server/startup/startup-task.h"

#include "config/state/config-state.h"
#include "executor/schedule/spawn.h"
#include "logging/log.h"
#include "lua-api/corvane/emit-event.h"
#include "lua-support/main-thread.h"
#include "mux-server-sessions/domains/update-domains.h"
#include "mux-server/app/fatal-errors.h"
#include "mux-server/app/log-targets.h"
#include "mux-server/daemon/readiness.h"
#include "mux/registry/mux.h"
#include "mux/tab/tab.h"

namespace mux_server {
namespace {

executor::Task<void> emit_mux_startup() {
  auto lua = lua_support::with_lua_config_on_main_thread([](lua_support::LuaContext lua) { return lua; });
  if (!lua) co_return;
  // Named locals: g++ 12 mishandles temporaries bound to coroutine parameters.
  std::string name = "mux-startup";
  lua_support::EventArgs args = [](lua_State*) { return 0; };
  auto emitted = co_await lua_api::emit_event_task(lua, std::move(name), std::move(args));
  if (!emitted) {
    logging::error(kServerLogTarget, "while processing mux-startup event: {}", emitted.error().to_string());
  }
}

bool has_pane_in(const mux::Mux& mux, mux::DomainId domain) {
  for (const auto& pane : mux.iter_panes()) {
    if (pane->domain_id() == domain) return true;
  }
  return false;
}

}  // namespace

mux::TerminalSize first_program_size(const config::Config& config) {
  mux::TerminalSize size;
  size.rows = config.initial_rows;
  size.cols = config.initial_cols;
  size.pixel_width = static_cast<std::size_t>(config.initial_cols) * 8;
  size.pixel_height = static_cast<std::size_t>(config.initial_rows) * 16;
  size.dpi = 0;
  return size;
}

executor::Task<errors::Result<void>> startup_body(std::optional<pty::CommandBuilder> command) {
  auto mux = mux::Mux::get();
  const auto config = config::state::current_config();
  if (auto updated = mux_server_sessions::update_domains_from_config(*config, true); !updated) {
    co_return updated;
  }
  // Dropped when the body ends, whatever its outcome.
  config::state::ReloadSubscription subscription = config::state::add_config_reload_subscriber([] {
    executor::spawn(mux_server_sessions::update_domains_after_reload(true, kServerLogTarget))
        .detach();
    return true;
  });
  std::shared_ptr<mux::Domain> domain = mux->default_domain();

  co_await emit_mux_startup();

  if (has_pane_in(*mux, domain->domain_id())) {
    logging::debug(kServerLogTarget, "start-up done: the default domain has a pane, no first program");
    co_return errors::Result<void>{};
  }

  auto builder = mux->new_empty_window();
  const mux::WindowId window = builder.window_id;
  auto attached = co_await domain->attach(window);
  if (!attached) co_return attached;
  // A handler may have chosen another default domain meanwhile.
  std::shared_ptr<mux::Domain> spawn_domain = mux->default_domain();
  auto tab = co_await spawn_domain->spawn(first_program_size(*config), std::move(command), std::nullopt,
                                          window);
  if (!tab) co_return std::unexpected(std::move(tab.error()));
  logging::debug(kServerLogTarget, "start-up done: first program started");
  co_return errors::Result<void>{};
}

executor::Task<void> startup_task(std::optional<pty::CommandBuilder> command,
                                  std::unique_ptr<mux::Activity> activity) {
  auto done = co_await startup_body(std::move(command));
  if (!done) terminate_with_error(done.error());
  report_ready();
  activity.reset();
}

}  // namespace mux_server
