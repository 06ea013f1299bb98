#pragma once

// How a serial line ended: the device went away (an unplugged adapter, the
// far side of a pseudo-terminal pair closed), told once by whichever of the
// pane's reader and its connection child saw it first. The child waits on
// it, so a loss the reader sees ends the connection at once rather than at
// the next look at the modem lines; the pty system's flag outlives the pane.
//
//   auto loss = std::make_shared<pty::SerialLineLoss>(system_flag);
//   loss->record("EOF on serial port");       // reader thread
//   if (loss->wait_for(5s)) return exit_1;    // child waiter thread

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace pty {

class SerialLineLoss {
 public:
  // `any_lost`, when given, is set as well: the pty system's record that one
  // of its lines was lost.
  explicit SerialLineLoss(std::shared_ptr<std::atomic<bool>> any_lost = nullptr)
      : any_lost_(std::move(any_lost)) {}

  // The first reason is kept.
  void record(std::string reason);
  std::optional<std::string> reason() const;
  // True once a loss is recorded, waiting up to `limit` for one.
  bool wait_for(std::chrono::milliseconds limit) const;

 private:
  mutable std::mutex mutex_;
  mutable std::condition_variable recorded_;
  std::optional<std::string> reason_;
  std::shared_ptr<std::atomic<bool>> any_lost_;
};

}  // namespace pty
