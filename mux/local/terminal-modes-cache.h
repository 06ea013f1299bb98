#pragma once

// A pane's pty modes as last read, so that a frame asks the kernel for them
// only when the program may have changed them: once a batch of its output
// was applied, or when the last read is older than `kMaxAge` (a program that
// turns echo off and writes nothing after it).
//
//   TerminalModesCache modes;
//   modes.output_applied();                                 // parser thread
//   auto now = modes.get(Clock::now(), [&] { return pty->get_terminal_attributes(); });

#include <termios.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <optional>

namespace mux {

class TerminalModesCache {
 public:
  using Clock = std::chrono::steady_clock;
  using Reader = std::function<std::optional<termios>()>;
  static constexpr Clock::duration kMaxAge = std::chrono::seconds(1);

  // Any thread: the program's output reached the terminal.
  void output_applied() { stale_.store(true, std::memory_order_release); }

  // The modes, from `read` when stale, else as the last read gave them.
  std::optional<termios> get(Clock::time_point now, const Reader& read);

 private:
  std::atomic<bool> stale_{true};
  std::mutex mutex_;
  std::optional<termios> modes_;
  Clock::time_point read_at_{};
};

}  // namespace mux
