/*
 * Makes the byte stream that a session runs over: a TCP socket, or one end of a socket pair whose
 * other end is a spawned command's standard input and output. `connect_to_host` chooses between
 * them from the options. With a command, the Transport also carries the KillOnDrop that owns the
 * child and the ProxyErrors that reads its standard error, and a command that passes a descriptor
 * has the pair replaced by it. After a failed handshake, `handshake_failure` uses the socket and
 * the child's exit status to find a more telling error.
 */
#include "ssh/transport/transport.h"

#include <errno.h>
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include <fmt/format.h>

#include "logging/log.h"
#include "ssh/log-targets.h"
#include "startup-env/environment.h"

namespace ssh {

namespace {

std::optional<std::string> option(const std::map<std::string, std::string>& config,
                                  const std::string& name) {
  auto found = config.find(name);
  if (found == config.end()) return std::nullopt;
  return found->second;
}

// Only "inet" and "inet6" restrict the choice; a missing option or another value allows every
// family.
bool family_allowed(const std::map<std::string, std::string>& config, int family) {
  auto wanted = option(config, "addressfamily");
  if (wanted == "inet") return family == AF_INET;
  if (wanted == "inet6") return family == AF_INET6;
  return true;
}

std::string address_text(const sockaddr* address, socklen_t length) {
  char host[NI_MAXHOST] = {};
  char port[NI_MAXSERV] = {};
  if (::getnameinfo(address, length, host, sizeof host, port, sizeof port,
                    NI_NUMERICHOST | NI_NUMERICSERV) != 0) {
    return "?";
  }
  return address->sa_family == AF_INET6 ? fmt::format("[{}]:{}", host, port)
                                        : fmt::format("{}:{}", host, port);
}

// Owns the list from getaddrinfo. Pointers into it, such as the chosen address in `connect_tcp`,
// hold only while this object lives.
struct AddressList {
  addrinfo* head = nullptr;
  ~AddressList() {
    if (head) ::freeaddrinfo(head);
  }
};

errors::Result<void> resolve(const std::string& host, const std::string& service,
                             AddressList& out) {
  addrinfo hints{};
  // Without a socket type, getaddrinfo would return the same address once for each type. The
  // family stays open here because the callers filter with `family_allowed`.
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_family = AF_UNSPEC;
  if (int rc = ::getaddrinfo(host.c_str(), service.c_str(), &hints, &out.head); rc != 0) {
    return errors::failf("failed to resolve {}: {}", host, ::gai_strerror(rc));
  }
  return {};
}

// A descriptor passed over `fd` with SCM_RIGHTS.
errors::Result<pty::FileDescriptor> receive_descriptor(int fd) {
  // A stream socket needs at least one byte of ordinary data to carry a descriptor along; its
  // value is not looked at.
  char byte = 0;
  iovec io{&byte, 1};
  alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
  msghdr message{};
  message.msg_iov = &io;
  message.msg_iovlen = 1;
  message.msg_control = control;
  message.msg_controllen = sizeof control;
  ssize_t n;
  do {
    // The flag sets close-on-exec as the descriptor arrives, leaving no moment in which a process
    // spawned by another thread could inherit it.
    n = ::recvmsg(fd, &message, MSG_CMSG_CLOEXEC);
  } while (n < 0 && errno == EINTR);
  if (n < 0) return std::unexpected(errors::system_error("receiving the ProxyCommand's socket", errno));
  // If the command closes its end without sending anything, recvmsg returns 0 with no control
  // message, and the loop falls through to the error below.
  for (cmsghdr* header = CMSG_FIRSTHDR(&message); header; header = CMSG_NXTHDR(&message, header)) {
    if (header->cmsg_level == SOL_SOCKET && header->cmsg_type == SCM_RIGHTS) {
      int passed = -1;
      // Copied bytewise, since CMSG_DATA is not guaranteed to be aligned for an int.
      std::memcpy(&passed, CMSG_DATA(header), sizeof passed);
      return pty::FileDescriptor::adopt(passed);
    }
  }
  return errors::fail("the ProxyCommand passed no socket");
}

errors::Result<Transport> spawn_proxy_command(const std::map<std::string, std::string>& config,
                                              const std::string& command) {
  int pair[2];
  // One socket serves the child as both input and output. Close-on-exec keeps these descriptors
  // out of other children, while the copies that dup2 makes in this one do not have the flag.
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) {
    return std::unexpected(errors::system_error("socketpair", errno));
  }
  pty::FileDescriptor ours = pty::FileDescriptor::adopt(pair[0]);
  pty::FileDescriptor theirs = pty::FileDescriptor::adopt(pair[1]);
  int errors_pipe[2];
  if (::pipe2(errors_pipe, O_CLOEXEC) != 0) {
    return std::unexpected(errors::system_error("pipe", errno));
  }
  pty::FileDescriptor errors_read = pty::FileDescriptor::adopt(errors_pipe[0]);
  pty::FileDescriptor errors_write = pty::FileDescriptor::adopt(errors_pipe[1]);
  // ProxyErrors polls this end together with its stop pipe, so a read must return at once and not
  // block when nothing is there.
  if (auto set = errors_read.set_non_blocking(true); !set) return std::unexpected(set.error());

