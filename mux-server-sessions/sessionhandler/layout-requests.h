#pragma once

// The requests that read or change the layout rather than one pane's
// content: listings, focus and navigation, zoom and sizes, closing a pane,
// titles and workspaces. Each runs on the main thread within one turn and
// returns the reply or the error for `send_response`. Their changes reach
// every client through the notifications the registry raises.

#include "codec/pdu/pdu.h"
#include "errors/error.h"
#include "mux-server-sessions/dispatch/session-queue.h"
#include "mux-server-sessions/sessionhandler/pane-push.h"
#include "mux/clients/client-id.h"

namespace mux_server_sessions {

using Reply = errors::Result<codec::Pdu>;

Reply handle_list_panes();
Reply handle_get_client_list();
// The requesting session (`sender`) is not told of the move it asked for.
Reply handle_set_focused_pane(const codec::SetFocusedPane& request, mux::SharedClientId client,
                              const PduSender& sender);
Reply handle_activate_pane_direction(const codec::ActivatePaneDirection& request);
Reply handle_get_pane_direction(const codec::GetPaneDirection& request);
Reply handle_set_pane_zoomed(const codec::SetPaneZoomed& request);
Reply handle_resize(const codec::Resize& request);
Reply handle_adjust_pane_size(const codec::AdjustPaneSize& request);
Reply handle_kill_pane(const codec::KillPane& request, PduSender sender, SharedPushState state);
Reply handle_tab_title_changed(const codec::TabTitleChanged& request);
Reply handle_window_title_changed(const codec::WindowTitleChanged& request);
Reply handle_set_window_workspace(const codec::SetWindowWorkspace& request);
Reply handle_rename_workspace(const codec::RenameWorkspace& request);

}  // namespace mux_server_sessions
