// The session's outbound queue with its byte count, and the sender that
// frames units into it.

#include "mux-server-sessions/dispatch/session-queue.h"

#include <poll.h>
#include <sys/socket.h>

#include "codec/frame/frame.h"
#include "mux-server-sessions/dispatch/reactor.h"

namespace mux_server_sessions {

namespace {

// What a queued notification is counted as: its record and its texts.
std::size_t notification_cost(const mux::MuxNotification& notification) {
  // The record's own size is charged even for a kind without texts, so a stream of tiny
  // notifications still reaches the limit.
  std::size_t cost = sizeof(mux::MuxNotification);
  std::visit(
      [&](const auto& n) {
        using N = std::decay_t<decltype(n)>;
        if constexpr (std::is_same_v<N, mux::MuxNotification::TabTitleChanged> ||
                      std::is_same_v<N, mux::MuxNotification::WindowTitleChanged>) {
          cost += n.title.size();
        } else if constexpr (std::is_same_v<N, mux::MuxNotification::AssignClipboard>) {
          cost += n.clipboard ? n.clipboard->size() : 0;
        } else if constexpr (std::is_same_v<N, mux::MuxNotification::WorkspaceRenamed>) {
          cost += n.old_workspace.size() + n.new_workspace.size();
        }
      },
      notification.value);
  return cost;
}

}  // namespace

// Both kinds of producer end here. False means the item was dropped, either because the queue was
// closed before or because this item overflowed it. With a limit of 100 and 90 bytes queued, a
// cost of 10 is accepted, since 100 is not past the limit; a cost of 11 is refused, leaves 101 in
// `overflow_` and closes the queue.
bool SessionQueue::push(SessionItem item, std::size_t cost) {
  std::optional<executor::Waker> waker;
  bool accepted = false;
  {
    std::lock_guard lock(mutex_);
    if (closed_) return false;
    if (limit_ != 0 && queued_bytes_ + cost > limit_) {
      overflow_ = queued_bytes_ + cost;
      closed_ = true;
      items_.clear();
      queued_bytes_ = 0;
      // Under the lock: the loop closes the socket only after close(), which
      // takes it too, so the descriptor is still the session's.
      ::shutdown(fd_, SHUT_RDWR);
    } else {
      items_.emplace_back(std::move(item), cost);
      queued_bytes_ += cost;
      accepted = true;
    }
    // Taken after an overflow too, so that a loop suspended in next() wakes and finds it. The
    // exchange empties the slot, so one suspension gets at most one wake from here.
    waker = std::exchange(waker_, std::nullopt);
  }
  // Outside the lock: a wake that resumed the loop on this thread would block in take(), which
  // locks the same mutex.
  if (waker) waker->wake();
  return accepted;
}

errors::Result<void> SessionQueue::push_frame(std::vector<std::uint8_t> frame) {
  // Read before the move: as an argument beside std::move(frame) it could be evaluated after the
  // buffer was gone.
  const std::size_t cost = frame.size();
  if (!push(SessionItem{SessionItem::WritePdu{std::move(frame)}}, cost)) {
    return errors::fail("Closed(..)");
  }
  return {};
}

bool SessionQueue::push_notification(const mux::MuxNotification& notification) {
  if (const auto* focused = notification.get<mux::MuxNotification::PaneFocused>()) {
    std::lock_guard lock(mutex_);
    // With nothing held back the optional is empty and equals no pane, so the notification goes on
    // to push(). A held one is reported as accepted while the queue is open, or the caller would
    // take the session for over.
    if (held_back_focus_ == focused->pane_id) return !closed_;
  }
  return push(SessionItem{SessionItem::Notification{notification}},
              notification_cost(notification));
}

void SessionQueue::hold_back_focus_echo(std::optional<mux::PaneId> pane) {
  std::lock_guard lock(mutex_);
  held_back_focus_ = pane;
}

void SessionQueue::close() {
  // Declared outside the locked block, so the dropped items are destroyed after the mutex is
  // released and producers do not wait for that.
  std::deque<std::pair<SessionItem, std::size_t>> dropped;
  {
    std::lock_guard lock(mutex_);
    closed_ = true;
    dropped.swap(items_);
    queued_bytes_ = 0;
    waker_.reset();
  }
}

std::optional<std::size_t> SessionQueue::overflow() const {
  std::lock_guard lock(mutex_);
  return overflow_;
}

std::size_t SessionQueue::queued_bytes() const {
  std::lock_guard lock(mutex_);
  return queued_bytes_;
}

bool SessionQueue::has_item() const {
  std::lock_guard lock(mutex_);
  // An overflow empties `items_`, so it has to count by itself or the loop would go to sleep on a
  // closed queue. take() then returns `Readable`; only overflow() tells this case from real input.
  return !items_.empty() || overflow_.has_value();
}

bool SessionQueue::socket_readable_now() const {
  pollfd fd{fd_, POLLIN, 0};
  // A hang-up or error counts too: the read that follows reports it.
  return ::poll(&fd, 1, 0) > 0;
}

bool SessionQueue::suspend(std::coroutine_handle<> at) {
  executor::Waker waker = executor::waker_for_suspension(at);
  {
    std::lock_guard lock(mutex_);
    // Looked at again under the lock, because an item may have arrived since await_ready(). False
    // resumes the task at once; a push after this block finds `waker_` set and wakes it.
    if (!items_.empty() || overflow_) return false;
    waker_.emplace(waker);
  }
  // Whichever comes first wakes the task; the other wake is then stale.
  sessions_reactor().watch(fd_, POLLIN, std::move(waker));
  return true;
}

SessionItem SessionQueue::take() {
  std::lock_guard lock(mutex_);
  // When the socket ended the wait the waker is still here; dropping it keeps a later push from
  // waking a wait that is over.
  waker_.reset();
  if (items_.empty()) return SessionItem{SessionItem::Readable{}};
  auto [item, cost] = std::move(items_.front());
  items_.pop_front();
  queued_bytes_ -= cost;
  // `item` is a structured binding, which a plain return would copy, frame bytes included.
  return std::move(item);
}

void SessionQueue::take_following_frames(std::vector<std::uint8_t>& frame, std::size_t up_to) {
  std::lock_guard lock(mutex_);
  while (!items_.empty() && frame.size() < up_to) {
    auto* next = std::get_if<SessionItem::WritePdu>(&items_.front().first.value);
    // Frames are joined whole or not at all, and the first that does not fit stops the loop, which
    // keeps the order. With 3000 bytes in `frame` and `up_to` 4096, a frame of 1000 is appended; a
    // following one of 200 would make 4200 and stays queued.
    if (next == nullptr || frame.size() + next->frame.size() > up_to) return;
    frame.insert(frame.end(), next->frame.begin(), next->frame.end());
    queued_bytes_ -= items_.front().second;
    items_.pop_front();
  }
}

errors::Result<std::vector<std::uint8_t>> frame_pdu(const codec::Pdu& pdu, std::uint64_t serial) {
  auto body = pdu.serialize_body();
  if (!body) return std::unexpected(std::move(body.error()));
  return codec::encode_raw_as_vec(*pdu.ident(), serial, body->bytes, body->is_compressed);
}

errors::Result<void> PduSender::operator()(codec::DecodedPdu pdu) const {
  auto frame = frame_pdu(pdu.pdu, pdu.serial);
  if (!frame) return std::unexpected(std::move(frame.error()).add_context("encoding PDU to client"));
  return queue_->push_frame(std::move(*frame));
}

}  // namespace mux_server_sessions
