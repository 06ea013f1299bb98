#pragma once

// The client thread: the reconnection supervisor around runs of the client
// loop. A run numbers requests from 1, writes one frame per request, reads
// one frame whenever the stream is readable, answers callers by serial and
// hands pushes (serial 0) to `process_unilateral`. A run only ever ends
// with an error, which the supervisor reads to decide whether to connect
// again (TLS domains only) or to stop.

#include <memory>
#include <optional>
#include <string>

#include "errors/error.h"
#include "mux-client/client/client-connection.h"
#include "mux-client/client/request-queue.h"
#include "mux/pane/pane-types.h"

namespace mux_client {

// What reading one frame came to: a reply, nothing (a push, handed to
// `process_unilateral`), or the end of the run with the text for the
// callers still waiting.
struct FrameRead {
  std::optional<codec::DecodedPdu> reply;
  std::optional<errors::Error> ended;
  std::string callers_text;
};
FrameRead read_frame(TransportStream& stream, std::uint64_t next_serial,
                     std::optional<mux::DomainId> local_domain_id);

// One run over the connection's stream; never succeeds.
errors::Error client_thread(ClientConnection& connection,
                            std::optional<mux::DomainId> local_domain_id, RequestQueue& requests);

// The body of the client thread.
void run_with_reconnect(std::optional<mux::DomainId> local_domain_id, ClientConnection connection,
                        std::shared_ptr<RequestQueue> requests);

// The waits between reconnection attempts: 1 s, doubled after each failure,
// at most 10 s.
std::chrono::seconds next_backoff(std::chrono::seconds backoff);

}  // namespace mux_client
