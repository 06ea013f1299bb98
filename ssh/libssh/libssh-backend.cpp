/*
 * Adapts a libssh session and its channels to the Backend and BackendChannel interfaces.
 * LibsshBackend owns the session and creates channels, which are wrapped in LibsshChannel before
 * use; return codes become Result values carrying libssh's error text. Agent channels take a
 * detour: libssh's callback queues the raw channel, and take_agent_channel wraps it later. Both
 * classes register pointers to themselves with libssh, so their objects must stay at one address
 * while registered.
 */
#include "ssh/libssh/libssh-backend.h"

#include <poll.h>

#include <fmt/format.h>

#include "logging/log.h"
#include "ssh/log-targets.h"

namespace ssh {

namespace {

// Owns one ssh_channel and frees it on destruction. Needs its session alive for as long as it
// exists, since even the error texts are fetched through it.
class LibsshChannel : public BackendChannel {
 public:
  explicit LibsshChannel(ssh_channel channel) : channel_(channel) {
    callbacks_.userdata = this;
    callbacks_.channel_exit_signal_function = &LibsshChannel::on_exit_signal;
    // Records the size of the structure, by which libssh tells which callbacks it holds; it must
    // run before the registration.
    ssh_callbacks_init(&callbacks_);
    libssh().ssh_set_channel_callbacks(channel_, &callbacks_);
  }
  ~LibsshChannel() override {
    // Unregistered first, because libssh holds a pointer into this object and must not call
    // through it once it is gone.
    libssh().ssh_remove_channel_callbacks(channel_, &callbacks_);
    libssh().ssh_channel_free(channel_);
  }

  errors::Result<void> request_agent_forwarding() override {
    return check(libssh().ssh_channel_request_auth_agent(channel_),
                 "ssh_channel_request_auth_agent");
  }
  errors::Result<void> request_pty(const std::string& term, pty::PtySize size) override {
    return check(
        libssh().ssh_channel_request_pty_size(channel_, term.c_str(), size.cols, size.rows),
        "ssh_channel_request_pty_size");
  }
  errors::Result<void> set_env(const std::string& name, const std::string& value) override {
    return check(libssh().ssh_channel_request_env(channel_, name.c_str(), value.c_str()),
                 "ssh_channel_request_env");
  }
  errors::Result<void> exec(const std::string& command) override {
    return check(libssh().ssh_channel_request_exec(channel_, command.c_str()),
                 "ssh_channel_request_exec");
  }
  errors::Result<void> shell() override {
    return check(libssh().ssh_channel_request_shell(channel_), "ssh_channel_request_shell");
  }
  errors::Result<void> resize(pty::PtySize size) override {
    return check(libssh().ssh_channel_change_pty_size(channel_, size.cols, size.rows),
                 "ssh_channel_change_pty_size");
  }
  errors::Result<void> signal(const std::string& signame) override {
    return check(libssh().ssh_channel_request_send_signal(channel_, signame.c_str()),
                 "ssh_channel_request_send_signal");
  }
  // Three results besides an error: a positive count is data, 0 is the end of the stream, and an
  // empty optional means nothing is there yet. In libssh's terms stream 0 is standard output and 1
  // standard error.
  ChannelIo read(int stream, std::span<char> buffer) override {
    const int n = libssh().ssh_channel_read_nonblocking(
        channel_, buffer.data(), static_cast<uint32_t>(buffer.size()), stream);
    if (n == SSH_EOF) return std::optional<std::size_t>(0);
    if (n == SSH_ERROR) return std::unexpected(libssh_error(session(), "ssh_channel_read_nonblocking"));
    if (n < 0) return std::optional<std::size_t>();  // SSH_AGAIN
    if (n == 0) {
      // Zero bytes alone do not mean the end, so the channel is asked; confusing the two would end
      // a merely quiet stream.
      if (libssh().ssh_channel_is_eof(channel_)) return std::optional<std::size_t>(0);
      return std::optional<std::size_t>();
    }
    return std::optional<std::size_t>(static_cast<std::size_t>(n));
  }
  // May accept only part of the bytes: if 1000 are given and 600 returned, the caller still has to
  // send the last 400. An empty optional means try later.
  ChannelIo write(std::string_view bytes) override {
    const int n =
        libssh().ssh_channel_write(channel_, bytes.data(), static_cast<uint32_t>(bytes.size()));
    if (n == SSH_ERROR) return std::unexpected(libssh_error(session(), "ssh_channel_write"));
    if (n <= 0) return std::optional<std::size_t>();  // no window yet, or SSH_AGAIN
    return std::optional<std::size_t>(static_cast<std::size_t>(n));
  }
  void send_eof() override { (void)libssh().ssh_channel_send_eof(channel_); }
  bool is_closed() override { return libssh().ssh_channel_is_closed(channel_) != 0; }
  std::optional<pty::ExitStatus> exit_status() override {
    // Until the server has sent end of file, the command counts as still running.
    if (!libssh().ssh_channel_is_eof(channel_)) return std::nullopt;
    const int code = libssh().ssh_channel_get_exit_status(channel_);
    // -1 is libssh's value for "no status received". A command killed by a signal sends the signal
    // instead of a status and is reported with code 1 and the signal's name.
    if (code != -1) return pty::ExitStatus{static_cast<std::uint32_t>(code), std::nullopt};
    if (exit_signal_) return pty::ExitStatus{1, *exit_signal_};
    return std::nullopt;
  }

