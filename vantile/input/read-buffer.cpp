/*
 * Searches the unread input and drops its front; the asserts check bounds in debug builds.
 */
#include "vantile/input/read-buffer.h"

#include <cassert>

namespace vantile {

std::optional<std::size_t> ReadBuffer::find_subsequence(std::size_t offset,
                                                        std::string_view needle) const {
  assert(offset <= bytes_.size());
  if (offset > bytes_.size()) return std::nullopt;
  const std::size_t found = std::string_view(bytes_).find(needle, offset);
  if (found == std::string_view::npos) return std::nullopt;
  return found;
}

void ReadBuffer::advance(std::size_t n) {
  assert(n <= bytes_.size());
  // Erasing moves the remaining bytes to index 0, so offsets and views taken earlier no longer
  // apply.
  bytes_.erase(0, n <= bytes_.size() ? n : bytes_.size());
}

}  // namespace vantile
