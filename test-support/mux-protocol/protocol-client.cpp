// The client's socket, its sends and its reading thread.

#include "test-support/mux-protocol/protocol-client.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "codec/stream/buffered-stream.h"
#include "codec/stream/fd-stream.h"
#include "executor/schedule/block-on.h"

namespace test_support {

errors::Result<std::unique_ptr<ProtocolClient>> ProtocolClient::connect(
    const std::filesystem::path& socket, bool read, bool keep) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string path = socket.string();
  // Room is needed for the terminating zero: with a sun_path of 108 bytes, a path of 107 fits and
  // one of 108 is refused.
  if (path.size() >= sizeof address.sun_path) return errors::fail("socket path too long");
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return std::unexpected(errors::system_error("socket", errno));
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    // Kept because close() may overwrite errno.
    const int err = errno;
    ::close(fd);
    return std::unexpected(errors::system_error("connect " + path, err));
  }
  std::unique_ptr<ProtocolClient> client(new ProtocolClient(fd, keep));
  // The thread holds a plain pointer, which stays valid when the unique_ptr moves and until the
  // destructor has joined.
  if (read) client->reader_ = std::thread([c = client.get()] { c->read_loop(); });
  return client;
}

// The shutdown wakes a reader blocked on the socket, so the join can finish. Closing comes last,
// or the descriptor's number could be reused under the reader.
ProtocolClient::~ProtocolClient() {
  ::shutdown(fd_, SHUT_RDWR);
  if (reader_.joinable()) reader_.join();
  ::close(fd_);
}

void ProtocolClient::read_loop() {
  codec::FdStream raw(fd_);
  codec::BufferedStream stream(raw);
  for (;;) {
    auto decoded = executor::block_on(codec::Pdu::decode_async(stream, std::nullopt));
    if (!decoded) break;
    // Counted before it is stored, so received_count() may briefly run ahead of received().
    ++count_;
    if (!keep_) continue;
    std::lock_guard lock(mutex_);
    received_.push_back(std::make_shared<const codec::DecodedPdu>(std::move(*decoded)));
  }
  ended_.store(true);
}

std::uint64_t ProtocolClient::send(const codec::Pdu& pdu) {
  // The counter has no lock, so sends must come from one thread at a time.
  const std::uint64_t serial = next_serial_++;
  (void)pdu.encode_to(fd_, serial);
  return serial;
}

errors::Result<void> ProtocolClient::send_raw(std::span<const std::uint8_t> bytes) {
  while (!bytes.empty()) {
    // May take only part: if 4 of 10 bytes go out, the loop continues with 6. MSG_NOSIGNAL turns a
    // closed peer into an error instead of SIGPIPE.
    const ssize_t sent = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (sent < 0) {
      if (errno == EINTR) continue;
      return std::unexpected(errors::system_error("send", errno));
    }
    bytes = bytes.subspan(static_cast<std::size_t>(sent));
  }
  return {};
}

// Null until the reply is stored, and so for good when the client was told not to keep units.
ProtocolClient::Received ProtocolClient::reply(std::uint64_t serial) const {
  std::lock_guard lock(mutex_);
  for (const auto& pdu : received_) {
    if (pdu->serial == serial) return pdu;
  }
  return nullptr;
}

std::vector<ProtocolClient::Received> ProtocolClient::received() const {
  std::lock_guard lock(mutex_);
  return received_;
}

std::size_t ProtocolClient::received_count() const { return count_.load(); }

}  // namespace test_support
