#pragma once

// A TLS client for the listener tests, over OpenSSL directly: connects to
// 127.0.0.1, presents a certificate (or none), sends Ping frames in one TLS
// record and reports how far it got. Also the certificates it presents:
// a test authority made with the openssl command and leaves it signs.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace mux_server::testing {

enum class TlsOutcome {
  HandshakeFailed,
  // The handshake passed, then the server closed without a reply.
  Refused,
  // Every Ping got its Pong.
  Answered,
};

struct TlsCredential {
  // PEM files; the same file may hold both.
  std::filesystem::path cert;
  std::filesystem::path key;
};

// Sends `pings` Ping frames (serials 1 to pings) in one write and waits for
// their Pongs.
TlsOutcome tls_ping(std::uint16_t port, const std::optional<TlsCredential>& credential, int pings = 1);

// A port on 127.0.0.1 that was free a moment ago.
std::uint16_t free_tcp_port();

// A P-256 authority in `dir` (ca.pem, ca.key) made with the openssl command.
class TestAuthority {
 public:
  // Fails the test (and leaves cert() empty) when openssl fails.
  explicit TestAuthority(std::filesystem::path dir);
  const std::filesystem::path& cert() const { return cert_; }
  // A client credential with `common_name`, signed by this authority.
  std::optional<TlsCredential> issue(const std::string& common_name) const;

 private:
  std::filesystem::path dir_;
  std::filesystem::path cert_;
  std::filesystem::path key_;
};

}  // namespace mux_server::testing
