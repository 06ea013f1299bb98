#pragma once

// How many file descriptors this process has open, and how many it may:
// for work that opens several at once (a new pane) to see beforehand
// whether they fit.
//
//   auto use = pty::descriptor_use();
//   if (use && use->open + needed > use->limit) ...

#include <cstddef>

#include "errors/error.h"

namespace pty {

struct DescriptorUse {
  std::size_t open = 0;
  // The soft limit (RLIMIT_NOFILE).
  std::size_t limit = 0;
};

// The soft limit alone.
errors::Result<std::size_t> descriptor_limit();

// Read from /proc/self/fd, whose listing needs a descriptor itself: at the
// limit it fails with the kind TooManyOpenFiles.
errors::Result<DescriptorUse> descriptor_use();

}  // namespace pty
