#pragma once

// Anonymous pipes and stream socket pairs whose ends are close-on-exec from
// the moment they exist (no window in which another thread's spawn could
// inherit them).

#include <utility>

#include "errors/error.h"
#include "pty/descriptors/file-descriptor.h"

namespace pty {

struct Pipe {
  FileDescriptor read;
  FileDescriptor write;

  // One pipe2(O_CLOEXEC). Fails with "failed to create a pipe".
  static errors::Result<Pipe> create();
};

// A connected AF_UNIX stream pair, in the order the system returns them.
// Fails with "failed to create a socketpair".
errors::Result<std::pair<FileDescriptor, FileDescriptor>> socketpair();

}  // namespace pty
