/*
 * Runs SSH channels and the session's end on libssh2, whose functions come from the table behind
 * `libssh2()`. The backend owns the session and hands out channel objects that borrow it, while
 * its SFTP subsystem is opened on first use and kept. Reads and writes are written for a
 * non-blocking session: a call that would wait gives an empty optional, and `poll_events` says
 * what to poll the socket for before the next try. Teardown steps and the end-of-file message
 * switch to blocking mode so that they run to completion. Failures are turned into errors from the
 * session's last error, which has to be read before another libssh2 call replaces it.
 */
#include "ssh/libssh2/libssh2-backend.h"

#include <poll.h>

#include <fmt/format.h>

namespace ssh {

namespace {

// Owns its LIBSSH2_CHANNEL but only borrows the session, so a channel has to be destroyed before
// the backend that made it frees that session.
class Libssh2Channel : public BackendChannel {
 public:
  Libssh2Channel(LIBSSH2_SESSION* session, LIBSSH2_CHANNEL* channel)
      : session_(session), channel_(channel) {}
  // Freeing a channel may have to send a close message first. On a non-blocking session that could
  // stop with LIBSSH2_ERROR_EAGAIN and leave the channel allocated, with nobody left to call
  // again.
  ~Libssh2Channel() override {
    Blocking blocking(session_);
    libssh2().libssh2_channel_free(channel_);
  }

  errors::Result<void> request_agent_forwarding() override {
    return errors::fail("ssh2 does not support request_auth_agent_forwarding");
  }
  errors::Result<void> request_pty(const std::string& term, pty::PtySize size) override {
    return check(libssh2().libssh2_channel_request_pty_ex(
                     channel_, term.data(), static_cast<unsigned>(term.size()), nullptr, 0,
                     size.cols, size.rows, size.pixel_width, size.pixel_height),
                 "requesting a pty");
  }
  errors::Result<void> set_env(const std::string& name, const std::string& value) override {
    return check(libssh2().libssh2_channel_setenv_ex(
                     channel_, name.data(), static_cast<unsigned>(name.size()), value.data(),
                     static_cast<unsigned>(value.size())),
                 "setting an environment variable");
  }
  // The 4 is the length of "exec", as 5 is that of "shell" below; libssh2 takes counted strings
  // here, so the command may hold any bytes.
  errors::Result<void> exec(const std::string& command) override {
    return check(libssh2().libssh2_channel_process_startup(channel_, "exec", 4, command.data(),
                                                           static_cast<unsigned>(command.size())),
                 "starting the command");
  }
  errors::Result<void> shell() override {
    return check(libssh2().libssh2_channel_process_startup(channel_, "shell", 5, nullptr, 0),
                 "starting the shell");
  }
  errors::Result<void> resize(pty::PtySize size) override {
    return check(libssh2().libssh2_channel_request_pty_size_ex(channel_, size.cols, size.rows,
                                                               size.pixel_width, size.pixel_height),
                 "resizing the pty");
  }
  errors::Result<void> signal(const std::string&) override { return {}; }
  // Three outcomes share the result: an empty optional means nothing to read yet, 0 means end of
  // stream, and a positive count is the bytes placed in the buffer. Stream 0 is standard output
  // and 1 is standard error.
  ChannelIo read(int stream, std::span<char> buffer) override {
    const ssize_t n =
        libssh2().libssh2_channel_read_ex(channel_, stream, buffer.data(), buffer.size());
    if (n == LIBSSH2_ERROR_EAGAIN) return std::optional<std::size_t>();
    if (n < 0) return std::unexpected(libssh2_error(session_, "reading from channel"));
    // Zero bytes alone do not prove the end: the other stream may have had the traffic. Without
    // the end-of-file test a caller would take a quiet moment for the end of the output.
    if (n == 0 && !libssh2().libssh2_channel_eof(channel_)) return std::optional<std::size_t>();
    return std::optional<std::size_t>(static_cast<std::size_t>(n));
  }
  // May take only part of the input. If 100 bytes are offered and 40 are accepted, the result is
  // 40 and the caller has to offer the other 60 again.
  ChannelIo write(std::string_view bytes) override {
    const ssize_t n = libssh2().libssh2_channel_write_ex(channel_, 0, bytes.data(), bytes.size());
    if (n == LIBSSH2_ERROR_EAGAIN) return std::optional<std::size_t>();
    if (n < 0) return std::unexpected(libssh2_error(session_, "writing to channel"));
    return std::optional<std::size_t>(static_cast<std::size_t>(n));
  }
  void send_eof() override {
    // A non-blocking send would have to be repeated until it went out.
    Blocking blocking(session_);
    (void)libssh2().libssh2_channel_send_eof(channel_);
  }
  // End of file is tested first because libssh2 rejects a wait for the close before it. On a
  // non-blocking session the wait returns LIBSSH2_ERROR_EAGAIN until the server's close arrives,
  // which counts here as not closed.
  bool is_closed() override {
    return libssh2().libssh2_channel_eof(channel_) &&
           libssh2().libssh2_channel_wait_closed(channel_) == 0;
  }
  // Empty until the channel is closed, since the status may arrive after the last output. A
  // command that exits with 3 gives {3, no signal}; one killed by TERM gives {1, "TERM"}, because
  // a signal comes without an exit code.
  std::optional<pty::ExitStatus> exit_status() override {
    if (!libssh2().libssh2_channel_eof(channel_)) return std::nullopt;
    if (libssh2().libssh2_channel_wait_closed(channel_) != 0) return std::nullopt;
    char* name = nullptr;
    size_t name_length = 0;
    if (libssh2().libssh2_channel_get_exit_signal(channel_, &name, &name_length, nullptr, nullptr,
                                                  nullptr, nullptr) == 0 &&
        name && name_length > 0) {
      // The name was allocated by libssh2 for the caller, so it is copied and then released with
      // the session's own allocator.
      std::string signal(name, name_length);
      libssh2().libssh2_free(session_, name);
      return pty::ExitStatus{1, std::move(signal)};
    }
    if (name) libssh2().libssh2_free(session_, name);
    return pty::ExitStatus{
        static_cast<std::uint32_t>(libssh2().libssh2_channel_get_exit_status(channel_)),
        std::nullopt};
  }

