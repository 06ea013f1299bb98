#pragma once

// The state of one session thread: the resolved options, the event sender,
// the request receiver and wake socket, and every open channel and SFTP
// object. `SessionInner::connect` is the whole life of the thread: connect,
// verify the host, authenticate, then serve requests in the poll loop until
// the handle is dropped and no channel is left, or a failure, which goes to
// the user as one `SessionError` event.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>

#include "pty/descriptors/file-descriptor.h"
#include "ssh/backend/backend.h"
#include "ssh/session/requests.h"
#include "ssh/session/ring-buffer.h"
#include "ssh/transport/transport.h"

namespace ssh {

using SshOptionMap = std::map<std::string, std::string>;

struct DescriptorState {
  std::optional<pty::FileDescriptor> fd;
  RingBuffer buf;
  // The channel failed on this side's last read or write: the loop then
  // looks at the connection before anything is closed.
  bool failed = false;
};

struct ChannelInfo {
  ChannelId channel_id = 0;
  std::unique_ptr<BackendChannel> channel;
  std::optional<BoundedSender<pty::ExitStatus>> exit;
  bool exited = false;
  // The local input ended; its buffered bytes still go out, then the end.
  bool input_ended = false;
  bool eof_sent = false;
  // The output's end is passed on as the socket's end of writing: its input
  // shares the socket and keeps it open (forwarded connections).
  bool half_close_output = false;
  // 0: input to the channel, 1: its output, 2: its standard error.
  std::array<DescriptorState, 3> descriptors;
};

struct SessionInner {
  std::chrono::steady_clock::time_point last_keepalive = std::chrono::steady_clock::now();
  std::optional<std::chrono::seconds> keepalive_interval;
  BoundedSender<SessionEvent> tx_event;
  BoundedReceiver<SessionRequest> rx_req;
  std::unordered_map<ChannelId, std::unique_ptr<ChannelInfo>> channels;
  std::unordered_map<std::uint64_t, std::unique_ptr<SftpFileBackend>> sftp_files;
  std::unordered_map<std::uint64_t, std::unique_ptr<SftpDirBackend>> sftp_dirs;
  SshOptionMap config;
  ChannelId next_channel_id = 1;
  std::uint64_t next_file_id = 1;
  pty::FileDescriptor sender_read;
  bool session_was_dropped = false;
  bool shown_accept_env_error = false;

  // The host as the user's messages name it.
  std::string host;
  // Set when the server's side of the connection went away.
  std::shared_ptr<std::atomic<bool>> connection_lost = std::make_shared<std::atomic<bool>>(false);

  SessionInner(BoundedSender<SessionEvent> tx_event, BoundedReceiver<SessionRequest> rx_req,
               SshOptionMap config, pty::FileDescriptor sender_read)
      : tx_event(std::move(tx_event)),
        rx_req(std::move(rx_req)),
        config(std::move(config)),
        sender_read(std::move(sender_read)) {}
  SessionInner(const SessionInner&) = delete;
  SessionInner& operator=(const SessionInner&) = delete;
  ~SessionInner();

  // The thread's body.
  void connect();
  // The agent socket: "identityagent", else $SSH_AUTH_SOCK.
  std::optional<std::string> identity_agent() const;

  // Sends an event without waiting; `context` names the step on failure.
  errors::Result<void> send_event(SessionEvent event, std::string_view context);

  errors::Result<void> run(Backend& backend);
  errors::Result<void> drain_requests(Backend& backend);

 private:
  errors::Result<void> connect_and_run();
  struct ChannelsServed {
    // A channel has bytes left for the next turn.
    bool unfinished = false;
    // A channel failed because the connection is gone.
    bool connection_lost = false;
  };
  ChannelsServed serve_channels(Backend& backend, std::span<char> staging);
  // Hands each process the output it still has on the way, then tells
  // every process still running that the connection is gone, on its
  // terminal as OpenSSH does, and ends it with OpenSSH's status 255.
  errors::Error end_lost_connection();
  void accept_agent_channels(Backend& backend);
  errors::Result<PtyReply> open_pty_channel(Backend& backend, NewPty& request);
  errors::Result<ExecResult> open_exec_channel(Backend& backend, Exec& request);
  errors::Result<pty::FileDescriptor> open_forward_channel(Backend& backend,
                                                           const DirectTcpip& request);
  errors::Result<void> resize_channel_pty(ChannelId channel, pty::PtySize size);
  errors::Result<void> signal_channel(const SignalChannel& request);
  void serve_sftp(Backend& backend, SftpRequest& request);
  void set_env(BackendChannel& channel, const Environment& env, bool for_pty);
};

}  // namespace ssh
