// The server context of a TLS listener, its certificate files and its
// listening socket.

#include <netdb.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <thread>

#include "logging/log.h"
#include "mux-server-sessions/dispatch/reactor.h"
#include "mux-server-sessions/pki/pki.h"
#include "mux-server/app/log-targets.h"
#include "mux-server/ossl/async-ssl-stream.h"
#include "mux-server/ossl/tls-listener.h"
// Last: OpenSSL's names are calls through its lazily opened table from here.
#include "lazy-openssl/openssl-calls.h"

namespace mux_server::ossl {
namespace {

constexpr const char* kCipherList =
    "ECDHE-ECDSA-AES256-GCM-SHA384:ECDHE-RSA-AES256-GCM-SHA384:ECDHE-ECDSA-CHACHA20-POLY1305:"
    "ECDHE-RSA-CHACHA20-POLY1305:ECDHE-ECDSA-AES128-GCM-SHA256:ECDHE-RSA-AES128-GCM-SHA256:"
    "ECDHE-ECDSA-AES256-SHA384:ECDHE-RSA-AES256-SHA384:ECDHE-ECDSA-AES128-SHA256:"
    "ECDHE-RSA-AES128-SHA256";

errors::Error openssl_error(std::string_view fallback) { return errors::Error(take_openssl_errors(fallback)); }

// "\"text\"" with quotes, backslashes and control characters escaped.
std::string debug_quoted(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      out += fmt::format("\\u{{{:x}}}", static_cast<unsigned char>(c));
    } else {
      out += c;
    }
  }
  return out + "\"";
}

errors::Result<void> add_to_store(SSL_CTX* ctx, const std::filesystem::path& path) {
  auto cert = load_cert(path);
  if (!cert) return std::unexpected(std::move(cert.error()));
  if (X509_STORE_add_cert(SSL_CTX_get_cert_store(ctx), cert->get()) != 1) {
    return std::unexpected(openssl_error("X509_STORE_add_cert failed"));
  }
  return {};
}

errors::Result<void> add_root_certs(SSL_CTX* ctx, const std::filesystem::path& path) {
  std::error_code error;
  if (!std::filesystem::is_directory(path, error)) return add_to_store(ctx, path);
  std::filesystem::directory_iterator entries(path, error);
  if (error) return std::unexpected(errors::system_error(path.string(), error.value()));
  for (auto it = entries; it != std::filesystem::directory_iterator(); it.increment(error)) {
    if (error) return std::unexpected(errors::system_error(path.string(), error.value()));
    // An entry that is no certificate is skipped silently.
    if (auto cert = load_cert(it->path())) {
      (void)X509_STORE_add_cert(SSL_CTX_get_cert_store(ctx), cert->get());
    }
    ERR_clear_error();
  }
  if (error) return std::unexpected(errors::system_error(path.string(), error.value()));
  return {};
}

}  // namespace

errors::Result<std::shared_ptr<X509>> load_cert(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return std::unexpected(errors::system_error(path.string(), errno ? errno : ENOENT));
  std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  if (file.bad()) return std::unexpected(errors::system_error(path.string(), EIO));
  logging::trace(kOsslLogTarget, "loaded {}", path.string());
  std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new_mem_buf(bytes.data(), static_cast<int>(bytes.size())),
                                                &BIO_free);
  X509* cert = bio ? PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr) : nullptr;
  if (cert == nullptr) return std::unexpected(openssl_error("no PEM certificate"));
  return std::shared_ptr<X509>(cert, &X509_free);
}

