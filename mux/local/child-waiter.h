#pragma once

// The thread that waits for a local pane's program to end, and the one-slot
// channel through which it hands the exit status to the pane. The pane polls
// the channel (never blocking) when the registry asks whether it is dead;
// the thread asks for that check itself, by scheduling a prune on the main
// thread once the status is in the channel.

#include <memory>
#include <mutex>
#include <optional>

#include "errors/error.h"
#include "pty/system/pty-system.h"

namespace mux {

class ExitChannel {
 public:
  struct Poll {
    enum class Kind : std::uint8_t { Empty, Received, Closed };
    Kind kind = Kind::Empty;
    std::optional<errors::Result<pty::ExitStatus>> status;
  };

  // Stores the status unless one is already there or the sender is gone.
  void offer(errors::Result<pty::ExitStatus> status);
  // The sender will send nothing more.
  void close_sender();
  // Takes the status; Closed once the sender is gone with nothing left.
  Poll try_receive();

 private:
  std::mutex mutex_;
  std::optional<errors::Result<pty::ExitStatus>> slot_;
  bool sender_closed_ = false;
};

// Moves `child` into a detached thread that waits for it, offers the result
// to `channel`, closes it and schedules prune_dead_windows on the main
// thread. A thread that cannot be started is fatal ("failed to spawn thread").
void start_child_waiter(std::unique_ptr<pty::Child> child, std::shared_ptr<ExitChannel> channel);

}  // namespace mux
