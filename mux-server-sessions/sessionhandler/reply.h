#pragma once

// How the outcome of a request reaches its client: `send_response` turns an
// error into `ErrorResponse` ("Error: " and the error's chain), gives the
// reply the request's serial and queues it. A refused reply (the session is
// over) is dropped without a word.

#include <chrono>
#include <cstdint>

#include "codec/pdu/pdu.h"
#include "errors/error.h"
#include "mux-server-sessions/dispatch/session-queue.h"

namespace mux_server_sessions {

struct ReplyContext {
  PduSender sender;
  std::uint64_t serial = 0;
  std::chrono::steady_clock::time_point started;
};

void send_response(ReplyContext context, errors::Result<codec::Pdu> result);

// The reason an error travels under: "Error: " and its chain, outermost first.
std::string error_reason(const errors::Error& error);

}  // namespace mux_server_sessions
