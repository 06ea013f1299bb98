// The test client's handshake and frames, and the test authority.

#include "mux-server/tests/tls-client.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>
#include <vector>

#include "codec/frame/frame.h"
#include "codec/pdu/pdu.h"
#include "test-support/child-process.h"

namespace mux_server::testing {
namespace {

// Reads one LEB128 number at `at`; nothing when the bytes end first.
std::optional<std::uint64_t> leb128(const std::vector<std::uint8_t>& bytes, std::size_t& at) {
  std::uint64_t value = 0;
  // Each byte carries seven bits, lowest group first: 0x96 0x01 gives 22 + (1 << 7) = 150. The
  // shift limit ends an overlong number after ten bytes, with no result.
  for (int shift = 0; at < bytes.size() && shift < 64; shift += 7) {
    const std::uint8_t byte = bytes[at++];
    value |= std::uint64_t{byte & 0x7fu} << shift;
    // A clear high bit marks the last byte of the number.
    if ((byte & 0x80) == 0) return value;
  }
  return std::nullopt;
}

// How many whole frames of `bytes` are Pongs with serials 1, 2, ... in order.
int pongs_in(const std::vector<std::uint8_t>& bytes) {
  const std::uint64_t pong = *codec::Pdu(codec::Pong{}).ident();
  std::size_t at = 0;
  int count = 0;
  while (at < bytes.size()) {
    const std::size_t start = at;
    auto length = leb128(bytes, at);
    if (!length) break;
    // The length covers what follows it, serial and ident included, so the end is fixed here,
    // before reading those two moves the position. The flag bit is not part of the length and is
    // masked off.
    const std::size_t body_end = at + (*length & ~codec::COMPRESSED_FLAG);
    auto serial = leb128(bytes, at);
    auto ident = leb128(bytes, at);
    // An incomplete frame is no error: the count so far is returned, and the caller tries again
    // with more bytes.
    if (!serial || !ident || body_end > bytes.size()) {
      at = start;
      break;
    }
    // A frame of another kind, or a serial out of turn, gives -1, which sets a wrong answer apart
    // from one that is still arriving.
    if (*ident != pong || *serial != static_cast<std::uint64_t>(count + 1)) return -1;
    ++count;
    at = body_end;
  }
  return count;
}

// Keeps SIGPIPE from a server that closed first away from the test: blocked
// for the calling thread while it lives, and any that was raised meanwhile
// taken before it is unblocked.
class NoSigpipe {
 public:
  NoSigpipe() {
    sigemptyset(&pipe_);
    sigaddset(&pipe_, SIGPIPE);
    // The old mask is saved so that the destructor restores it exactly, leaving SIGPIPE blocked if
    // the caller had it blocked.
    pthread_sigmask(SIG_BLOCK, &pipe_, &previous_);
  }
  ~NoSigpipe() {
    const timespec none{0, 0};
    // With a zero time-out the call only collects what is already pending. This must come before
    // the mask is restored, or a pending SIGPIPE would be delivered then, and its default action
    // ends the process.
    while (sigtimedwait(&pipe_, nullptr, &none) == SIGPIPE) {
    }
    pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
  }

