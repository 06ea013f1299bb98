// The proxy's connection, identity and the two copy threads.

#include "cli/commands/proxy.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "codec/frame/frame.h"
#include "codec/pdu/pdu.h"
#include "mux-client/client/unix-connect.h"
#include "mux/clients/client-id.h"
#include "startup-env/sigpipe-blocked.h"

namespace cli {
namespace {

// Opens a new connection to a unix domain, sends an identity frame, discards the reply, then
// relays bytes with one thread for each direction. The handshake must finish before the threads
// start, or its reply would reach standard output as relayed data. Until then failures return as
// errors; afterwards the first direction to end takes the whole process down.
errors::Result<void> read_exactly(int fd, std::uint8_t* out, std::size_t size) {
  while (size > 0) {
    const ssize_t got = ::read(fd, out, size);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return std::unexpected(errors::system_error("reading the proxied connection", errno));
    if (got == 0) {
      return std::unexpected(errors::Error("failed to fill whole buffer", errors::ErrorKind::UnexpectedEof));
    }
    out += got;
    size -= static_cast<std::size_t>(got);
  }
  return {};
}

// One frame: its length (LEB128, counting serial, ident and body), then
// that many bytes.
errors::Result<void> skip_frame(int fd) {
  std::uint64_t length = 0;
  // Each byte carries seven bits, lowest first, and its high bit says another follows: 0xAC 0x02
  // gives 44 + (2 << 7) = 300. The bound stops a shift past the 64-bit width, which would be
  // undefined.
  for (unsigned shift = 0;; shift += 7) {
    if (shift > 63) return std::unexpected(codec::corrupt_response("frame length too long"));
    std::uint8_t byte = 0;
    // Read one byte at a time so that nothing beyond this frame is taken; bytes read ahead would
    // be lost to the relay.
    if (auto read = read_exactly(fd, &byte, 1); !read) return read;
    length |= static_cast<std::uint64_t>(byte & 0x7F) << shift;
    if ((byte & 0x80) == 0) break;
  }
  // The flag shares the length's number, so it must be cleared first or a flagged frame would fail
  // the size check.
  length &= ~codec::COMPRESSED_FLAG;
  if (length > codec::kMaxBodyLength + 20) {
    return std::unexpected(codec::corrupt_response("frame too large"));
  }
  // Dropped in pieces: the peer's declared length is no reason to hold it.
  std::uint8_t piece[kProxyBufferSize];
  while (length > 0) {
    const std::size_t size = static_cast<std::size_t>(std::min<std::uint64_t>(length, sizeof piece));
    if (auto read = read_exactly(fd, piece, size); !read) return read;
    length -= size;
  }
  return {};
}

// A write may accept fewer bytes than offered, so the rest is offered again until none is left.
bool write_all(int fd, const std::uint8_t* data, std::size_t size) {
  while (size > 0) {
    const ssize_t wrote = ::write(fd, data, size);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) return false;  // 0: "failed to write whole buffer"
    data += wrote;
    size -= static_cast<std::size_t>(wrote);
  }
  return true;
}

[[noreturn]] void copy_then_exit(int from, int to, int owned) {
  // With SIGPIPE blocked, writing to a closed pipe fails with an error and reaches the shutdown
  // below instead of killing the process at once.
  startup_env::SigpipeBlocked blocked;
  std::vector<std::uint8_t> buffer(kProxyBufferSize);
  for (;;) {
    const ssize_t got = ::read(from, buffer.data(), buffer.size());
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    if (!write_all(to, buffer.data(), static_cast<std::size_t>(got))) break;
  }
  if (owned >= 0) ::close(owned);
  // The other thread keeps copying during this wait, so data still on its way can arrive.
  std::this_thread::sleep_for(std::chrono::seconds(2));
  // Skips destructors and exit handlers, which would otherwise run while other threads are still
  // active. End of input and failed reads or writes all end with status 0.
  std::_Exit(0);
}

}  // namespace

errors::Result<void> identify_as_proxy(int fd) {
  startup_env::SigpipeBlocked blocked;
  const codec::Pdu identity(codec::SetClientId{mux::ClientId::make_new(), true});
  if (auto sent = identity.encode_to(fd, 1); !sent) return sent;
  return skip_frame(fd);
}

errors::Result<pty::FileDescriptor> connect_for_proxy(const config::UnixDomain& domain) {
  const config::UnixTarget target = config::target(domain);
  auto stream = mux_client::connect_unix_target(target, std::nullopt);
  if (!stream) return std::unexpected(std::move(stream.error()));
  // Nothing, not even our identity, goes to a socket of another user.
  if (const auto* socket = std::get_if<config::UnixTarget::Socket>(&target.target)) {
    if (auto owner = mux_client::check_peer_uid(stream->raw(), socket->path.string()); !owner) {
      return std::unexpected(std::move(owner.error()));
    }
  }
  return stream;
}

errors::Result<void> run_proxy(const config::UnixDomain& domain) {
  auto stream = connect_for_proxy(domain);
  if (!stream) return std::unexpected(std::move(stream.error()));
  if (auto identified = identify_as_proxy(stream->raw()); !identified) return identified;
  // A second descriptor for the same connection lets the input thread close its own without
  // invalidating the number the other thread reads from.
  auto input_side = stream->try_clone();
  if (!input_side) return std::unexpected(std::move(input_side.error()));

  // The threads get plain numbers, so the owning objects must release them below rather than close
  // them.
  const int output_fd = stream->raw();
  const int input_fd = input_side->raw();
  std::thread([output_fd] { copy_then_exit(output_fd, STDOUT_FILENO, -1); }).detach();
  std::thread([input_fd] { copy_then_exit(STDIN_FILENO, input_fd, input_fd); }).detach();
  // Only a copy thread ends the process.
  (void)std::move(*stream).release();
  (void)std::move(*input_side).release();
  for (;;) std::this_thread::sleep_for(std::chrono::hours(24));
}

}  // namespace cli
