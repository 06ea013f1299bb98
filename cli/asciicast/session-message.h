#pragma once

// What the recorder's and the player's worker threads send to the main
// thread: input from the user's terminal, output of the program, its exit.
// The channel is unbounded and first-in first-out; it closes when every
// sender is gone.
//
//   auto [sender, receiver] = SessionChannel::make();
//   std::thread([s = sender] { s.send(SessionMessage::input("a")); }).detach();
//   while (auto message = receiver.receive()) ...

#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <variant>

#include "pty/system/exit-status.h"

namespace cli::asciicast {

struct SessionMessage {
  enum class Kind { Input, Output, Exited };
  Kind kind = Kind::Input;
  std::string bytes;         // Input and Output
  pty::ExitStatus status{};  // Exited
};

class SessionChannel {
  struct Shared {
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<SessionMessage> queue;
    int senders = 0;
    bool receiver_gone = false;
  };

 public:
  class Sender {
   public:
    explicit Sender(std::shared_ptr<Shared> shared) : shared_(std::move(shared)) {
      std::lock_guard lock(shared_->mutex);
      ++shared_->senders;
    }
    Sender(const Sender& other) : Sender(other.shared_) {}
    Sender& operator=(const Sender&) = delete;
    ~Sender() {
      std::lock_guard lock(shared_->mutex);
      if (--shared_->senders == 0) shared_->changed.notify_all();
    }
    // False when the receiver is gone.
    bool send(SessionMessage message) const {
      std::lock_guard lock(shared_->mutex);
      if (shared_->receiver_gone) return false;
      shared_->queue.push_back(std::move(message));
      shared_->changed.notify_all();
      return true;
    }

   private:
    std::shared_ptr<Shared> shared_;
  };

  class Receiver {
   public:
    explicit Receiver(std::shared_ptr<Shared> shared) : shared_(std::move(shared)) {}
    Receiver(Receiver&&) = default;
    ~Receiver() {
      if (!shared_) return;
      std::lock_guard lock(shared_->mutex);
      shared_->receiver_gone = true;
      shared_->queue.clear();
    }
    // The next message; nothing once the queue is empty and every sender gone.
    std::optional<SessionMessage> receive() const { return receive_until(std::nullopt); }
    // Nothing as well when `deadline` passes first.
    std::optional<SessionMessage> receive_until(
        std::optional<std::chrono::steady_clock::time_point> deadline) const {
      std::unique_lock lock(shared_->mutex);
      auto ready = [&] { return !shared_->queue.empty() || shared_->senders == 0; };
      if (deadline) {
        if (!shared_->changed.wait_until(lock, *deadline, ready)) return std::nullopt;
      } else {
        shared_->changed.wait(lock, ready);
      }
      if (shared_->queue.empty()) return std::nullopt;
      SessionMessage message = std::move(shared_->queue.front());
      shared_->queue.pop_front();
      return message;
    }
    // The next message already queued, without waiting.
    std::optional<SessionMessage> try_receive() const {
      std::lock_guard lock(shared_->mutex);
      if (shared_->queue.empty()) return std::nullopt;
      SessionMessage message = std::move(shared_->queue.front());
      shared_->queue.pop_front();
      return message;
    }

   private:
    std::shared_ptr<Shared> shared_;
  };

  static std::pair<Sender, Receiver> make() {
    auto shared = std::make_shared<Shared>();
    return {Sender(shared), Receiver(shared)};
  }
};

}  // namespace cli::asciicast
