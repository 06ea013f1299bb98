#pragma once

// The socket a session runs over: a TCP connection to the host, or one end of
// a socket pair whose other end is a ProxyCommand's standard input and
// output ("sh -c 'exec COMMAND'"). With ProxyUseFdpass the command hands a
// connected socket back instead. The command's standard error comes to the
// session, which shows what it said when the connection fails (as OpenSSH,
// whose terminal the command writes to) and passes it on to its own
// standard error otherwise. The ProxyCommand child is killed and reaped
// when the transport goes.

#include <sys/types.h>

#include <chrono>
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
  // The reading end of the ProxyCommand's standard error, non-blocking.
  std::optional<pty::FileDescriptor> proxy_errors;
};

// How long a failed connection waits for the ProxyCommand to finish saying
// why.
inline constexpr std::chrono::seconds kProxyErrorsPatience{1};

// What a ProxyCommand wrote to its standard error, read until its end or
// for at most `limit`, without the last line's end.
std::string read_proxy_errors(const pty::FileDescriptor& errors, std::chrono::milliseconds limit);

// Connects as "proxycommand", "proxyusefdpass", "addressfamily" and
// "bindaddress" of `config` say.
errors::Result<Transport> connect_to_host(const std::map<std::string, std::string>& config,
                                          const std::string& host, std::uint16_t port,
                                          bool verbose);

}  // namespace ssh
