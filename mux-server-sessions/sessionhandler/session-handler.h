#pragma once

// The request state of one session: routes every received unit, answers
// `Ping`, `GetCodecVersion`, `GetTlsCreds` and `SetClientId` at once,
// rejects units a client may not send, and hands every other request to the
// main thread as a task that ends in `send_response`. It also keeps the
// session's client identity (registered with the registry while the
// session lives), its push records per pane, and the tab sizes it asked
// for, which its typing brings back.
//
// Used on the session's thread only; what it hands to tasks is shared.

#include <atomic>
#include <map>
#include <memory>
#include <optional>

#include "codec/pdu/pdu.h"
#include "mux-server-sessions/dispatch/session-queue.h"
#include "mux-server-sessions/sessionhandler/client-sizes.h"
#include "mux-server-sessions/sessionhandler/pane-push.h"
#include "mux/clients/client-id.h"

namespace mux_server_sessions {

class SessionHandler {
 public:
  explicit SessionHandler(PduSender sender);
  ~SessionHandler();
  SessionHandler(const SessionHandler&) = delete;
  SessionHandler& operator=(const SessionHandler&) = delete;

  void process_one(codec::DecodedPdu request);
  // Answers the request of `serial`, whose body could not be decoded, with
  // `error`.
  void refuse(std::uint64_t serial, errors::Error error);

  // The pane's push record, made on first use.
  SharedPushState per_pane(mux::PaneId pane);
  // Starts a task that pushes the pane's changes.
  void schedule_pane_push(mux::PaneId pane);

 private:
  void set_client_id(codec::SetClientId request);

  PduSender pdu_sender_;
  std::map<mux::PaneId, SharedPushState> pane_states_;
  mux::SharedClientId client_id_;
  std::optional<mux::ClientId> proxy_client_id_;
  std::shared_ptr<ClientSizes> sizes_ = std::make_shared<ClientSizes>();
  // Cleared when the handler goes: a registration task that runs later
  // registers nothing.
  std::shared_ptr<std::atomic<bool>> alive_ = std::make_shared<std::atomic<bool>>(true);
};

}  // namespace mux_server_sessions
