#pragma once

// The socket a session runs over: a TCP connection to the host, or one end of
// a socket pair whose other end is a ProxyCommand's standard input and
// output ("sh -c 'exec COMMAND'"). With ProxyUseFdpass the command hands a
// connected socket back instead. The ProxyCommand child is killed and reaped
// when the transport goes.

#include <sys/types.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "errors/error.h"
#include "pty/descriptors/file-descriptor.h"
#include "ssh/session/session.h"

namespace ssh {

// Owns a ProxyCommand child: kills and reaps it when dropped.
class KillOnDrop {
 public:
  explicit KillOnDrop(pid_t pid) : pid_(pid) {}
  KillOnDrop(KillOnDrop&& other) noexcept : pid_(other.pid_) { other.pid_ = -1; }
  KillOnDrop& operator=(KillOnDrop&&) = delete;
  ~KillOnDrop();

 private:
  pid_t pid_;
};

struct Transport {
  pty::FileDescriptor socket;
  std::optional<KillOnDrop> proxy;
  // The jump host's session whose channel `socket` is (jump-host.h).
  std::optional<Session> jump;
};

// Connects as "proxycommand", "proxyusefdpass", "addressfamily" and
// "bindaddress" of `config` say.
errors::Result<Transport> connect_to_host(const std::map<std::string, std::string>& config,
                                          const std::string& host, std::uint16_t port,
                                          bool verbose);

}  // namespace ssh
