#pragma once

// The outbound queue of one session: replies and pushes (already framed) and
// registry notifications, from any thread, to the connection loop, which is
// its only reader. Producers never wait. The queue counts the bytes it
// holds; a producer that would take it past the session's limit ends the
// session instead: the queue is emptied and closed, the socket is shut down
// so that a loop waiting to write wakes, and the loop ends with an error.
//
// `PduSender` is the producers' handle: it frames a `DecodedPdu` and queues
// it, failing with "Closed(..)" once the session is over.

#include <cstddef>
#include <cstdint>
#include <coroutine>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <variant>
#include <vector>

#include "codec/pdu/pdu.h"
#include "errors/error.h"
#include "executor/task/task-core.h"
#include "mux/notify/mux-notification.h"

namespace mux_server_sessions {

// A session is ended once this much waits in its queue.
inline constexpr std::size_t kMaxQueuedBytes = std::size_t{64} << 20;

struct SessionItem {
  struct Notification {
    mux::MuxNotification notification;
  };
  struct WritePdu {
    std::vector<std::uint8_t> frame;
  };
  // The client stream can be read; never queued.
  struct Readable {};
  std::variant<Notification, WritePdu, Readable> value;
};

class SessionQueue {
 public:
  // `fd` is the session's socket, shut down on overflow; 0 `limit`: none.
  SessionQueue(int fd, std::size_t limit) : fd_(fd), limit_(limit) {}

  // Any thread. "Closed(..)" once the session is over.
  errors::Result<void> push_frame(std::vector<std::uint8_t> frame);
  // Any thread; false once the session is over.
  bool push_notification(const mux::MuxNotification& notification);
  // While a request of this session's client moves the focus to `pane`,
  // the notifications of that move are not queued for it: its window moved
  // its own focus already, and one that arrived after the window's next
  // move took the focus back there, with the keys typed meanwhile.
  void hold_back_focus_echo(std::optional<mux::PaneId> pane);

  // ---- the connection loop
  // Refuses everything from now on and drops what is queued.
  void close();
  // The byte count that ended the session, once one did.
  std::optional<std::size_t> overflow() const;
  std::size_t queued_bytes() const;
  // Whether an item (or the overflow that ended the session) is waiting.
  bool has_item() const;

  // Waits for a queued item or for the socket to become readable; a queued
  // item wins when both are there. A socket readable already is taken at
  // once, without a round through the readiness thread (a new client's
  // first request is usually there when its session starts).
  auto next() {
    struct Next {
      SessionQueue* queue;
      bool await_ready() { return queue->has_item() || queue->socket_readable_now(); }
      bool await_suspend(std::coroutine_handle<> at) { return queue->suspend(at); }
      SessionItem await_resume() { return queue->take(); }
    };
    return Next{this};
  }
  // Without waiting: the oldest queued item, else `Readable` (for a stream
  // that already holds input).
  SessionItem take_now() { return take(); }
  // Appends to `frame` the frames queued right behind it, up to a
  // notification or until `frame` holds `up_to` bytes, so that replies
  // and pushes queued together leave in one write and wake the client once.
  void take_following_frames(std::vector<std::uint8_t>& frame, std::size_t up_to);

 private:
  bool push(SessionItem item, std::size_t cost);
  bool socket_readable_now() const;
  bool suspend(std::coroutine_handle<> at);
  SessionItem take();

  const int fd_;
  const std::size_t limit_;
  mutable std::mutex mutex_;
  std::deque<std::pair<SessionItem, std::size_t>> items_;
  std::size_t queued_bytes_ = 0;
  bool closed_ = false;
  std::optional<std::size_t> overflow_;
  std::optional<mux::PaneId> held_back_focus_;
  std::optional<executor::Waker> waker_;
};

class PduSender {
 public:
  explicit PduSender(std::shared_ptr<SessionQueue> queue) : queue_(std::move(queue)) {}
  // Frames the unit with its serial and queues it.
  errors::Result<void> operator()(codec::DecodedPdu pdu) const;
  // Queues a unit framed already (frame_pdu).
  errors::Result<void> send_frame(std::vector<std::uint8_t> frame) const {
    return queue_->push_frame(std::move(frame));
  }
  void hold_back_focus_echo(std::optional<mux::PaneId> pane) const {
    queue_->hold_back_focus_echo(pane);
  }

 private:
  std::shared_ptr<SessionQueue> queue_;
};

// The whole frame of `pdu` with `serial`.
errors::Result<std::vector<std::uint8_t>> frame_pdu(const codec::Pdu& pdu, std::uint64_t serial);

}  // namespace mux_server_sessions