 private:
  // Blocking mode for the life of the value, then back as it was.
  struct Blocking {
    explicit Blocking(LIBSSH2_SESSION* session)
        : session(session), was(libssh2().libssh2_session_get_blocking(session)) {
      // The old mode was read in the initialiser list, before this line changes it. A nested use
      // therefore restores blocking mode, not non-blocking.
      libssh2().libssh2_session_set_blocking(session, 1);
    }
    ~Blocking() { libssh2().libssh2_session_set_blocking(session, was); }
    LIBSSH2_SESSION* session;
    int was;
  };

  // Any nonzero code is an error, LIBSSH2_ERROR_EAGAIN included, so the requests that use this
  // need the session in blocking mode.
  errors::Result<void> check(int rc, std::string_view what) {
    if (rc == 0) return {};
    return std::unexpected(libssh2_error(session_, what));
  }

  LIBSSH2_SESSION* session_;
  LIBSSH2_CHANNEL* channel_;
};

}  // namespace

int libssh2_last_errno(LIBSSH2_SESSION* session) {
  return libssh2().libssh2_session_last_errno(session);
}

errors::Error libssh2_error(LIBSSH2_SESSION* session, std::string_view what) {
  char* message = nullptr;
  int length = 0;
  // The last argument 0 leaves the message in libssh2's hands, so the text is copied at once and
  // not freed.
  const int code = libssh2().libssh2_session_last_error(session, &message, &length, 0);
  std::string text = message && length > 0 ? std::string(message, static_cast<std::size_t>(length))
                                           : std::string("unknown error");
  return errors::Error(fmt::format("{} (libssh2 error {})", text, code))
      .add_context(std::string(what));
}

// The order matters: the SFTP subsystem still needs a live session to shut down, and as a member
// it would otherwise be destroyed after the session was freed. Blocking mode lets the disconnect
// message and the free finish.
Libssh2Backend::~Libssh2Backend() {
  sftp_.reset();
  libssh2().libssh2_session_set_blocking(session_, 1);
  libssh2().libssh2_session_disconnect(session_, "bye");
  libssh2().libssh2_session_free(session_);
}

short Libssh2Backend::poll_events() {
  const int directions = libssh2().libssh2_session_block_directions(session_);
  // The server may send at any time, whatever libssh2 last waited for.
  short events = POLLIN;
  // POLLOUT is asked for only while libssh2 has output stuck. A socket is writable nearly all the
  // time, so asking always would make poll return at once and spin.
  if (directions & LIBSSH2_SESSION_BLOCK_OUTBOUND) events |= POLLOUT;
  return events;
}

// libssh2 also returns null when a non-blocking session would have to wait, and that is reported
// as a failure here, so opening a channel needs blocking mode. The name called is a libssh2 macro
// that expands to `libssh2_channel_open_ex`.
errors::Result<std::unique_ptr<BackendChannel>> Libssh2Backend::open_session_channel() {
  LIBSSH2_CHANNEL* channel = libssh2().libssh2_channel_open_session(session_);
  if (!channel) return std::unexpected(libssh2_error(session_, "opening a session channel"));
  return std::unique_ptr<BackendChannel>(std::make_unique<Libssh2Channel>(session_, channel));
}

errors::Result<std::unique_ptr<BackendChannel>> Libssh2Backend::open_direct_tcpip(
    const std::string& host, std::uint16_t port) {
  LIBSSH2_CHANNEL* channel =
      libssh2().libssh2_channel_direct_tcpip_ex(session_, host.c_str(), port, "127.0.0.1", 0);
  if (!channel) return std::unexpected(libssh2_error(session_, "opening a direct-tcpip channel"));
  return std::unique_ptr<BackendChannel>(std::make_unique<Libssh2Channel>(session_, channel));
}

// The returned pointer belongs to the backend and lives as long as it does. A failed opening
// stores nothing, so the next call tries again.
SftpResult<SftpBackend*> Libssh2Backend::sftp() {
  if (!sftp_) {
    auto opened = open_libssh2_sftp(session_);
    if (!opened) return std::unexpected(opened.error());
    sftp_ = std::move(*opened);
  }
  return sftp_.get();
}

}  // namespace ssh
