#pragma once

// The socket a session runs over: a TCP connection to the host, or one end of
// a socket pair whose other end is a ProxyCommand's standard input and
// output ("sh -c 'exec COMMAND'"). With ProxyUseFdpass the command hands a
// connected socket back instead. The command's standard error is passed on
// to ours as it comes, and what it said is shown when the connection fails
// (as OpenSSH, whose terminal the command writes to), with what ended the
// connection (proxy-errors.h). The ProxyCommand child is killed and reaped
// when the transport goes.

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "errors/error.h"
#include "pty/descriptors/file-descriptor.h"
#include "ssh/session/session.h"
#include "ssh/transport/proxy-errors.h"

namespace ssh {

// Owns a ProxyCommand child: kills and reaps it when dropped.
class KillOnDrop {
 public:
  explicit KillOnDrop(pid_t pid) : pid_(pid) {}
  KillOnDrop(KillOnDrop&& other) noexcept : pid_(other.pid_) { other.pid_ = -1; }
  KillOnDrop& operator=(KillOnDrop&&) = delete;
  ~KillOnDrop();

  // The child's wait status once it has ended (it is reaped then), waiting
  // up to `limit`; none while it runs.
  std::optional<int> wait_for_exit(std::chrono::milliseconds limit);

 private:
  pid_t pid_;
};

struct Transport {
  pty::FileDescriptor socket;
  std::optional<KillOnDrop> proxy;
  // The jump host's session whose channel `socket` is (jump-host.h).
  std::optional<Session> jump;
  // The ProxyCommand's standard error.
  std::unique_ptr<ProxyErrors> proxy_errors;
  // The socket's other end is the ProxyCommand itself, not a socket it
  // passed back.
  bool carried_by_proxy = false;
};

// How long a failed connection waits for the ProxyCommand to finish saying
// why, and to end.
inline constexpr std::chrono::seconds kProxyErrorsPatience{1};

// The failure of the SSH handshake over `transport`: when the ProxyCommand
// that carries it ended the connection, what it did, in the user's words
// ("Connection closed: the ProxyCommand exited with status 127"), the
// library's own words (an errno of 0 read as the cause) going to the log;
// otherwise `library_error` as it stands.
errors::Error handshake_failure(Transport& transport, errors::Error library_error);

// Connects as "proxycommand", "proxyusefdpass", "addressfamily" and
// "bindaddress" of `config` say.
errors::Result<Transport> connect_to_host(const std::map<std::string, std::string>& config,
                                          const std::string& host, std::uint16_t port,
                                          bool verbose);

}  // namespace ssh
