// TLS connections: the context from configured or stored credentials, the
// TCP connection and the handshake, and the choice to bootstrap.

#include "mux-client/client/tls-connect.h"

#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <mutex>
#include <sstream>
#include <vector>

#include "config/load/pki-dir.h"
#include "logging/log.h"
#include "mux-client/client/client-connection.h"
#include "mux-client/client/tls-bootstrap.h"
#include "mux-client/client/tls-stream.h"
#include "mux-client/log-targets.h"
#include "startup-env/directories.h"
#include "startup-env/sigpipe-blocked.h"
// Last: OpenSSL's names are calls through its lazily opened table from here.
#include "lazy-openssl/openssl-calls.h"

namespace mux_client {

namespace {

// An entry with "!" removes its ciphers for good, so a later entry could not bring them back. The
// list governs TLS 1.2 and below; OpenSSL configures the TLS 1.3 suites separately.
constexpr const char* kCipherList =
    "DEFAULT:!aNULL:!eNULL:!MD5:!3DES:!DES:!RC4:!IDEA:!SEED:!aDSS:!SRP:!PSK";

// "db.example:8080" gives "db.example"; an address without a colon is returned whole.
std::string remote_host(const std::string& address) { return address.substr(0, address.find(':')); }

// Where a failed attempt failed: the network layer (with its errno) or
// anything else (credential files, the TLS library, the handshake).
struct AttemptFailure {
  // Empty when the failure was not an I/O one. `connect_tls_with_bootstrap` reads that as a reason
  // to fetch new credentials, so a new error path has to choose between setting it and leaving it
  // empty.
  std::optional<int> io_errno;
  // The server's certificate did not verify against the authorities held.
  bool verify_failed = false;
};

// `is_credentials_changed` recognises the error by this prefix, so both texts below have to begin
// with it.
constexpr std::string_view kCredentialsChanged = "The server's credentials have changed";

// What to do about credentials that verified the server once and no
// longer do: a restarted server makes a new certificate authority.
std::string credentials_changed_text(const config::TlsDomainClient& domain) {
  if (domain.bootstrap_via_ssh) {
    return fmt::format(
        "{} (a restarted server makes a new certificate authority), and the ones fetched from it "
        "no longer verify it: `tondrel-tty connect {}` fetches new ones over SSH",
        kCredentialsChanged, domain.name);
  }
  // Names the file the user has to replace, in this order: the configured CA, the first configured
  // root, then the stored "ca.pem".
  std::string files;
  if (domain.pem_ca) {
    files = domain.pem_ca->string();
  } else if (!domain.pem_root_certs.empty()) {
    files = domain.pem_root_certs.front().string();
  } else if (auto dir = tls_creds_dir(domain)) {
    files = (*dir / "ca.pem").string();
  }
  return fmt::format(
      "{} (a restarted server makes a new certificate authority), and {} no longer verifies it: "
      "take new ones on the server's machine with `tondrel-tty cli tlscreds --pem` and put them in "
      "its place; the next attempt reads them",
      kCredentialsChanged, files);
}

// Records the errno for the caller and passes the error through, so that a return statement can do
// both at once.
errors::Error io_failure(AttemptFailure* failure, errors::Error error, int errnum) {
  if (failure) failure->io_errno = errnum;
  return error;
}

struct CertDeleter {
  void operator()(X509* cert) const { X509_free(cert); }
};
using Cert = std::unique_ptr<X509, CertDeleter>;

// The certificates of a PEM file in order; `all` false stops after the first.
errors::Result<std::vector<Cert>> load_certs(const std::filesystem::path& path, bool all) {
  // Read as a whole and then parsed block by block. A file that yields no certificate at all is an
  // error, so a successful result holds at least one.
  std::ifstream in(path, std::ios::binary);
  if (!in) return errors::failf("reading {}: {}", path.string(), std::strerror(errno));
  std::stringstream text;
  text << in.rdbuf();
  logging::trace(kClientLogTarget, "loaded {}", path.string());
  const std::string pem = text.str();
  // The BIO reads straight from `pem` without copying it, so the string has to live until
  // `BIO_free`.
  BIO* bio = BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size()));
  std::vector<Cert> certs;
  // The PEM reader passes over blocks of other kinds, so a private key in the same file does no
  // harm. It returns null at the end of the text or at a block it cannot parse.
  while (X509* cert = PEM_read_bio_X509(bio, nullptr, nullptr, nullptr)) {
    certs.emplace_back(cert);
    if (!all) break;
  }
  BIO_free(bio);
  if (certs.empty()) return errors::fail(openssl_error_text(fmt::format("parsing {}", path.string())));
  // The read that found no further block leaves its complaint behind.
  ERR_clear_error();
  return certs;
}

