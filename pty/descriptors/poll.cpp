#include "pty/descriptors/poll.h"

#include <cerrno>
#include <limits>

#include "pty/descriptors/descriptor-error.h"

namespace pty {

int poll_timeout_millis(std::optional<std::chrono::nanoseconds> timeout) {
  if (!timeout) return -1;
  if (timeout->count() <= 0) return 0;
  // A time-out longer than an int of milliseconds (about 24 days) waits the
  // longest poll can wait rather than wrapping into a negative "forever".
  const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(*timeout).count();
  if (millis > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  return static_cast<int>(millis);
}

errors::Result<int> poll(std::span<pollfd> entries,
                         std::optional<std::chrono::nanoseconds> timeout) {
  const int ready = ::poll(entries.data(), entries.size(), poll_timeout_millis(timeout));
  if (ready < 0) return std::unexpected(descriptor_error("poll failed", errno));
  return ready;
}

}  // namespace pty
