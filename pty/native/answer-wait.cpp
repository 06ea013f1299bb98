#include "pty/native/answer-wait.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

namespace pty {

std::shared_ptr<InputNudge> InputNudge::create() {
  const int fd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  if (fd < 0) return nullptr;
  return std::shared_ptr<InputNudge>(new InputNudge(FileDescriptor::adopt(fd)));
}

void InputNudge::input_sent() const {
  const std::uint64_t one = 1;
  // A full counter (never, in practice) already wakes the readers.
  (void)!::write(event_.raw(), &one, sizeof one);
}

bool InputNudge::take() const {
  std::uint64_t count = 0;
  return ::read(event_.raw(), &count, sizeof count) == sizeof count && count > 0;
}

std::expected<void, IoError> AnswerWait::until_readable(const FileDescriptor& fd) {
  for (;;) {
    const bool awake = awake_until_ && Clock::now() < *awake_until_;
    if (!awake) awake_until_.reset();
    pollfd entries[2] = {{fd.raw(), POLLIN, 0}, {nudge_ ? nudge_->event().raw() : -1, POLLIN, 0}};
    const int ready = ::poll(entries, 2, awake ? 0 : -1);
    if (ready < 0) {
      if (errno == EINTR) continue;
      return std::unexpected(IoError::from_errno(errno));
    }
    // Input went to the program: its answer is met awake. Taken even when
    // the answer is already there, so that the nudge wakes no later wait.
    if (entries[1].revents != 0 && nudge_->take()) awake_until_ = Clock::now() + kAwakeWait;
    if (entries[0].revents != 0) return {};
  }
}

}  // namespace pty