errors::Result<Cert> load_cert(const std::filesystem::path& path) {
  auto certs = load_certs(path, false);
  if (!certs) return std::unexpected(std::move(certs.error()));
  // `front` is valid here because `load_certs` fails rather than return an empty list.
  return std::move(certs->front());
}

errors::Result<void> trust(SSL_CTX* context, const std::filesystem::path& path) {
  auto cert = load_cert(path);
  if (!cert) return std::unexpected(std::move(cert.error()));
  // The store takes a reference of its own, so `cert` may release its reference when this function
  // returns.
  if (X509_STORE_add_cert(SSL_CTX_get_cert_store(context), cert->get()) != 1) {
    return errors::fail(openssl_error_text(fmt::format("adding {} to the trust store", path.string())));
  }
  return {};
}


errors::Result<pty::FileDescriptor> connect_tcp(const std::string& address, int& last_errno) {
  // An address without a port fails before `last_errno` is written. The caller's 0 then counts as
  // an I/O failure other than a refusal, so no bootstrap follows.
  const auto colon = address.rfind(':');
  if (colon == std::string::npos) return errors::failf("no port in {}", address);
  const std::string host = address.substr(0, colon);
  const std::string port = address.substr(colon + 1);
  addrinfo hints{};
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (const int rc = ::getaddrinfo(host.c_str(), port.c_str(), &hints, &found); rc != 0) {
    // Only EAI_SYSTEM comes with an errno. The other resolver failures are reported as
    // EHOSTUNREACH, which keeps the caller from trying SSH for a name that does not resolve.
    last_errno = rc == EAI_SYSTEM ? errno : EHOSTUNREACH;
    return errors::fail(::gai_strerror(rc));
  }
  std::optional<errors::Error> last;
  // Tries the addresses in the resolver's order and keeps the first that connects. If all fail,
  // the last failure is the one reported: a refusal followed by a time-out gives ETIMEDOUT.
  for (addrinfo* ai = found; ai; ai = ai->ai_next) {
    const int fd = ::socket(ai->ai_family, ai->ai_socktype | SOCK_CLOEXEC, ai->ai_protocol);
    if (fd < 0) {
      last_errno = errno;
      last = errors::system_error("socket", errno);
      continue;
    }
    // Owned from here on, so the descriptor is closed at the end of a turn whose connect fails.
    auto socket = pty::FileDescriptor::adopt(fd);
    if (::connect(fd, ai->ai_addr, ai->ai_addrlen) == 0) {
      ::freeaddrinfo(found);
      return socket;
    }
    last_errno = errno;
    last = errors::system_error("connect", errno);
  }
  ::freeaddrinfo(found);
  if (!last) {
    last_errno = EHOSTUNREACH;
    return errors::failf("{} resolves to no address", address);
  }
  return std::unexpected(std::move(*last));
}