errors::Result<SslContext> build_acceptor(const config::TlsDomainServer& server) {
  if (auto loaded = lazy_openssl::load_openssl(); !loaded) return std::unexpected(loaded.error());
  OPENSSL_init_ssl(0, nullptr);
  SslContext ctx(SSL_CTX_new(TLS_method()), &SSL_CTX_free);
  if (!ctx) return std::unexpected(openssl_error("SSL_CTX_new failed"));
  SSL_CTX* raw = ctx.get();
  SSL_CTX_set_options(raw, (SSL_OP_ALL & ~SSL_OP_DONT_INSERT_EMPTY_FRAGMENTS) | SSL_OP_NO_COMPRESSION |
                               SSL_OP_NO_SSLv3);
  long mode = SSL_MODE_ENABLE_PARTIAL_WRITE | SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER | SSL_MODE_AUTO_RETRY;
  if (OpenSSL_version_num() >= 0x10001080UL) mode |= SSL_MODE_RELEASE_BUFFERS;
  SSL_CTX_set_mode(raw, mode);
  SSL_CTX_set_options(raw, SSL_OP_CIPHER_SERVER_PREFERENCE | SSL_OP_NO_TLSv1 | SSL_OP_NO_TLSv1_1);
  SSL_CTX_set_options(raw, SSL_OP_NO_TLSv1_3);
  if (SSL_CTX_set_cipher_list(raw, kCipherList) != 1) {
    return std::unexpected(openssl_error("SSL_CTX_set_cipher_list failed"));
  }

  // The authority exists for every TLS listener: its ca.pem is always trusted.
  auto pki = mux_server_sessions::process_pki();
  if (!pki) return std::unexpected(std::move(pki.error()));

  const std::filesystem::path cert = server.pem_cert.value_or((*pki)->server_pem());
  if (SSL_CTX_use_certificate_file(raw, cert.c_str(), SSL_FILETYPE_PEM) != 1) {
    return std::unexpected(openssl_error("SSL_CTX_use_certificate_file failed")
                               .add_context(fmt::format("set_certificate_file to {} for TLS listener",
                                                        cert.string())));
  }
  if (server.pem_ca) {
    if (SSL_CTX_use_certificate_chain_file(raw, server.pem_ca->c_str()) != 1) {
      return std::unexpected(
          openssl_error("SSL_CTX_use_certificate_chain_file failed")
              .add_context(fmt::format("set_certificate_chain_file to {} for TLS listener",
                                       server.pem_ca->string())));
    }
  }
  const std::filesystem::path key = server.pem_private_key.value_or((*pki)->server_pem());
  if (SSL_CTX_use_PrivateKey_file(raw, key.c_str(), SSL_FILETYPE_PEM) != 1) {
    return std::unexpected(openssl_error("SSL_CTX_use_PrivateKey_file failed")
                               .add_context(fmt::format("set_private_key_file to {} for TLS listener",
                                                        key.string())));
  }
  for (const auto& root : server.pem_root_certs) {
    if (auto added = add_root_certs(raw, root); !added) return std::unexpected(std::move(added.error()));
  }
  if (auto added = add_to_store(raw, (*pki)->ca_pem()); !added) return std::unexpected(std::move(added.error()));
  SSL_CTX_set_verify(raw, SSL_VERIFY_PEER | SSL_VERIFY_FAIL_IF_NO_PEER_CERT, nullptr);
  return ctx;
}

errors::Result<pty::FileDescriptor> bind_tcp_listener(const std::string& bind_address) {
  const auto colon = bind_address.rfind(':');
  if (colon == std::string::npos) return errors::failf("invalid socket address: {}", bind_address);
  std::string host = bind_address.substr(0, colon);
  const std::string port = bind_address.substr(colon + 1);
  if (host.size() >= 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
  addrinfo hints{};
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_NUMERICSERV;
  addrinfo* found = nullptr;
  if (const int rc = ::getaddrinfo(host.c_str(), port.c_str(), &hints, &found); rc != 0) {
    return errors::fail(::gai_strerror(rc));
  }
  std::unique_ptr<addrinfo, decltype(&::freeaddrinfo)> addresses(found, &::freeaddrinfo);
  std::optional<errors::Error> last;
  for (const addrinfo* at = found; at != nullptr; at = at->ai_next) {
    const int fd = ::socket(at->ai_family, at->ai_socktype | SOCK_CLOEXEC, at->ai_protocol);
    if (fd < 0) {
      last = errors::system_error("socket", errno);
      continue;
    }
    pty::FileDescriptor socket = pty::FileDescriptor::adopt(fd);
    int on = 1;
    (void)::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    if (::bind(fd, at->ai_addr, at->ai_addrlen) != 0) {
      last = errors::Error(std::strerror(errno));
      continue;
    }
    if (::listen(fd, 128) != 0) {
      last = errors::Error(std::strerror(errno));
      continue;
    }
    return socket;
  }
  if (last) return std::unexpected(std::move(*last));
  return errors::fail("could not resolve to any addresses");
}

errors::Result<void> spawn_tls_listener(const config::TlsDomainServer& server) {
  auto acceptor = build_acceptor(server);
  if (!acceptor) return std::unexpected(std::move(acceptor.error()));
  logging::info(kOsslLogTarget, "listening with TLS on {}", debug_quoted(server.bind_address));
  auto socket = bind_tcp_listener(server.bind_address);
  if (!socket) {
    return std::unexpected(std::move(socket.error())
                               .add_context(fmt::format("error binding to mux_server_bind_address {}",
                                                        server.bind_address)));
  }
  // Made with the listener, as for the unix listener.
  mux_server_sessions::sessions_reactor();
  std::thread([listener = std::make_shared<TlsListener>(std::move(*acceptor), std::move(*socket))] {
    listener->run();
  }).detach();
  return {};
}

}  // namespace mux_server::ossl
