#pragma once

// Input written to a program is often answered at once: an echo, a prompt.
// A reader asleep in poll until the answer comes is woken late on a loaded
// or virtual machine, where the scheduler first has to bring an idle CPU
// back; that wake-up is a good part of a key's road to the screen. So a
// master's writer tells its readers of each input it passed on (a nudge,
// which wakes them while the program is still at work), and a reader then
// waits for the answer awake, polling without sleeping, for a short while.
//
//   auto nudge = InputNudge::create();      // shared by writer and readers
//   writer: write(bytes); nudge->input_sent();
//   reader: AnswerWait wait(nudge); wait.until_readable(fd); read(fd)

#include <chrono>
#include <expected>
#include <memory>
#include <optional>

#include "pty/descriptors/file-descriptor.h"
#include "pty/descriptors/io-error.h"

namespace pty {

class InputNudge {
 public:
  // None when no eventfd can be made: readers then only sleep.
  static std::shared_ptr<InputNudge> create();

  void input_sent() const;
  // The descriptor readers poll beside their own; readable after a nudge.
  const FileDescriptor& event() const { return event_; }
  // Whether input was sent since the last call (any reader's).
  bool take() const;

 private:
  explicit InputNudge(FileDescriptor event) : event_(std::move(event)) {}
  FileDescriptor event_;
};

// One reader's wait for its descriptor. Used by one thread.
class AnswerWait {
 public:
  using Clock = std::chrono::steady_clock;

  // How long the reader stays awake after an input: a local program's echo
  // comes well within it; a slower answer is met asleep, as without a nudge.
  static constexpr Clock::duration kAwakeWait = std::chrono::milliseconds(1);

  // A null nudge waits asleep only.
  explicit AnswerWait(std::shared_ptr<InputNudge> nudge) : nudge_(std::move(nudge)) {}

  // Returns once `fd` is readable or has hung up (the next read says which);
  // a failed poll is the error.
  std::expected<void, IoError> until_readable(const FileDescriptor& fd);

 private:
  std::shared_ptr<InputNudge> nudge_;
  std::optional<Clock::time_point> awake_until_;
};

}  // namespace pty
