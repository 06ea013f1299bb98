#pragma once

// One client connection as one session: `process_async` reads requests and
// hands them to the session's handler, writes the replies and pushes that
// the handler's tasks queue, and turns registry notifications into
// unilateral units, until the client goes away, a read or write fails, or
// the outbound queue passes its limit. A client that closes (also inside a
// frame) or stops reading a reply ends its session quietly; every other end
// is an error for the session task to log.
//
//   executor::spawn(run_session(std::move(accepted), {})).detach();

#include <cstddef>
#include <memory>

#include "errors/error.h"
#include "executor/task/task.h"
#include "mux-server-sessions/dispatch/session-queue.h"
#include "mux-server-sessions/dispatch/socket-stream.h"
#include "pty/descriptors/file-descriptor.h"

namespace mux_server_sessions {

struct SessionOptions {
  // Bytes the outbound queue may hold before the session is ended.
  std::size_t max_queued_bytes = kMaxQueuedBytes;
};

executor::Task<errors::Result<void>> process_async(std::unique_ptr<SessionStream> stream,
                                                   SessionOptions options);

// The session task of an accepted connection: registers the stream, runs
// the session and logs its error, if any, at error level.
executor::Task<void> run_session(pty::FileDescriptor connection, SessionOptions options);

// Session tasks of the process that have not ended yet.
std::size_t live_sessions();

}  // namespace mux_server_sessions
