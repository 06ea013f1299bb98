#pragma once

// The requests that make panes and tabs: a program in a new tab or window,
// a split with a new program or a moved pane, a pane moved to a new tab.
// Each installs the session's client identity in the registry for its
// duration and waits on the domain's work on the main thread.

#include "codec/pdu/pdu.h"
#include "executor/task/task.h"
#include "mux-server-sessions/sessionhandler/layout-requests.h"
#include "mux/clients/client-id.h"

namespace mux_server_sessions {

executor::Task<Reply> handle_spawn_v2(codec::SpawnV2 request, mux::SharedClientId client);
executor::Task<Reply> handle_split_pane(codec::SplitPane request, mux::SharedClientId client);
executor::Task<Reply> handle_move_pane_to_new_tab(codec::MovePaneToNewTab request,
                                                  mux::SharedClientId client);

}  // namespace mux_server_sessions