 private:
  sigset_t pipe_;
  sigset_t previous_;
};

}  // namespace

TlsOutcome tls_ping(std::uint16_t port, const std::optional<TlsCredential>& credential, int pings) {
  // Declared first and so destroyed last, which keeps the signal blocked until the TLS objects are
  // gone.
  NoSigpipe no_sigpipe;
  std::unique_ptr<SSL_CTX, decltype(&SSL_CTX_free)> ctx(SSL_CTX_new(TLS_client_method()), &SSL_CTX_free);
  if (credential) {
    if (SSL_CTX_use_certificate_file(ctx.get(), credential->cert.c_str(), SSL_FILETYPE_PEM) != 1 ||
        SSL_CTX_use_PrivateKey_file(ctx.get(), credential->key.c_str(), SSL_FILETYPE_PEM) != 1) {
      // The failure is recorded as well, because some callers expect HandshakeFailed and would
      // otherwise take a broken credential for a pass.
      ADD_FAILURE() << "the test credential does not load";
      return TlsOutcome::HandshakeFailed;
    }
  }
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  // A server that stays silent for 60 seconds makes the read fail instead of hanging the test.
  // That leaves room for a listener held up by another client's 10-second handshake time-out.
  timeval limit{60, 0};
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    ::close(fd);
    return TlsOutcome::HandshakeFailed;
  }
  std::unique_ptr<SSL, decltype(&SSL_free)> ssl(SSL_new(ctx.get()), &SSL_free);
  // SSL_set_fd does not take over the descriptor; it is closed separately at the end, after the
  // SSL object is freed.
  SSL_set_fd(ssl.get(), fd);
  TlsOutcome outcome = TlsOutcome::HandshakeFailed;
  // In a full TLS 1.2 handshake this succeeds only after the server has processed the client's
  // certificate message, so a server that insists on a certificate fails a client without one
  // here.
  if (SSL_connect(ssl.get()) == 1) {
    std::vector<std::uint8_t> frames;
    // Serials start at 1 because pongs_in expects the replies to be numbered from there.
    for (int serial = 1; serial <= pings; ++serial) {
      auto body = codec::Pdu(codec::Ping{}).serialize_body();
      auto frame = codec::encode_raw_as_vec(*codec::Pdu(codec::Ping{}).ident(), static_cast<std::uint64_t>(serial),
                                            body->bytes, body->is_compressed);
      frames.insert(frames.end(), frame.begin(), frame.end());
    }
    // From here on, a failed write, a closed connection, a read time-out or a wrong reply all
    // count as Refused.
    outcome = TlsOutcome::Refused;
    // One write: the frames travel in one TLS record.
    std::size_t written = 0;
    if (SSL_write_ex(ssl.get(), frames.data(), frames.size(), &written) == 1) {
      std::vector<std::uint8_t> received;
      for (;;) {
        std::uint8_t buffer[4096];
        std::size_t got = 0;
        if (SSL_read_ex(ssl.get(), buffer, sizeof buffer, &got) != 1) break;
        received.insert(received.end(), buffer, buffer + got);
        // Frames may be split across reads, so everything received so far is parsed again from the
        // start each time.
        const int pongs = pongs_in(received);
        if (pongs < 0) break;
        if (pongs == pings) {
          outcome = TlsOutcome::Answered;
          break;
        }
      }
    }
  }
  // OpenSSL's error queue belongs to the thread; entries left by a failed connection could distort
  // the error reported for a later one.
  ERR_clear_error();
  ssl.reset();
  ::close(fd);
  return outcome;
}

std::uint16_t free_tcp_port() {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  // The port stays 0, which lets the kernel choose a free one at bind; getsockname then reads the
  // choice back.
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  socklen_t size = sizeof address;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
  ::close(fd);
  return ntohs(address.sin_port);
}

TestAuthority::TestAuthority(std::filesystem::path dir) : dir_(std::move(dir)) {
  std::filesystem::create_directories(dir_);
  const auto cert = dir_ / "ca.pem";
  const auto key = dir_ / "ca.key";
  // -nodes leaves the key unencrypted, so neither this command nor the later signing asks for a
  // passphrase.
  auto made = test_support::run_child({"openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt",
                                       "ec_paramgen_curve:P-256", "-nodes", "-keyout", key.string(), "-out",
                                       cert.string(), "-subj", "/CN=test authority", "-days", "2"});
  if (!made || made->exit_status != 0) {
    ADD_FAILURE() << "openssl req did not make the test authority";
    return;
  }
  // The paths are set only on success, which makes an empty cert() the sign of failure.
  cert_ = cert;
  key_ = key;
}

std::optional<TlsCredential> TestAuthority::issue(const std::string& common_name) const {
  // The counter is shared by all authorities in the process, so file names and certificate serials
  // do not repeat.
  static int serial = 0;
  // "/" separates the fields of -subj.
  std::string subject = "/CN=";
  // The name user:alice/laptop becomes user:alice\/laptop and stays one field.
  for (char c : common_name) {
    if (c == '/') subject += '\\';
    subject += c;
  }
  const std::string stem = (dir_ / ("leaf-" + std::to_string(++serial))).string();
  auto request = test_support::run_child({"openssl", "req", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:P-256",
                                          "-nodes", "-keyout", stem + ".key", "-out", stem + ".csr", "-subj",
                                          subject});
  // The serial is given explicitly, so openssl needs no serial file beside the authority's
  // certificate.
  auto signed_cert = test_support::run_child({"openssl", "x509", "-req", "-in", stem + ".csr", "-CA", cert_.string(),
                                              "-CAkey", key_.string(), "-set_serial", std::to_string(serial),
                                              "-out", stem + ".pem", "-days", "2"});
  if (!request || request->exit_status != 0 || !signed_cert || signed_cert->exit_status != 0) {
    ADD_FAILURE() << "openssl could not issue a certificate for " << common_name;
    return std::nullopt;
  }
  return TlsCredential{stem + ".pem", stem + ".key"};
}

}  // namespace mux_server::testing