  // With "exec" the shell is replaced by the command, so the pid from the spawn is the command's
  // own, and both the kill and the exit status concern it and not a shell around it.
  const std::string script = "exec " + command;
  std::vector<char*> argv{const_cast<char*>("sh"), const_cast<char*>("-c"),
                          const_cast<char*>(script.c_str()), nullptr};
  posix_spawn_file_actions_t actions;
  ::posix_spawn_file_actions_init(&actions);
  ::posix_spawn_file_actions_adddup2(&actions, theirs.raw(), 0);
  ::posix_spawn_file_actions_adddup2(&actions, theirs.raw(), 1);
  ::posix_spawn_file_actions_adddup2(&actions, errors_write.raw(), 2);
  // A copy of the environment, taken under its lock (another thread may set
  // a variable meanwhile) and without the variables set for this process
  // only.
  startup_env::EnvBlock environment;
  pid_t pid = -1;
  int rc = ::posix_spawnp(&pid, "sh", &actions, nullptr, argv.data(), environment.data());
  ::posix_spawn_file_actions_destroy(&actions);
  // posix_spawnp returns the error number itself, so `rc` is used here and not errno.
  if (rc != 0) {
    return std::unexpected(errors::system_error("sh", rc).add_context(
        fmt::format("spawning ProxyCommand {}", command)));
  }
  // The child is owned from here on, so each early return below also kills and reaps it.
  KillOnDrop child(pid);
  // The child's ends are its own now: with ours open, its end would never
  // be seen (a socket to be passed back would be waited for for ever).
  {
    const pty::FileDescriptor closed[] = {std::move(theirs), std::move(errors_write)};
  }
  // Reading starts before the wait for a passed socket; a command that writes a lot of errors
  // first would otherwise fill the pipe and never get to passing it.
  auto said = ProxyErrors::start(std::move(errors_read));
  if (!said) return std::unexpected(std::move(said.error()));
  Transport out{std::move(ours), std::move(child), std::nullopt, std::move(*said), true};
  if (option(config, "proxyusefdpass") == "yes") {
    auto passed = receive_descriptor(out.socket.raw());
    if (!passed) {
      // The command's own words say why better than the missing socket.
      const std::string said = out.proxy_errors->kept(kProxyErrorsPatience);
      // A command that said nothing leaves only the missing socket to report.
      if (said.empty()) return std::unexpected(std::move(passed.error()));
      return std::unexpected(errors::Error(said).add_context("receiving the ProxyCommand's socket"));
    }
    out.socket = std::move(*passed);
    // The session now talks over the passed socket, so its closing says nothing about the command,
    // and `handshake_failure` leaves the library's error as it is.
    out.carried_by_proxy = false;
  }
  return out;
}

errors::Result<Transport> connect_tcp(const std::map<std::string, std::string>& config,
                                      const std::string& host, std::uint16_t port, bool verbose) {
  AddressList addresses;
  if (auto resolved = resolve(host, std::to_string(port), addresses); !resolved) {
    return std::unexpected(std::move(resolved.error()));
  }
  const addrinfo* chosen = nullptr;
  // Takes the first address of an allowed family, in the order getaddrinfo gives.
  for (const addrinfo* a = addresses.head; a; a = a->ai_next) {
    if (family_allowed(config, a->ai_family)) {
      chosen = a;
      break;
    }
  }
  if (!chosen) return errors::failf("resolving address for {}", host);
  const std::string chosen_text = address_text(chosen->ai_addr, chosen->ai_addrlen);
  if (verbose) logging::info(kSessionLogTarget, "resolved {}:{} -> {}", host, port, chosen_text);

  int raw = ::socket(chosen->ai_family, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (raw < 0) return std::unexpected(errors::system_error("socket", errno));
  pty::FileDescriptor socket = pty::FileDescriptor::adopt(raw);

  if (auto bind_to = option(config, "bindaddress")) {
    AddressList local;
    // Service "0" leaves the local port to the system; only the address is fixed.
    if (auto resolved = resolve(*bind_to, "0", local); !resolved) {
      return std::unexpected(std::move(resolved.error()));
    }
    const addrinfo* bind_address = nullptr;
    for (const addrinfo* a = local.head; a; a = a->ai_next) {
      if (family_allowed(config, a->ai_family)) {
        bind_address = a;
        break;
      }
    }
    if (!bind_address) return errors::failf("resolving bind address \"{}\"", *bind_to);
    const std::string bind_text = address_text(bind_address->ai_addr, bind_address->ai_addrlen);
    if (verbose) logging::info(kSessionLogTarget, "binding to {}", bind_text);
    if (::bind(socket.raw(), bind_address->ai_addr, bind_address->ai_addrlen) != 0) {
      return std::unexpected(
          errors::system_error("bind", errno).add_context(fmt::format("binding to {}", bind_text)));
    }
  }
  int rc;
  do {
    rc = ::connect(socket.raw(), chosen->ai_addr, chosen->ai_addrlen);
  } while (rc != 0 && errno == EINTR);
  if (rc != 0) {
    return std::unexpected(errors::system_error("connect", errno)
                               .add_context(fmt::format("Connecting to {}:{} ({})", host, port,
                                                        chosen_text)));
  }
  // With no proxy in the transport, `handshake_failure` returns the library's error unchanged.
  return Transport{std::move(socket), std::nullopt, std::nullopt, nullptr};
}

}  // namespace

// Ends the child and reaps it, so that no zombie stays behind. ESRCH is no error worth a message,
// as the process is gone already. SIGKILL cannot be caught, which is why the wait after it needs
// no time limit.
KillOnDrop::~KillOnDrop() {
  if (pid_ <= 0) return;
  if (::kill(pid_, SIGKILL) != 0 && errno != ESRCH) {
    logging::error(kSessionLogTarget, "Error killing ProxyCommand: {}", std::strerror(errno));
  }
  int status = 0;
  pid_t rc;
  do {
    rc = ::waitpid(pid_, &status, 0);
  } while (rc < 0 && errno == EINTR);
  if (rc < 0) {
    logging::error(kSessionLogTarget, "Error waiting for ProxyCommand to finish: {}",
                   std::strerror(errno));
  }
}

// Polls every 10 ms until the child ends or the limit passes, and tries at least once even with a
// limit of 0. The result is the raw wait status, to be read with WIFSIGNALED and WEXITSTATUS.
std::optional<int> KillOnDrop::wait_for_exit(std::chrono::milliseconds limit) {
  if (pid_ <= 0) return std::nullopt;
  const auto until = std::chrono::steady_clock::now() + limit;
  for (;;) {
    int status = 0;
    const pid_t rc = ::waitpid(pid_, &status, WNOHANG);
    if (rc == pid_) {
      // The child is reaped and its pid may be given to another process, so the destructor must
      // not signal it any more.
      pid_ = -1;
      return status;
    }
    if (rc < 0 && errno != EINTR) return std::nullopt;
    if (std::chrono::steady_clock::now() >= until) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

errors::Error handshake_failure(Transport& transport, errors::Error library_error) {
  // Only a command that carries the bytes itself can explain a closed stream.
  if (!transport.proxy || !transport.carried_by_proxy) return library_error;
  pollfd entry{transport.socket.raw(), POLLIN, 0};
  // A zero timeout only asks about the present: a handshake that failed on an open, silent
  // connection keeps its own error.
  if (::poll(&entry, 1, 0) <= 0) return library_error;
  char byte = 0;
  ssize_t n;
  do {
    // Peeking leaves the byte in the socket, and a result of 0 means that the other end closed.
    n = ::recv(transport.socket.raw(), &byte, 1, MSG_PEEK | MSG_DONTWAIT);
  } while (n < 0 && errno == EINTR);
  // The command's end was seen as a reset when it left what was sent to it
  // unread; bytes still to read, or another error, are no end of it.
  const bool closed = n == 0 || (n < 0 && errno == ECONNRESET);
  if (!closed) return library_error;
  logging::debug(kSessionLogTarget, "the handshake failed: {}", library_error.to_string());
  const std::optional<int> status = transport.proxy->wait_for_exit(kProxyErrorsPatience);
  // The stream has closed but no exit status came in time, so the message names the command
  // without saying how it ended.
  if (!status) return errors::Error("Connection closed by the ProxyCommand");
  if (WIFSIGNALED(*status)) {
    return errors::Error(
        fmt::format("Connection closed: the ProxyCommand was ended by signal {}", WTERMSIG(*status)));
  }
  // A command that ended well ended because its own other side closed.
  if (WEXITSTATUS(*status) == 0) return errors::Error("Connection closed by remote host");
  return errors::Error(
      fmt::format("Connection closed: the ProxyCommand exited with status {}", WEXITSTATUS(*status)));
}

errors::Result<Transport> connect_to_host(const std::map<std::string, std::string>& config,
                                          const std::string& host, std::uint16_t port,
                                          bool verbose) {
  // The value "none" turns the command off, and the host is then reached over TCP.
  if (auto command = option(config, "proxycommand"); command && *command != "none") {
    return spawn_proxy_command(config, *command);
  }
  return connect_tcp(config, host, port, verbose);
}

}  // namespace ssh
