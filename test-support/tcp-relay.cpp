/*
 * Carries bytes between one client and a server on loopback, on a thread of its own that sleeps in
 * poll. The other methods run on the caller's thread and share state with it under `mutex_`; those
 * that need the loop to act write a byte to the wake pipe. The thread then rebuilds its poll set
 * from the flags, and it carries out the ending itself while the caller of `end` waits on
 * `changed_`.
 */
#include "test-support/tcp-relay.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

#include "test-support/listening-socket.h"

namespace test_support {

namespace {

// Goes on after a partial send or a signal. MSG_NOSIGNAL turns a peer that has gone into an error
// instead of a SIGPIPE that would kill the test process.
bool write_all(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

std::unique_ptr<TcpRelay> TcpRelay::start(std::uint16_t server_port) {
  std::unique_ptr<TcpRelay> relay(new TcpRelay());
  relay->server_port_ = server_port;
  relay->listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  // The address asks for port 0, so the kernel picks a free one, and getsockname writes it back
  // into `address`. On a failure part way, the destructor closes whatever was opened.
  if (relay->listener_ < 0 ||
      ::bind(relay->listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(relay->listener_, 1) != 0 ||
      ::getsockname(relay->listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
      ::pipe2(relay->wake_, O_CLOEXEC | O_NONBLOCK) != 0) {
    return nullptr;
  }
  relay->port_ = ntohs(address.sin_port);
  // Started last, when the fields the thread reads are set. The raw pointer stays good because the
  // destructor joins the thread.
  relay->thread_ = std::thread([raw = relay.get()] { raw->run(); });
  return relay;
}

TcpRelay::~TcpRelay() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  if (wake_[1] >= 0) (void)!::write(wake_[1], "x", 1);
  if (thread_.joinable()) thread_.join();
  for (int fd : {listener_, wake_[0], wake_[1], client_, server_}) {
    if (fd >= 0) ::close(fd);
  }
}

void TcpRelay::hold_server_bytes() {
  std::lock_guard lock(mutex_);
  holding_ = true;
}

std::size_t TcpRelay::held() const {
  std::lock_guard lock(mutex_);
  return held_.size();
}

void TcpRelay::stop_reading_client() {
  {
    std::lock_guard lock(mutex_);
    reading_client_ = false;
  }
  (void)!::write(wake_[1], "x", 1);
}

std::size_t TcpRelay::client_bytes_unread() const {
  std::lock_guard lock(mutex_);
  int unread = 0;
  if (client_ < 0 || ::ioctl(client_, FIONREAD, &unread) != 0) return 0;
  return static_cast<std::size_t>(unread);
}

void TcpRelay::end(End how, std::size_t short_by) {
  std::unique_lock lock(mutex_);
  end_ = EndRequest{how, short_by};
  (void)!::write(wake_[1], "x", 1);
  // The wait releases `mutex_`, which the relay thread needs to run `finish`.
  changed_.wait(lock, [&] { return ended_ || stopping_; });
}

void TcpRelay::finish(End how, std::size_t short_by) {
  // Everything the server sent up to now counts as held.
  char buffer[65536];
  if (server_ >= 0) {
    for (;;) {
      const ssize_t n = ::recv(server_, buffer, sizeof buffer, MSG_DONTWAIT);
      if (n <= 0) break;
      held_.append(buffer, static_cast<std::size_t>(n));
    }
  }
  if (client_ >= 0) {
    // With 10 bytes held, a `short_by` of 3 gives the client 7; one of 12 gives it none rather
    // than wrapping below zero.
    const std::size_t given = held_.size() > short_by ? held_.size() - short_by : 0;
    // Corked, the bytes and the end leave in one segment: the client finds
    // the end with the bytes, before it has read them.
    const int cork = 1;
    ::setsockopt(client_, IPPROTO_TCP, TCP_CORK, &cork, sizeof cork);
    (void)write_all(client_, held_.data(), given);
    // Lingering for zero seconds makes close send a reset instead of a FIN.
    if (how == End::Reset) {
      const linger abort{1, 0};
      ::setsockopt(client_, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
    }
    ::close(client_);
    client_ = -1;
  }
  if (server_ >= 0) {
    ::close(server_);
    server_ = -1;
  }
  ended_ = true;
  changed_.notify_all();
}

void TcpRelay::run() {
  char buffer[65536];
  bool client_done = false;
  bool server_done = false;
  for (;;) {
    pollfd entries[3] = {{wake_[0], POLLIN, 0}, {-1, 0, 0}, {-1, 0, 0}};
    {
      std::lock_guard lock(mutex_);
      if (stopping_) return;
      // `end_` stays set, so `ended_` keeps the request from being carried out twice.
      if (end_ && !ended_) {
        finish(end_->how, end_->short_by);
        continue;
      }
      if (ended_) {
        // Nothing more to carry; wait for the end of the relay.
      } else if (client_ < 0) {
        entries[1] = {listener_, POLLIN, 0};
      } else {
        if (reading_client_ && !client_done) entries[1] = {client_, POLLIN, 0};
        if (!server_done) entries[2] = {server_, POLLIN, 0};
      }
    }
    if (::poll(entries, 3, -1) < 0 && errno != EINTR) return;
    if (entries[0].revents != 0) {
      while (::read(wake_[0], buffer, sizeof buffer) > 0) {
      }
      // Starts over before any socket is read, since the flags behind this poll set may have
      // changed.
      continue;
    }
    if (entries[1].fd == listener_ && entries[1].revents != 0) {
      const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      if (client < 0) continue;
      const int server = connect_loopback(server_port_);
      std::lock_guard lock(mutex_);
      client_ = client;
      server_ = server;
      if (server < 0) server_done = true;
      continue;
    }
    if (entries[1].revents != 0) {
      const ssize_t n = ::recv(client_, buffer, sizeof buffer, 0);
      if (n > 0) {
        (void)write_all(server_, buffer, static_cast<std::size_t>(n));
      } else {
        // Only the client's direction ends; the server can still answer. A client at its end would
        // be readable in every poll, hence the flag.
        client_done = true;
        ::shutdown(server_, SHUT_WR);
      }
    }
    if (entries[2].revents != 0) {
      const ssize_t n = ::recv(server_, buffer, sizeof buffer, 0);
      bool pass = false;
      {
        std::lock_guard lock(mutex_);
        if (n > 0 && holding_) held_.append(buffer, static_cast<std::size_t>(n));
        // Nothing clears `holding_` once it is set, so later bytes cannot overtake the held ones.
        pass = !holding_;
      }
      if (n > 0 && pass) {
        (void)write_all(client_, buffer, static_cast<std::size_t>(n));
      } else if (n <= 0) {
        server_done = true;
        // While holding, the server's end stays hidden from the client until `finish` closes its
        // socket.
        if (pass) ::shutdown(client_, SHUT_WR);
      }
    }
  }
}

}  // namespace test_support