// Makes one attempt: builds the context, loads the credentials, connects and shakes hands. The
// credential files are read first, so a bad one ends the attempt before any network traffic.
// `failure` may be null and is filled in only for I/O failures and for a certificate that did not
// verify.
errors::Result<std::unique_ptr<TransportStream>> connect_tls(const config::TlsDomainClient& domain,
                                                             const mux::ConnectionUI& ui,
                                                             const std::string& host,
                                                             AttemptFailure* failure) {
  if (auto loaded = lazy_openssl::load_openssl(); !loaded) return std::unexpected(loaded.error());
  SSL_CTX* context = SSL_CTX_new(TLS_client_method());
  if (!context) return errors::fail(openssl_error_text("SSL_CTX_new"));
  // Frees the context on every early return, until the stream takes it over at the end.
  struct ContextGuard {
    SSL_CTX* context;
    ~ContextGuard() {
      if (context) SSL_CTX_free(context);
    }
  } guard{context};
  SSL_CTX_set_default_verify_paths(context);
  // For a client this makes the handshake itself fail when the server's certificate does not
  // verify.
  SSL_CTX_set_verify(context, SSL_VERIFY_PEER, nullptr);
  SSL_CTX_set_cipher_list(context, kCipherList);

  auto default_file = [&]() -> errors::Result<std::filesystem::path> {
    auto dir = tls_creds_dir(domain);
    // EIO marks this as an I/O failure, so no bootstrap is tried; it would need the same directory
    // to store what it fetched.
    if (!dir) return std::unexpected(io_failure(failure, std::move(dir.error()), EIO));
    return *dir / "cert.pem";
  };
  auto cert_file = domain.pem_cert ? errors::Result<std::filesystem::path>(*domain.pem_cert) : default_file();
  if (!cert_file) return std::unexpected(std::move(cert_file.error()));
  if (SSL_CTX_use_certificate_file(context, cert_file->c_str(), SSL_FILETYPE_PEM) != 1) {
    return std::unexpected(errors::Error(openssl_error_text("loading the certificate"))
                               .add_context(fmt::format("set_certificate_file to {} for TLS client",
                                                        cert_file->string())));
  }
  // The authority that signed the server's certificate: trusted, never
  // presented (as a chain it would replace the client's own certificate).
  if (domain.pem_ca) {
    // Reads every certificate in the file, so a bundle of several authorities works here. `trust`
    // takes only the first of a file.
    auto authorities = load_certs(*domain.pem_ca, true);
    if (!authorities) {
      return std::unexpected(std::move(authorities.error())
                                 .add_context(fmt::format("trusting the CA file {} for TLS client",
                                                          domain.pem_ca->string())));
    }
    for (const Cert& authority : *authorities) {
      if (X509_STORE_add_cert(SSL_CTX_get_cert_store(context), authority.get()) != 1) {
        return errors::fail(openssl_error_text(
            fmt::format("adding {} to the trust store", domain.pem_ca->string())));
      }
    }
  }
  // Falls back to the same "cert.pem" as the certificate does. The key is loaded second because
  // OpenSSL then compares it with the certificate already set and refuses one that does not belong
  // to it.
  auto key_file =
      domain.pem_private_key ? errors::Result<std::filesystem::path>(*domain.pem_private_key) : default_file();
  if (!key_file) return std::unexpected(std::move(key_file.error()));
  if (SSL_CTX_use_PrivateKey_file(context, key_file->c_str(), SSL_FILETYPE_PEM) != 1) {
    return std::unexpected(errors::Error(openssl_error_text("loading the key"))
                               .add_context(fmt::format("set_private_key_file to {} for TLS client",
                                                        key_file->string())));
  }
  for (const auto& path : domain.pem_root_certs) {
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) {
      std::filesystem::directory_iterator entries(path, ec);
      if (ec) return errors::failf("listing {}: {}", path.string(), ec.message());
      // In a directory, entries that do not load as certificates are passed over, whereas a file
      // named directly has to load or the attempt ends.
      for (const auto& entry : entries) (void)trust(context, entry.path());
      continue;
    }
    if (auto trusted = trust(context, path); !trusted) return std::unexpected(std::move(trusted.error()));
  }
  // The stored authority is added to the configured ones, not used in their place. It is optional:
  // before the first bootstrap there is no "ca.pem", and that is no error.
  if (auto dir = tls_creds_dir(domain)) {
    std::error_code ec;
    if (std::filesystem::exists(*dir / "ca.pem", ec)) {
      if (auto trusted = trust(context, *dir / "ca.pem"); !trusted) {
        return std::unexpected(std::move(trusted.error()));
      }
    }
  }

  ui.output_str(fmt::format("Connecting to {} using TLS\n", domain.remote_address));
  int tcp_errno = 0;
  auto socket = connect_tcp(domain.remote_address, tcp_errno);
  if (!socket) {
    return std::unexpected(io_failure(
        failure,
        std::move(socket.error()).add_context(fmt::format("connecting to {}", domain.remote_address)),
        tcp_errno));
  }
  // Turns off the coalescing of small writes, which would delay short request frames.
  const int one = 1;
  ::setsockopt(socket->raw(), IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  // Both limits are set before the handshake, so they bound its reads and writes as well as those
  // of the later stream.
  if (auto set = set_socket_timeout(socket->raw(), SO_SNDTIMEO, domain.write_timeout); !set) {
    return std::unexpected(io_failure(failure, std::move(set.error()), EINVAL));
  }
  if (auto set = set_socket_timeout(socket->raw(), SO_RCVTIMEO, domain.read_timeout); !set) {
    return std::unexpected(io_failure(failure, std::move(set.error()), EINVAL));
  }
  // One name serves both the server name sent in the handshake and the check of the certificate; a
  // configured `expected_cn` replaces the host in both.
  const std::string name = domain.expected_cn.value_or(host);
  SSL* ssl = SSL_new(context);
  // `SSL_set_fd` does not take ownership: `socket` still closes the descriptor and has to outlive
  // `ssl`, which is why both go into the stream together.
  SSL_set_fd(ssl, socket->raw());
  SSL_set_tlsext_host_name(ssl, name.c_str());
  // Accepting invalid host names drops only the comparison of names; the certificate chain still
  // has to verify.
  if (!domain.accept_invalid_hostnames) SSL_set1_host(ssl, name.c_str());
  int handshake;
  {
    // OpenSSL writes to the socket with plain writes, so a server that hangs up during the
    // handshake could raise SIGPIPE, which by default ends the process.
    startup_env::SigpipeBlocked no_sigpipe;
    handshake = SSL_connect(ssl);
  }
  if (handshake != 1) {
    // The error text and the verify result are both taken before `SSL_free`, as the result is kept
    // in `ssl`.
    std::string text = openssl_error_text("TLS handshake");
    const long verify = SSL_get_verify_result(ssl);
    if (verify != X509_V_OK) {
      text += fmt::format(" ({})", X509_verify_cert_error_string(verify));
      if (failure) failure->verify_failed = true;
    }
    SSL_free(ssl);
    return std::unexpected(errors::Error(text).add_context(
        fmt::format("SslConnector for {} with host name {}", domain.remote_address, host)));
  }
  ui.output_str("TLS Connected!\n");
  // The stream gets the context along with `ssl` and the socket; a guard that still held it would
  // free it a second time.
  guard.context = nullptr;
  return std::unique_ptr<TransportStream>(
      std::make_unique<TlsStream>(context, ssl, std::move(*socket)));
}

}  // namespace

