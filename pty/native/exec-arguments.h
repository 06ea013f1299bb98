#pragma once

// Small pieces that every way of starting a child needs: the argument and
// environment vectors exec takes, and a pid descriptor for the new child.

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

#include "pty/descriptors/file-descriptor.h"

namespace pty {

// Pointers into `texts`, ended by a null pointer; valid while `texts` is.
std::vector<char*> exec_pointers(const std::vector<std::string>& texts);

// A descriptor for `pid` that cannot come to name another process; absent on
// kernels without pidfd_open. Take it before anyone can reap the child.
std::optional<FileDescriptor> open_pidfd(pid_t pid);

}  // namespace pty
