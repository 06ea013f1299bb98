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

struct AddressList {
  addrinfo* head = nullptr;
  ~AddressList() {
    if (head) ::freeaddrinfo(head);
  }
};

errors::Result<void> resolve(const std::string& host, const std::string& service,
                             AddressList& out) {
  addrinfo hints{};
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_family = AF_UNSPEC;
  if (int rc = ::getaddrinfo(host.c_str(), service.c_str(), &hints, &out.head); rc != 0) {
    return errors::failf("failed to resolve {}: {}", host, ::gai_strerror(rc));
  }
  return {};
}

// A descriptor passed over `fd` with SCM_RIGHTS.
errors::Result<pty::FileDescriptor> receive_descriptor(int fd) {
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
    n = ::recvmsg(fd, &message, MSG_CMSG_CLOEXEC);
  } while (n < 0 && errno == EINTR);
  if (n < 0) return std::unexpected(errors::system_error("receiving the ProxyCommand's socket", errno));
  for (cmsghdr* header = CMSG_FIRSTHDR(&message); header; header = CMSG_NXTHDR(&message, header)) {
    if (header->cmsg_level == SOL_SOCKET && header->cmsg_type == SCM_RIGHTS) {
      int passed = -1;
      std::memcpy(&passed, CMSG_DATA(header), sizeof passed);
      return pty::FileDescriptor::adopt(passed);
    }
  }
  return errors::fail("the ProxyCommand passed no socket");
}

errors::Result<Transport> spawn_proxy_command(const std::map<std::string, std::string>& config,
                                              const std::string& command) {
  int pair[2];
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
  if (auto set = errors_read.set_non_blocking(true); !set) return std::unexpected(set.error());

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
  if (rc != 0) {
    return std::unexpected(errors::system_error("sh", rc).add_context(
        fmt::format("spawning ProxyCommand {}", command)));
  }
  // The child's ends are its own now: with ours open, its end would never
  // be seen (a socket to be passed back would be waited for for ever).
  {
    const pty::FileDescriptor closed[] = {std::move(theirs), std::move(errors_write)};
  }
  Transport out{std::move(ours), KillOnDrop(pid), std::nullopt, std::move(errors_read)};
  if (option(config, "proxyusefdpass") == "yes") {
    auto passed = receive_descriptor(out.socket.raw());
    if (!passed) {
      // The command's own words say why better than the missing socket.
      const std::string said = read_proxy_errors(*out.proxy_errors, kProxyErrorsPatience);
      if (said.empty()) return std::unexpected(std::move(passed.error()));
      return std::unexpected(errors::Error(said).add_context("receiving the ProxyCommand's socket"));
    }
    out.socket = std::move(*passed);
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
  return Transport{std::move(socket), std::nullopt, std::nullopt, std::nullopt};
}

}  // namespace

std::string read_proxy_errors(const pty::FileDescriptor& errors, std::chrono::milliseconds limit) {
  const auto until = std::chrono::steady_clock::now() + limit;
  std::string said;
  char buffer[4096];
  for (;;) {
    auto n = errors.read(buffer);
    if (n && *n == 0) break;
    if (n) {
      said.append(buffer, *n);
      continue;
    }
    if (n.error().os_error != EAGAIN && n.error().os_error != EINTR) break;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        until - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd entry{errors.raw(), POLLIN, 0};
    (void)::poll(&entry, 1, static_cast<int>(left.count()));
  }
  while (!said.empty() && (said.back() == '\n' || said.back() == '\r')) said.pop_back();
  return said;
}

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

errors::Result<Transport> connect_to_host(const std::map<std::string, std::string>& config,
                                          const std::string& host, std::uint16_t port,
                                          bool verbose) {
  if (auto command = option(config, "proxycommand"); command && *command != "none") {
    return spawn_proxy_command(config, *command);
  }
  return connect_tcp(config, host, port, verbose);
}

}  // namespace ssh
