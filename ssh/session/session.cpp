#include "ssh/session/session.h"

#include <errno.h>
#include <sys/socket.h>

#include <atomic>
#include <charconv>

#include <fmt/format.h>

#include "logging/log.h"
#include "ssh/log-targets.h"
#include "ssh/session/session-inner.h"
#include "ssh/session/socket-io.h"

namespace ssh {

namespace {

// An unsigned decimal number of seconds, a leading "+" allowed; 0 or
// anything else means no keepalive.
std::optional<std::chrono::seconds> keepalive_interval(const Session::Options& options) {
  auto found = options.find("serveraliveinterval");
  if (found == options.end()) return std::nullopt;
  std::string_view text = found->second;
  if (text.starts_with('+')) text.remove_prefix(1);
  std::uint64_t seconds = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), seconds);
  if (ec != std::errc() || end != text.data() + text.size() || text.empty() || seconds == 0) {
    return std::nullopt;
  }
  // Beyond this a keepalive would never fall due anyway.
  constexpr std::uint64_t kLongest = 100ull * 365 * 24 * 3600;
  return std::chrono::seconds(std::min(seconds, kLongest));
}

// Waits for the one answer of a request queued with a waiting send.
template <class T>
errors::Result<T> await_reply(BoundedReceiver<errors::Result<T>>& answer) {
  auto got = answer.recv();
  if (!got) return std::unexpected(std::move(got.error()));
  return std::move(*got);
}

}  // namespace

SessionSender::SessionSender(BoundedSender<SessionRequest> tx, std::shared_ptr<WakePipe> pipe)
    : tx_(std::make_unique<BoundedSender<SessionRequest>>(std::move(tx))), pipe_(std::move(pipe)) {}
SessionSender::SessionSender(const SessionSender& other)
    : tx_(other.tx_ ? std::make_unique<BoundedSender<SessionRequest>>(*other.tx_) : nullptr),
      pipe_(other.pipe_) {}
SessionSender::SessionSender(SessionSender&&) noexcept = default;
SessionSender& SessionSender::operator=(const SessionSender& other) {
  if (this != &other) *this = SessionSender(other);
  return *this;
}
SessionSender& SessionSender::operator=(SessionSender&&) noexcept = default;
SessionSender::~SessionSender() = default;

errors::Result<void> SessionSender::try_send(SessionRequest request) const {
  if (!tx_) return errors::fail(std::string(kChannelClosed));
  if (auto sent = tx_->try_send(std::move(request)); !sent) return sent;
  notify();
  return {};
}

errors::Result<void> SessionSender::send(SessionRequest request) const {
  if (!tx_ || !tx_->send(std::move(request))) return errors::fail(std::string(kDeadSession));
  notify();
  return {};
}

void SessionSender::notify() const {
  if (!pipe_) return;
  std::lock_guard lock(pipe_->mutex);
  (void)send_nosignal(pipe_->fd.raw(), "x");
}

std::string SignalChannel::debug_string() const {
  return fmt::format("SignalChannel {{ channel: {}, signame: \"{}\" }}", channel, signame);
}

errors::Result<std::pair<Session, BoundedReceiver<SessionEvent>>> Session::connect(
    Options options) {
  auto [tx_event, rx_event] = bounded_channel<SessionEvent>(8);
  auto [tx_req, rx_req] = bounded_channel<SessionRequest>(8);
  int pair[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) {
    return std::unexpected(errors::system_error("socketpair", errno));
  }
  auto pipe = std::make_shared<WakePipe>(pty::FileDescriptor::adopt(pair[0]));
  pty::FileDescriptor sender_read = pty::FileDescriptor::adopt(pair[1]);
  if (auto set = pipe->fd.set_non_blocking(true); !set) return std::unexpected(set.error());
  if (auto set = sender_read.set_non_blocking(true); !set) return std::unexpected(set.error());

  const auto interval = keepalive_interval(options);
  auto inner = std::make_unique<SessionInner>(std::move(tx_event), std::move(rx_req),
                                              std::move(options), std::move(sender_read));
  inner->keepalive_interval = interval;
  std::shared_ptr<const std::atomic<bool>> lost = inner->connection_lost;
  const bool started =
      start_session_thread([inner = std::shared_ptr<SessionInner>(std::move(inner))]() mutable {
        inner->connect();
        inner.reset();
      });
  if (!started) return errors::fail("the program is ending");
  return std::pair<Session, BoundedReceiver<SessionEvent>>(
      Session(SessionSender(std::move(tx_req), std::move(pipe)), std::move(lost)), std::move(rx_event));
}

Session::~Session() {
  if (!tx_) return;
  (void)tx_->try_send(SessionRequest{DropSession{}});
  logging::trace(kSessionLogTarget, "Drop Session");
}

errors::Result<PtyReply> Session::request_pty(const std::string& term, pty::PtySize size,
                                              std::optional<std::string> command,
                                              std::optional<Environment> env) const {
  auto [reply, answer] = bounded_channel<errors::Result<PtyReply>>(1);
  if (auto sent = tx_->send(SessionRequest{
          NewPty{term, size, std::move(command), std::move(env), std::move(reply)}});
      !sent) {
    return std::unexpected(std::move(sent.error()));
  }
  auto got = await_reply(answer);
  if (got) {
    got->pty->set_sender(*tx_);
    got->pty->set_connection_lost_flag(lost_);
    got->child->set_sender(*tx_);
  }
  return got;
}

errors::Result<ExecResult> Session::exec(const std::string& command,
                                         std::optional<Environment> env) const {
  auto [reply, answer] = bounded_channel<errors::Result<ExecResult>>(1);
  if (auto sent = tx_->send(SessionRequest{Exec{command, std::move(env), std::move(reply)}});
      !sent) {
    return std::unexpected(std::move(sent.error()));
  }
  auto got = await_reply(answer);
  if (got) got->child->set_sender(*tx_);
  return got;
}

errors::Result<pty::FileDescriptor> Session::open_direct_tcpip(const std::string& host,
                                                               std::uint16_t port) const {
  auto [reply, answer] = bounded_channel<errors::Result<pty::FileDescriptor>>(1);
  if (auto sent = tx_->send(SessionRequest{DirectTcpip{host, port, std::move(reply)}}); !sent) {
    return std::unexpected(std::move(sent.error()));
  }
  return await_reply(answer);
}

errors::Result<void> Session::resize_pty(ChannelId channel, pty::PtySize size) const {
  auto [reply, answer] = bounded_channel<errors::Result<void>>(1);
  if (auto sent = tx_->send(SessionRequest{ResizePty{channel, size, std::move(reply)}}); !sent) {
    return sent;
  }
  return await_reply(answer);
}

}  // namespace ssh
