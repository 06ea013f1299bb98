#pragma once

// The request channel of one connection: any number of `Client` handles
// push requests, the client thread takes them in order. Unbounded; pushing
// never waits. An eventfd becomes readable whenever something changed (a
// request queued, the last handle gone), so the client thread can wait for
// it beside the transport with poll(2).

#include <chrono>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>

#include "codec/pdu/pdu.h"
#include "executor/promise/promise.h"
#include "pty/descriptors/file-descriptor.h"

namespace mux_client {

// Where one caller waits for its reply. The client thread holds it weakly:
// once the caller stopped waiting (its task dropped) the slot is gone and a
// late reply is dropped.
struct ReplySlot {
  executor::Promise<codec::Pdu> promise;
};

struct SendPdu {
  codec::Pdu pdu;
  std::weak_ptr<ReplySlot> reply;
  // The caller gives up at this instant with "Timeout".
  std::optional<std::chrono::steady_clock::time_point> deadline;
};

class RequestQueue {
 public:
  static errors::Result<std::shared_ptr<RequestQueue>> create();

  // False once the client thread has ended for good.
  bool push(SendPdu request);
  std::optional<SendPdu> try_pop();
  // The last handle went away: the client thread serves what is queued and
  // then ends its run.
  void close_senders();
  bool senders_closed() const;
  // The client thread ended for good: queued requests are answered with
  // "Client was destroyed" and later pushes fail.
  void close_receiver();
  // Empties the wake-up descriptor after poll(2) reported it.
  void drain_wakeups() const;
  int wake_fd() const { return wake_.raw(); }

 private:
  explicit RequestQueue(pty::FileDescriptor wake) : wake_(std::move(wake)) {}
  void wake() const;

  pty::FileDescriptor wake_;
  mutable std::mutex mutex_;
  std::deque<SendPdu> queue_;
  bool senders_closed_ = false;
  bool receiver_closed_ = false;
};

}  // namespace mux_client
