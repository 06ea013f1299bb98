#pragma once

// Writing into one end of a socket pair without SIGPIPE: once the other end
// is closed the write fails with EPIPE instead of ending the process.

#include <string_view>

#include "pty/descriptors/io-error.h"

namespace ssh {

pty::IoResult send_nosignal(int fd, std::string_view bytes);

}  // namespace ssh
