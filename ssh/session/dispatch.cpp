// The request dispatcher of the session thread: every queued request is
// carried out with the back end in blocking mode and answered on its reply
// channel; requests without one log their failures.

#include <errno.h>
#include <sys/socket.h>

#include <vector>

#include <fmt/format.h>

#include "logging/log.h"
#include "ssh/log-targets.h"
#include "ssh/session/session-inner.h"

namespace ssh {

namespace {

struct SocketPair {
  pty::FileDescriptor ours;
  pty::FileDescriptor theirs;
};

// Our end non-blocking, the requester's end blocking.
errors::Result<SocketPair> socket_pair() {
  int pair[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) {
    return std::unexpected(errors::system_error("socketpair", errno));
  }
  SocketPair out{pty::FileDescriptor::adopt(pair[0]), pty::FileDescriptor::adopt(pair[1])};
  if (auto set = out.ours.set_non_blocking(true); !set) return std::unexpected(set.error());
  return out;
}

template <class T>
void reply(const BoundedSender<T>& tx, T value, std::string_view name) {
  if (auto sent = tx.try_send(std::move(value)); !sent) {
    logging::error(kSessionInnerLogTarget, "{}: {}", name, sent.error().to_string());
  }
}

std::unique_ptr<ChannelInfo> channel_info(ChannelId id, std::unique_ptr<BackendChannel> channel,
                                          BoundedSender<pty::ExitStatus> exit) {
  auto info = std::make_unique<ChannelInfo>();
  info->channel_id = id;
  info->channel = std::move(channel);
  info->exit.emplace(std::move(exit));
  return info;
}

}  // namespace

errors::Result<void> SessionInner::drain_requests(Backend& backend) {
  for (;;) {
    auto next = rx_req.try_recv();
    if (std::holds_alternative<ChannelEmpty>(next)) return {};
    if (std::holds_alternative<ChannelDisconnected>(next)) {
      return errors::fail("all clients are closed");
    }
    SessionRequest request = std::move(std::get<SessionRequest>(next));
    backend.set_blocking(true);
    std::visit(
        [&](auto& r) {
          using R = std::decay_t<decltype(r)>;
          if constexpr (std::is_same_v<R, NewPty>) {
            reply(r.reply, open_pty_channel(backend, r), "NewPty");
          } else if constexpr (std::is_same_v<R, ResizePty>) {
            auto result = resize_channel_pty(r.channel, r.size);
            if (r.reply) {
              reply(*r.reply, std::move(result), "resize_pty");
            } else if (!result) {
              logging::error(kSessionInnerLogTarget, "error in resize_pty: {}",
                             result.error().to_string());
            }
          } else if constexpr (std::is_same_v<R, Exec>) {
            reply(r.reply, open_exec_channel(backend, r), "exec");
          } else if constexpr (std::is_same_v<R, DirectTcpip>) {
            reply(r.reply, open_forward_channel(backend, r), "direct-tcpip");
          } else if constexpr (std::is_same_v<R, SftpRequest>) {
            serve_sftp(backend, r);
          } else if constexpr (std::is_same_v<R, SignalChannel>) {
            if (auto sent = signal_channel(r); !sent) {
              logging::error(kSessionInnerLogTarget, "{} -> error: {}", r.debug_string(),
                             sent.error().to_string());
            }
          } else {
            session_was_dropped = true;
          }
        },
        request.value);
    backend.set_blocking(false);
  }
}

void SessionInner::set_env(BackendChannel& channel, const Environment& env, bool for_pty) {
  // Values may be secrets: the records name the variable only.
  for (const auto& [name, value] : env) {
    auto set = channel.set_env(name, value);
    if (set) continue;
    const std::string error = set.error().to_string();
    if (for_pty && shown_accept_env_error) {
      logging::debug(kSessionInnerLogTarget,
                     "ssh: setenv {}=<redacted> failed: {}. Check the AcceptEnv setting on the ssh "
                     "server side.",
                     name, error);
    } else if (for_pty) {
      shown_accept_env_error = true;
      logging::warn(kSessionInnerLogTarget,
                    "ssh: setenv {}=<redacted> failed: {}. Check the AcceptEnv setting on the ssh "
                    "server side. Additional errors with setting env vars in this session will be "
                    "logged at debug log level.",
                    name, error);
    } else {
      logging::warn(kSessionInnerLogTarget,
                    "ssh: setenv {}=<redacted> failed: {}. Check the AcceptEnv setting on the ssh "
                    "server side.",
                    name, error);
    }
  }
}

errors::Result<PtyReply> SessionInner::open_pty_channel(Backend& backend, NewPty& request) {
  auto channel = backend.open_session_channel();
  if (!channel) return std::unexpected(std::move(channel.error()));
  auto forward = config.find("forwardagent");
  if (forward != config.end() && forward->second == "yes" && identity_agent()) {
    if (auto asked = (*channel)->request_agent_forwarding(); !asked) {
      logging::error(kSessionInnerLogTarget, "Failed to request agent forwarding: {}",
                     asked.error().to_string());
    }
  }
  if (auto pty = (*channel)->request_pty(request.term, request.size); !pty) {
    return std::unexpected(std::move(pty.error()));
  }
  if (request.env) set_env(**channel, *request.env, true);
  auto started = request.command ? (*channel)->exec(*request.command) : (*channel)->shell();
  if (!started) return std::unexpected(std::move(started.error()));

  const ChannelId id = next_channel_id++;
  auto input = socket_pair();
  if (!input) return std::unexpected(std::move(input.error()));
  auto output = socket_pair();
  if (!output) return std::unexpected(std::move(output.error()));
  auto error_copy = output->ours.try_clone();
  if (!error_copy) return std::unexpected(std::move(error_copy.error()));

  auto [exit_tx, exit_rx] = bounded_channel<pty::ExitStatus>(1);
  auto info = channel_info(id, std::move(*channel), std::move(exit_tx));
  info->descriptors[0].fd.emplace(std::move(input->ours));
  info->descriptors[1].fd.emplace(std::move(output->ours));
  info->descriptors[2].fd.emplace(std::move(*error_copy));
  channels.emplace(id, std::move(info));
  return PtyReply{
      std::make_unique<SshPty>(id, request.size, std::move(output->theirs), std::move(input->theirs)),
      std::make_unique<SshChildProcess>(id, std::move(exit_rx))};
}

errors::Result<ExecResult> SessionInner::open_exec_channel(Backend& backend, Exec& request) {
  auto channel = backend.open_session_channel();
  if (!channel) return std::unexpected(std::move(channel.error()));
  auto forward = config.find("forwardagent");
  if (forward != config.end() && forward->second == "yes" && identity_agent()) {
    if (auto asked = (*channel)->request_agent_forwarding(); !asked) {
      logging::error(kSessionInnerLogTarget, "Failed to request agent forwarding: {}",
                     asked.error().to_string());
    }
  }
  if (request.env) set_env(**channel, *request.env, false);
  if (auto started = (*channel)->exec(request.command); !started) {
    return std::unexpected(std::move(started.error()));
  }

  const ChannelId id = next_channel_id++;
  std::vector<SocketPair> pairs;
  pairs.reserve(3);
  while (pairs.size() < 3) {
    auto made = socket_pair();
    if (!made) return std::unexpected(std::move(made.error()));
    pairs.push_back(std::move(*made));
  }
  auto [exit_tx, exit_rx] = bounded_channel<pty::ExitStatus>(1);
  auto info = channel_info(id, std::move(*channel), std::move(exit_tx));
  for (std::size_t i = 0; i < 3; ++i) info->descriptors[i].fd.emplace(std::move(pairs[i].ours));
  channels.emplace(id, std::move(info));
  return ExecResult{std::move(pairs[0].theirs), std::move(pairs[1].theirs),
                    std::move(pairs[2].theirs),
                    std::make_unique<SshChildProcess>(id, std::move(exit_rx))};
}

errors::Result<pty::FileDescriptor> SessionInner::open_forward_channel(
    Backend& backend, const DirectTcpip& request) {
  auto channel = backend.open_direct_tcpip(request.host, request.port);
  if (!channel) {
    return std::unexpected(std::move(channel.error())
                               .add_context(fmt::format("opening a channel to {}:{}", request.host,
                                                        request.port)));
  }
  auto pair = socket_pair();
  if (!pair) return std::unexpected(std::move(pair.error()));
  auto copy = pair->ours.try_clone();
  if (!copy) return std::unexpected(std::move(copy.error()));
  auto info = std::make_unique<ChannelInfo>();
  info->channel_id = next_channel_id++;
  info->channel = std::move(*channel);
  info->half_close_output = true;
  info->descriptors[0].fd.emplace(std::move(pair->ours));
  info->descriptors[1].fd.emplace(std::move(*copy));
  channels.emplace(info->channel_id, std::move(info));
  return std::move(pair->theirs);
}

errors::Result<void> SessionInner::resize_channel_pty(ChannelId channel, pty::PtySize size) {
  auto found = channels.find(channel);
  if (found == channels.end()) return errors::failf("invalid channel id {}", channel);
  return found->second->channel->resize(size);
}

errors::Result<void> SessionInner::signal_channel(const SignalChannel& request) {
  auto found = channels.find(request.channel);
  if (found == channels.end()) return errors::failf("invalid channel id {}", request.channel);
  logging::trace(kSessionInnerLogTarget, "send SIG{} to channel {}", request.signame,
                 request.channel);
  return found->second->channel->signal(request.signame);
}

}  // namespace ssh