 private:
  static void on_exit_signal(ssh_session, ssh_channel, const char* signal, int, const char*,
                             const char*, void* userdata) {
    auto* self = static_cast<LibsshChannel*>(userdata);
    // A missing or empty name still has to leave a value here, since exit_status takes its
    // presence as proof of a signal.
    self->exit_signal_ = signal && *signal ? std::string(signal) : std::string("unknown signal");
  }
  ssh_session session() const { return libssh().ssh_channel_get_session(channel_); }
  // Anything but SSH_OK becomes an error, SSH_AGAIN included, so a request that waits for the
  // server's reply needs the session in blocking mode.
  errors::Result<void> check(int rc, std::string_view function) {
    if (rc == SSH_OK) return {};
    return std::unexpected(libssh_error(session(), function));
  }

  ssh_channel channel_;
  ssh_channel_callbacks_struct callbacks_{};
  std::optional<std::string> exit_signal_;
};

}  // namespace

// Accepts a null session, for which only the "{function} failed" text is possible.
errors::Error libssh_error(ssh_session session, std::string_view function) {
  const char* text = session ? libssh().ssh_get_error(session) : nullptr;
  if (text && *text) return errors::Error(text);
  return errors::Error(fmt::format("{} failed", function));
}

std::unique_ptr<BackendChannel> libssh_channel(ssh_channel channel) {
  return std::make_unique<LibsshChannel>(channel);
}

// Takes ownership of the session; the destructor disconnects and frees it.
LibsshBackend::LibsshBackend(ssh_session session) : session_(session) {
  callbacks_.userdata = this;
  callbacks_.channel_open_request_auth_agent_function = &LibsshBackend::open_agent_channel;
  ssh_callbacks_init(&callbacks_);
  libssh().ssh_set_callbacks(session_, &callbacks_);
}

LibsshBackend::~LibsshBackend() {
  // The SFTP subsystem and the queued channels live inside the session, so they go before
  // ssh_free. Channels already handed out are not tracked here, and their owners must destroy them
  // before this object.
  sftp_.reset();
  for (ssh_channel channel : agent_channels_) libssh().ssh_channel_free(channel);
  libssh().ssh_disconnect(session_);
  libssh().ssh_free(session_);
}

// Called by libssh while it processes incoming packets. Returning null refuses the server's
// request, which is the answer until accept_agent_forwarding has been called.
ssh_channel LibsshBackend::open_agent_channel(ssh_session session, void* userdata) {
  auto* self = static_cast<LibsshBackend*>(userdata);
  if (!self->accept_agents_) return nullptr;
  ssh_channel channel = libssh().ssh_channel_new(session);
  if (channel) self->agent_channels_.push_back(channel);
  return channel;
}

int LibsshBackend::socket() const { return libssh().ssh_get_fd(session_); }

bool LibsshBackend::connection_failed() {
  // Tests the error bit only; a session closed without an error is not reported here.
  return (libssh().ssh_get_status(session_) & SSH_CLOSED_ERROR) != 0;
}

short LibsshBackend::poll_events() {
  const int flags = libssh().ssh_get_poll_flags(session_);
  short events = 0;
  if (flags & SSH_READ_PENDING) events |= POLLIN;
  if (flags & SSH_WRITE_PENDING) events |= POLLOUT;
  // The server may speak at any time.
  return events ? events : POLLIN;
}

void LibsshBackend::set_blocking(bool blocking) {
  libssh().ssh_set_blocking(session_, blocking ? 1 : 0);
}

errors::Result<void> LibsshBackend::send_keepalive() {
  // The SSH protocol has the receiver discard such a message, so no answer comes back. Success
  // means only that libssh took it for sending.
  static const std::string kPadding(128, 'B');
  if (libssh().ssh_send_ignore(session_, kPadding.c_str()) != SSH_OK) {
    return std::unexpected(libssh_error(session_, "ssh_send_ignore"));
  }
  return {};
}

errors::Result<std::unique_ptr<BackendChannel>> LibsshBackend::open_session_channel() {
  ssh_channel channel = libssh().ssh_channel_new(session_);
  if (!channel) return std::unexpected(libssh_error(session_, "ssh_channel_new"));
  // Wrapped before it is opened, so a failed open frees the channel too. The error text is built
  // before the wrapper is destroyed.
  auto wrapped = libssh_channel(channel);
  if (libssh().ssh_channel_open_session(channel) != SSH_OK) {
    return std::unexpected(libssh_error(session_, "ssh_channel_open_session"));
  }
  return wrapped;
}

errors::Result<std::unique_ptr<BackendChannel>> LibsshBackend::open_direct_tcpip(
    const std::string& host, std::uint16_t port) {
  ssh_channel channel = libssh().ssh_channel_new(session_);
  if (!channel) return std::unexpected(libssh_error(session_, "ssh_channel_new"));
  auto wrapped = libssh_channel(channel);
  // The originator is this end of the connection, as the server sees it.
  if (libssh().ssh_channel_open_forward(channel, host.c_str(), port, "127.0.0.1", 0) != SSH_OK) {
    return std::unexpected(libssh_error(session_, "ssh_channel_open_forward"));
  }
  return wrapped;
}

std::unique_ptr<BackendChannel> LibsshBackend::take_agent_channel() {
  if (agent_channels_.empty()) return nullptr;
  ssh_channel channel = agent_channels_.front();
  agent_channels_.pop_front();
  return libssh_channel(channel);
}

SftpResult<SftpBackend*> LibsshBackend::sftp() {
  // Opened on first use and kept. A failure leaves sftp_ empty, so the next call tries again; the
  // returned pointer stays owned by this object.
  if (!sftp_) {
    auto opened = open_libssh_sftp(session_);
    if (!opened) return std::unexpected(opened.error());
    sftp_ = std::move(*opened);
  }
  return sftp_.get();
}

}  // namespace ssh
