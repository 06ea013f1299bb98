#pragma once

// Which registry notifications a client hears of, and as which unilateral
// unit. Pane output and alerts are not among them: they start a push of the
// pane's changes instead (session-handler.h).

#include <optional>

#include "codec/pdu/pdu.h"
#include "mux/notify/mux-notification.h"
#include "mux/registry/mux.h"

namespace mux_server_sessions {

// The unit for `notification`, or none for the kinds a client is not told
// of, for the two that start pushes, and for a workspace change of a
// window that no longer exists.
std::optional<codec::Pdu> notification_pdu(const mux::MuxNotification& notification,
                                           const mux::Mux& mux);

}  // namespace mux_server_sessions