errors::Result<std::filesystem::path> tls_creds_dir(const config::TlsDomainClient& domain) {
  // Asking for the directory also creates it, so a path returned here exists, though it may hold
  // no files yet.
  const auto dir = config::load::pki_dir() / domain.name;
  if (auto made = startup_env::create_user_only_dirs(dir); !made) {
    return std::unexpected(std::move(made.error()));
  }
  return dir;
}

bool is_credentials_changed(const errors::Error& error) {
  const auto contexts = error.contexts();
  // Looks at the first context alone, so the text has to be the one listed there; the same words
  // further down the list do not count.
  return !contexts.empty() && contexts.front().starts_with(kCredentialsChanged);
}

// With SSH parameters, first tries the credentials at hand, then fetches new ones if that failure
// calls for it, and connects again. Without them there is just the final attempt.
// `connection.stream` is replaced only on success.
errors::Result<void> connect_tls_with_bootstrap(ClientConnection& connection,
                                                const config::TlsDomainClient& domain,
                                                const mux::ConnectionUI& ui, bool reconnecting) {
  static std::once_flag initialised;
  std::call_once(initialised, [] { OPENSSL_init_ssl(0, nullptr); });
  const std::string host = remote_host(domain.remote_address);
  // A destination that does not parse only skips the bootstrap.
  auto parameters = domain.ssh_parameters();
  // Two checks in one: the parameters parsed without error, and the domain has some at all.
  const bool can_bootstrap = parameters && *parameters;
  if (can_bootstrap) {
    AttemptFailure failure;
    auto reused = connect_tls(domain, ui, host, &failure);
    if (reused) {
      connection.stream = std::move(*reused);
      return {};
    }
    // Only a refusal by the server's host or refused credentials call for
    // new ones; an unreachable host, a time-out or a name that does not
    // resolve would not get better.
    if (failure.io_errno && *failure.io_errno != ECONNREFUSED) {
      // On a first use "cert.pem" is missing: loading it fails without an errno, so control goes
      // on to the bootstrap. ECONNREFUSED goes on as well, while ETIMEDOUT returns here.
      return std::unexpected(std::move(reused.error()));
    }
    ui.output_str(fmt::format("Failed to reuse creds: {}\nWill retry bootstrap via SSH\n",
                              reused.error().report()));
  }
  // Credentials are fetched once per connection record. When `tls_creds` is already set, a later
  // call skips SSH and goes straight to the final attempt.
  if (can_bootstrap && !connection.tls_creds) {
    auto session = bootstrap_session(**parameters, ui);
    if (!session) return std::unexpected(std::move(session.error()));
    auto creds = fetch_tls_creds_over_ssh(domain, ui, *session);
    if (!creds) return std::unexpected(std::move(creds.error()));
    connection.tls_creds = std::move(*creds);
  }
  // The changed-credentials text is added inside the wrapped call, so that it is part of the error
  // the UI gets to report.
  auto stream = ui.run_and_log_error([&] {
    AttemptFailure failure;
    auto made = connect_tls(domain, ui, host, &failure);
    // Credentials that served this connection before.
    if (!made && reconnecting && failure.verify_failed) {
      // Added only on a reconnection whose certificate check failed: on a first connection the
      // credentials have not worked yet, so nothing shows that they changed.
      made.error().add_context(credentials_changed_text(domain));
    }
    return made;
  });
  if (!stream) return std::unexpected(std::move(stream.error()));
  connection.stream = std::move(*stream);
  return {};
}

}  // namespace mux_client
