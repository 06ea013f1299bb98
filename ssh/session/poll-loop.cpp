// The session thread's loop once authenticated: keepalives, requests, bytes
// between each channel and its local descriptors (channel-pump.h), exit
// statuses, agent forwards, then one poll(2) until something is ready.

#include <errno.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include <fmt/format.h>

#include "logging/log.h"
#include "pty/descriptors/poll.h"
#include "ssh/log-targets.h"
#include "ssh/session/channel-pump.h"
#include "ssh/session/poll-wait.h"
#include "ssh/session/session-inner.h"
#include "ssh/session/session-threads.h"
#include "ssh/session/socket-io.h"

namespace ssh {

namespace {

// The poll set: the wake pipe, the session's socket, the program's request
// to end, then the channels' descriptors.
constexpr std::size_t kSocketEntry = 1;
constexpr std::size_t kFirstChannelEntry = 3;

void close_descriptor(DescriptorState& state) { state.fd.reset(); }

// Hands the process's status on once the back end has it.
void deliver_exit_status(ChannelInfo& info) {
  if (!info.exit) return;
  if (auto status = info.channel->exit_status()) {
    logging::trace(kSessionInnerLogTarget, "channel {} has exit status {}", info.channel_id,
                   status->debug_string());
    info.exited = true;
    (void)info.exit->try_send(*status);
    info.exit.reset();
  }
}

// After poll(2) reported events on a channel's descriptor.
void serve_descriptor(ChannelInfo& info, int index) {
  DescriptorState& state = info.descriptors[index];
  if (!state.fd) return;
  if (index == 0) {
    // A hang-up is reported whatever was asked for: with a full buffer the
    // bytes still in the socket wait for the next turn, they are not its end.
    if (state.buf.free_space() == 0) return;
    auto read = state.fd->read(state.buf.space());
    if (read && *read > 0) {
      state.buf.commit(*read);
    } else if (!read && would_block(read.error())) {
    } else {
      logging::debug(kSessionInnerLogTarget, "error reading from channel {} stdin pipe: {}",
                     info.channel_id, read ? std::string("EOF") : read.error().to_string());
      // The bytes already read still go to the channel before its end.
      info.input_ended = true;
      close_descriptor(state);
    }
    return;
  }
  if (!info.exited || state.buf.len() > 0) {
    if (state.buf.len() == 0) return;
    auto written = send_nosignal(state.fd->raw(), state.buf.data());
    if (written) {
      state.buf.consume(*written);
    } else if (!would_block(written.error())) {
      logging::debug(kSessionInnerLogTarget, "error while writing to channel {} fd {}: {}",
                     info.channel_id, index, written.error().to_string());
      close_descriptor(state);
    }
    return;
  }
  logging::trace(kSessionInnerLogTarget,
                 "channel {} exited and we have no data to send to fd {}: close it!",
                 info.channel_id, index);
  close_descriptor(state);
}

// Whether the connection under the session is gone: the library found its
// end, or the socket is at its end or failed (a socket the library closed
// counts as gone).
bool transport_gone(Backend& backend) {
  if (backend.connection_failed()) return true;
  const int fd = backend.socket();
  return fd < 0 || peer_gone(fd);
}

bool channel_failed(const ChannelInfo& info) {
  return std::any_of(info.descriptors.begin(), info.descriptors.end(),
                     [](const DescriptorState& state) { return state.failed; });
}

// A channel that failed while the connection holds: its outputs end once
// drained, as at their end.
void settle_failures(ChannelInfo& info) {
  for (int index = 0; index < 3; ++index) {
    DescriptorState& state = info.descriptors[index];
    if (!state.failed) continue;
    state.failed = false;
    if (index > 0 && state.fd && state.buf.len() == 0) close_output(info, index, "the read failed");
  }
}

// The channel's last output, what the library still holds of it included,
// to the local side; a reader that takes nothing for a while is left
// behind.
void deliver_last_output(ChannelInfo& info) {
  constexpr auto kPatience = std::chrono::seconds(1);
  for (int index : {1, 2}) {
    DescriptorState& out = info.descriptors[index];
    while (out.fd) {
      if (out.buf.free_space() > 0) {
        auto read = info.channel->read(index - 1, out.buf.space());
        if (read && *read && **read > 0) out.buf.commit(**read);
      }
      if (out.buf.len() == 0) break;
      auto sent = send_within(out.fd->raw(), out.buf.data(), kPatience);
      if (!sent || *sent == 0) break;
      out.buf.consume(*sent);
    }
  }
}

errors::Result<pty::FileDescriptor> connect_unix(const std::string& path) {
  int raw = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (raw < 0) return std::unexpected(errors::system_error("socket", errno));
  pty::FileDescriptor fd = pty::FileDescriptor::adopt(raw);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof address.sun_path) return errors::failf("agent path too long: {}", path);
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  if (::connect(fd.raw(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    return std::unexpected(errors::system_error(fmt::format("connecting to {}", path), errno));
  }
  return fd;
}

}  // namespace

SessionInner::ChannelsServed SessionInner::serve_channels(Backend& backend,
                                                          std::span<char> staging) {
  ChannelsServed served;
  std::vector<ChannelId> finished;
  for (auto& [id, info] : channels) {
    deliver_exit_status(*info);
    served.unfinished |= pump_channel(*info, staging);
    if (channel_failed(*info)) {
      // Its descriptors stay open for the notice when the connection went.
      if (transport_gone(backend)) {
        served.connection_lost = true;
        return served;
      }
      settle_failures(*info);
    }
    // The status of a process outlives its streams: the server sends it
    // after their end.
    const bool streams_done = !info->descriptors[0].fd && !info->descriptors[1].fd &&
                              !info->descriptors[2].fd && info->descriptors[0].buf.len() == 0;
    if (streams_done) deliver_exit_status(*info);
    if (streams_done && (!info->exit || info->channel->is_closed())) {
      logging::trace(kSessionInnerLogTarget, "all descriptors on channel {} are closed", id);
      finished.push_back(id);
    }
  }
  for (ChannelId id : finished) channels.erase(id);
  return served;
}

void SessionInner::accept_agent_channels(Backend& backend) {
  while (auto channel = backend.take_agent_channel()) {
    auto agent = [&]() -> errors::Result<std::pair<pty::FileDescriptor, pty::FileDescriptor>> {
      auto path = identity_agent();
      if (!path) return errors::fail("no identity agent in config");
      auto socket = connect_unix(*path);
      if (!socket) return std::unexpected(std::move(socket.error()));
      if (auto set = socket->set_non_blocking(true); !set) return std::unexpected(set.error());
      auto copy = socket->try_clone();
      if (!copy) return std::unexpected(std::move(copy.error()));
      return std::pair{std::move(*socket), std::move(*copy)};
    }();
    if (!agent) {
      logging::error(kSessionInnerLogTarget, "error connecting agent forward: {}",
                     agent.error().to_string());
      continue;
    }
    auto info = std::make_unique<ChannelInfo>();
    info->channel_id = next_channel_id++;
    info->channel = std::move(channel);
    info->descriptors[0].fd.emplace(std::move(agent->first));
    info->descriptors[1].fd.emplace(std::move(agent->second));
    channels.emplace(info->channel_id, std::move(info));
  }
}

errors::Error SessionInner::end_lost_connection() {
  connection_lost->store(true);
  const std::string text = fmt::format("Connection to {} closed by remote host.", host);
  logging::debug(kSessionInnerLogTarget, "{}", text);
  const std::string shown = "\r\n" + text + "\r\n";
  for (auto& [id, info] : channels) {
    deliver_exit_status(*info);
    deliver_last_output(*info);
    if (!info->exit) continue;
    // The notice on the process's standard error (the terminal itself for
    // a pty).
    const auto& err = info->descriptors[2].fd ? info->descriptors[2].fd : info->descriptors[1].fd;
    if (err) (void)send_within(err->raw(), shown, std::chrono::seconds(1));
    (void)info->exit->try_send(pty::ExitStatus{255, std::nullopt});
    info->exit.reset();
  }
  return errors::Error(text);
}

errors::Result<void> SessionInner::run(Backend& backend) {
  std::chrono::milliseconds timeout = kShortestPollWait;
  std::vector<pollfd> entries;
  std::vector<std::pair<ChannelId, int>> owners;
  std::vector<char> staging(kChannelWriteChunk);
  // The session's socket reported an event in the last poll.
  bool socket_woke = true;
  for (;;) {
    if (session_threads_stopping()) {
      logging::trace(kSessionInnerLogTarget, "Stopping session loop as the program ends");
      return {};
    }
    const auto now = std::chrono::steady_clock::now();
    if (keepalive_interval && backend.has_keepalive() &&
        now - last_keepalive >= *keepalive_interval) {
      logging::trace(kSessionInnerLogTarget, "sending keep alive");
      last_keepalive = now;
      if (auto sent = backend.send_keepalive(); !sent) {
        logging::warn(kSessionInnerLogTarget, "Error sending IGNORE packet: {}",
                      sent.error().to_string());
      }
    }

    // Requests before bytes: the bytes read in the last turn may have been
    // typed after a request queued then (a resize, then a command that asks
    // for the size), and the server takes both in the order it gets them.
    char drained[16];
    (void)sender_read.read(drained);

    if (auto served = drain_requests(backend); !served) return served;

    // Before the channels are read: a library that finds the end of the
    // connection fails their reads, which would close their descriptors
    // before the notice reaches them.
    if ((socket_woke || backend.connection_failed()) && transport_gone(backend)) {
      return std::unexpected(end_lost_connection());
    }
    socket_woke = false;

    const auto [unfinished, lost] = serve_channels(backend, staging);
    if (lost) return std::unexpected(end_lost_connection());

    accept_agent_channels(backend);

    if (channels.empty() && session_was_dropped) {
      logging::trace(kSessionInnerLogTarget,
                     "Stopping session loop as there are no more channels and Session was dropped");
      return {};
    }

    entries.clear();
    owners.clear();
    entries.push_back({sender_read.raw(), POLLIN, 0});
    entries.push_back({backend.socket(), backend.poll_events(), 0});
    entries.push_back({session_stop_fd(), POLLIN, 0});
    for (auto& [id, info] : channels) {
      for (int index = 0; index < 3; ++index) {
        const DescriptorState& state = info->descriptors[index];
        if (!state.fd) continue;
        short events = 0;
        if (index == 0) {
          events = state.buf.free_space() > 0 ? POLLIN : 0;
        } else if (state.buf.len() > 0 || info->exited) {
          events = POLLOUT;
        }
        entries.push_back({state.fd->raw(), events, 0});
        owners.emplace_back(id, index);
      }
    }

    // Bytes left inside the library for the next turn: look, do not sleep.
    const std::chrono::milliseconds wait =
        unfinished ? std::chrono::milliseconds(0)
                   : poll_wait(timeout, backend.has_keepalive() ? keepalive_interval : std::nullopt,
                               last_keepalive, std::chrono::steady_clock::now());
    // A signal meant for another thread is no failure of the session.
    if (::poll(entries.data(), entries.size(), pty::poll_timeout_millis(wait)) < 0 &&
        errno != EINTR) {
      return std::unexpected(errors::system_error("poll failed", errno).add_context("poll"));
    }
    timeout = unfinished ? kShortestPollWait : next_backoff(timeout);

    for (std::size_t i = 0; i < entries.size(); ++i) {
      if (entries[i].revents == 0) continue;
      timeout = kShortestPollWait;
      if (i == kSocketEntry) socket_woke = true;
      if (i < kFirstChannelEntry) continue;
      auto [id, index] = owners[i - kFirstChannelEntry];
      serve_descriptor(*channels.at(id), index);
    }
  }
}

}  // namespace ssh
