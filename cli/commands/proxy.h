#pragma once

// `cli proxy`: standard input and output become one client connection to
// the multiplexer, for a client on another machine that can only run a
// command. The proxy connects anew, identifies itself with SetClientId
// (is_proxy true, serial 1), drops the one reply, then copies bytes both
// ways in 8,192-byte pieces; two seconds after either direction ends the
// process exits with status 0.

#include <cstddef>

#include "config/domains/unix-domain.h"
#include "errors/error.h"
#include "pty/descriptors/file-descriptor.h"

namespace cli {

inline constexpr std::size_t kProxyBufferSize = 8192;

// The proxy's own connection to the domain's target; a socket must belong
// to this user ("socket {} belongs to uid {}").
errors::Result<pty::FileDescriptor> connect_for_proxy(const config::UnixDomain& domain);

// Writes the identity frame and reads (and drops) one frame.
errors::Result<void> identify_as_proxy(int fd);

// Returns only with an error from before the copying began.
errors::Result<void> run_proxy(const config::UnixDomain& domain);

}  // namespace cli
