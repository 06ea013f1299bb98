#pragma once

// The requests that act on one pane: input (followed at once by a push of
// the pane's changes, ahead of the reply), scrollback erasure, reads of
// dimensions, changes, lines, images and search results, and a palette
// chosen by the client. Main thread; only the search waits.

#include "codec/pdu/pdu.h"
#include "errors/error.h"
#include "executor/task/task.h"
#include "mux-server-sessions/dispatch/session-queue.h"
#include "mux-server-sessions/sessionhandler/layout-requests.h"
#include "mux-server-sessions/sessionhandler/pane-push.h"

namespace mux_server_sessions {

Reply handle_write_to_pane(const codec::WriteToPane& request, PduSender sender,
                           SharedPushState state);
Reply handle_send_paste(const codec::SendPaste& request, PduSender sender, SharedPushState state);
Reply handle_send_mouse_event(const codec::SendMouseEvent& request, PduSender sender,
                              SharedPushState state);
Reply handle_send_key_down(const codec::SendKeyDown& request, PduSender sender,
                           SharedPushState state);
Reply handle_erase_scrollback(const codec::EraseScrollbackRequest& request);
Reply handle_get_pane_renderable_dimensions(const codec::GetPaneRenderableDimensions& request);
Reply handle_get_pane_render_changes(const codec::GetPaneRenderChanges& request,
                                     PduSender sender, SharedPushState state);
Reply handle_get_lines(const codec::GetLines& request);
Reply handle_get_image_cell(const codec::GetImageCell& request);
Reply handle_set_palette(codec::SetPalette request);
executor::Task<Reply> handle_search_scrollback(codec::SearchScrollbackRequest request);

}  // namespace mux_server_sessions
