// Deciding the socket mode of a start and offering the request.

#include "gui/app/running-gui-offer.h"

#include "config/load/load-settings.h"
#include "executor/schedule/scoped-executor.h"
#include "gui/window-defaults/window-defaults.h"
#include "mux-client/discovery/gui-discovery.h"
#include "mux/connect-ui/connection-ui.h"
#include "mux/registry/mux.h"
#include "startup-env/directories.h"

namespace gui::app {
namespace {

// Where the link points; nobody is started when nothing answers there.
config::UnixDomain offer_connection(const std::filesystem::path& socket) {
  // Settings for reaching a GUI that already runs; offer_to_running_gui connects with them only
  // once decide_publish has named a path to try.
  config::UnixDomain settings;
  settings.socket_path = socket;
  settings.no_serve_automatically = true;
  return settings;
}

}  // namespace

// Collects what decide_publish needs, tries the path it may name, and lets offer_outcome turn the
// mode and the result of the exchange into the outcome. An error on the way is passed to
// offer_outcome instead of being returned.
mux_server_sessions::StartOutcome offer_to_running_gui(const gui_subcommands::StartCommand& options,
                                                       const std::optional<pty::CommandBuilder>& command,
                                                       const config::state::ConfigHandle& config) {
  using mux_server_sessions::Publish;
  mux_server_sessions::PublishInputs inputs;
  auto mux = mux::Mux::get();
  // Without a default domain in the Mux the name keeps its initial value; the configured default
  // goes in separately on the next line.
  if (auto domain = mux->default_domain()) inputs.default_domain_name = domain->domain_name();
  inputs.configured_default_domain = config->default_domain;
  inputs.has_position = options.position.has_value();
  inputs.always_new_process = options.always_new_process;
  inputs.config_overridden = config::load::is_config_overridden();
  inputs.window_class = window_defaults::get_window_class();
  inputs.runtime_dir = startup_env::runtime_dir();
  Publish mode = mux_server_sessions::decide_publish(inputs);
  // The other modes are settled without a connection: nothing was handed off, and the caller
  // starts its own GUI, publishing or not as the mode says.
  if (mode.kind != Publish::Kind::TryPathOrPublish) return {false, mode.should_publish()};

  const auto ui = mux::ConnectionUI::new_headless();
  auto client = mux_client::Client::make_new(std::nullopt, offer_connection(mode.path), false, ui, true);
  // The mode is still TryPathOrPublish here, so a failed connection is judged differently from a
  // GUI that answered but turned out to be another one, where the kind is changed first.
  if (!client) return mux_server_sessions::offer_outcome(mode, std::unexpected(std::move(client.error())));

  mux_client::GuiStartRequest request;
  request.command = command;
  if (options.domain) request.domain = config::SpawnTabDomain::domain_name(*options.domain);
  request.workspace = options.workspace;
  request.new_tab = options.new_tab;
  request.config = config;
  executor::ScopedExecutor scoped;
  // The caller is no coroutine, so the scoped executor drives the task to its end right here. The
  // client and the request are moved in and must not be used afterwards.
  auto offered = scoped.run(mux_client::client_start_gui_task(std::move(*client), ui, std::move(request)));
  // The link stays the other GUI's: later starts of its kind find it there.
  if (!offered && mux_client::offer_found_other_gui(offered.error())) {
    // Must come before offer_outcome, which reads the kind to decide about publishing.
    mode.kind = Publish::Kind::NoConnectNoPublish;
  }
  return mux_server_sessions::offer_outcome(mode, offered);
}

}  // namespace gui::app
