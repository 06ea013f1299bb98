#pragma once

// The client loop run by its callers, for a program that makes one request
// at a time and has nothing else to do meanwhile (the command-line front
// end): each call writes its frame and reads frames on the calling thread
// until its reply arrives, so no client thread stands between the caller
// and the socket. Serials, pushes (to `process_unilateral`), late replies
// and the errors that end a run are as in the threaded loop; calls from
// several threads take turns, each holding the stream until its reply.
//
//   CallerLoop loop(std::nullopt, std::move(connection.stream));
//   auto reply = loop.call(codec::Pdu(codec::ListPanes{}), std::nullopt);

#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <set>

#include "codec/pdu/pdu.h"
#include "errors/error.h"
#include "mux-client/client/transport-stream.h"
#include "mux/pane/pane-types.h"

namespace mux_client {

class CallerLoop {
 public:
  using Clock = std::chrono::steady_clock;

  CallerLoop(std::optional<mux::DomainId> local_domain_id, std::unique_ptr<TransportStream> stream);

  // One request and its reply; past `deadline` the call gives up with
  // "Timeout" and its reply, when it comes, is dropped.
  errors::Result<codec::Pdu> call(codec::Pdu pdu, std::optional<Clock::time_point> deadline);

 private:
  // Ends the run: the stream closes and later calls fail.
  errors::Error end(errors::Error error);

  const std::optional<mux::DomainId> local_domain_id_;
  std::mutex mutex_;
  std::unique_ptr<TransportStream> stream_;
  std::uint64_t next_serial_ = 1;
  // Calls that gave up before their reply came.
  std::set<std::uint64_t> abandoned_;
};

}  // namespace mux_client
