// New tabs and windows, splits and moves, each acting for the requesting
// client.

#include "mux-server-sessions/sessionhandler/spawn-requests.h"

#include "mux-server-sessions/sessionhandler/identity-guard.h"
#include "mux/pane/unknown-ids.h"
#include "mux/registry/mux.h"
#include "mux/tab/tab.h"

namespace mux_server_sessions {

// Runs one mux operation per request and turns its result into a reply. The handlers take their
// arguments by value, so these stay alive in the coroutine while it is suspended. Each holds an
// `IdentityGuard` in an inner block across the `co_await` and leaves that block before it looks at
// the result, which is why the result variable is declared outside and starts as a failure. An
// error is passed on unchanged; a success is reduced to the ids the client needs.
executor::Task<Reply> handle_spawn_v2(codec::SpawnV2 request, mux::SharedClientId client) {
  auto mux = mux::Mux::get();
  errors::Result<mux::Mux::SpawnedTab> spawned = errors::fail("not spawned");
  {
    IdentityGuard identity(mux, std::move(client));
    spawned = co_await mux->spawn_tab_or_window(
        request.window_id, std::move(request.domain), std::move(request.command),
        std::move(request.command_dir), request.size, std::nullopt, std::move(request.workspace),
        std::nullopt);
  }
  if (!spawned) co_return std::unexpected(std::move(spawned.error()));
  codec::SpawnResponse response;
  response.tab_id = spawned->tab->tab_id();
  response.pane_id = spawned->pane->pane_id();
  response.window_id = spawned->window_id;
  response.size = spawned->tab->get_size();
  co_return codec::Pdu(response);
}

executor::Task<Reply> handle_split_pane(codec::SplitPane request, mux::SharedClientId client) {
  auto mux = mux::Mux::get();
  // Looked up before the split because the reply takes its tab and window from here; an unknown
  // pane returns before any identity is installed.
  auto location = mux->resolve_pane_id(request.pane_id);
  if (!location) co_return mux::no_such_pane(request.pane_id);
  // A pane to move takes precedence: when `move_pane_id` is set, the request's command and
  // directory are not used.
  mux::SplitPaneSource source =
      request.move_pane_id
          ? mux::SplitPaneSource::move(*request.move_pane_id)
          : mux::SplitPaneSource::spawn(std::move(request.command), std::move(request.command_dir));
  errors::Result<mux::Mux::SplitPaneResult> split = errors::fail("not split");
  {
    IdentityGuard identity(mux, std::move(client));
    split = co_await mux->split_pane(request.pane_id, request.split_request, std::move(source),
                                     std::move(request.domain));
  }
  if (!split) co_return std::unexpected(std::move(split.error()));
  codec::SpawnResponse response;
  // The tab and window are those of the pane that was split, also when the new half is a pane
  // moved from elsewhere.
  response.tab_id = location->tab_id;
  response.pane_id = split->first->pane_id();
  response.window_id = location->window_id;
  response.size = split->second;
  co_return codec::Pdu(response);
}

executor::Task<Reply> handle_move_pane_to_new_tab(codec::MovePaneToNewTab request,
                                                  mux::SharedClientId client) {
  auto mux = mux::Mux::get();
  errors::Result<mux::Mux::MovedPane> moved = errors::fail("not moved");
  {
    IdentityGuard identity(mux, std::move(client));
    moved = co_await mux->move_pane_to_new_tab(request.pane_id, request.window_id,
                                               std::move(request.workspace_for_new_window));
  }
  if (!moved) co_return std::unexpected(std::move(moved.error()));
  co_return codec::Pdu(codec::MovePaneToNewTabResponse{moved->first->tab_id(), moved->second});
}

}  // namespace mux_server_sessions
