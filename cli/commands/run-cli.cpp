// Dispatching the cli subcommands.

#include "cli/commands/run-cli.h"

#include "cli/commands/connection.h"
#include "cli/commands/listing.h"
#include "cli/commands/pane-commands.h"
#include "cli/commands/proxy.h"
#include "variant-support/overloaded.h"

namespace cli {
namespace {

// Connects, picks the body that matches the chosen subcommand, awaits it and passes its result up.
// Two cases leave that path early: binary credentials bound for a terminal can be refused before
// any connection is made, and the proxy gives up the shared client to run its own relay. The empty
// task only fills the proxy's place in the dispatch.
executor::Task<errors::Result<void>> nothing_to_do() { co_return errors::Result<void>{}; }

}  // namespace

executor::Task<errors::Result<void>> run_cli(GlobalOptions global, CliCommand command) {
  if (const auto* creds = std::get_if<TlsCredsCommand>(&command.sub)) {
    if (auto refused = refuse_binary_creds_on_terminal(*creds); !refused) co_return refused;
  }
  auto connected = connect_cli(global, command);
  if (!connected) co_return std::unexpected(std::move(connected.error()));
  // Only the client is moved out; the domain stays behind in the connection result for the proxy
  // branch.
  mux_client::Client client = std::move(connected->client);
  if (std::holds_alternative<ProxyCommand>(command.sub)) {
    // The proxy makes its own connection; this client goes first.
    { mux_client::Client dropped = std::move(client); }
    // This is a plain blocking call, not an awaited task, so it holds the thread for as long as
    // the relay runs.
    co_return run_proxy(connected->domain);
  }
  // The visit needs a handler for each alternative, so a new subcommand without one does not
  // compile. The proxy's handler is there for that reason alone, having been dealt with above. The
  // handlers are ordinary lambdas that return a task; as coroutines they would lose their captures
  // when the visit ends.
  auto body = std::visit(
      variant_support::Overloaded{
          [&](ListCommand c) { return run_list(client, c); },
          [&](ListClientsCommand c) { return run_list_clients(client, c); },
          [&](ProxyCommand) { return nothing_to_do(); },
          [&](TlsCredsCommand c) { return run_tls_creds(client, c); },
          [&](MovePaneToNewTab c) { return run_move_pane_to_new_tab(client, std::move(c)); },
          [&](SplitPane c) { return run_split_pane(client, std::move(c)); },
          [&](SpawnCommand c) { return run_spawn(client, global, std::move(c)); },
          [&](SendText c) { return run_send_text(client, std::move(c)); },
          [&](GetText c) { return run_get_text(client, c); },
          [&](ActivatePaneDirection c) { return run_activate_pane_direction(client, c); },
          [&](GetPaneDirection c) { return run_get_pane_direction(client, c); },
          [&](KillPane c) { return run_kill_pane(client, c); },
          [&](ActivatePane c) { return run_activate_pane(client, c); },
          [&](CliAdjustPaneSize c) { return run_adjust_pane_size(client, c); },
          [&](ActivateTab c) { return run_activate_tab(client, c); },
          [&](SetTabTitle c) { return run_set_tab_title(client, std::move(c)); },
          [&](SetWindowTitle c) { return run_set_window_title(client, std::move(c)); },
          [&](RenameWorkspace c) { return run_rename_workspace(client, std::move(c)); },
          [&](ZoomPane c) { return run_zoom_pane(client, c); },
      },
      std::move(command.sub));
  co_return co_await std::move(body);
}

}  // namespace cli
