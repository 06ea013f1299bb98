// The real program's TLS listener: who is admitted (a certificate naming the
// account the server runs as), who is refused, what fails the handshake,
// and that neither a refused nor a silent client stops the listener.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>

#include "mux-server-sessions/pki/pki.h"
#include "mux-server/ossl/tls-listener.h"
#include "mux-server/tests/server-run.h"
#include "mux-server/tests/tls-client.h"
#include "test-support/eventually.h"

namespace mux_server::testing {
namespace {

using ::testing::HasSubstr;

TEST(TlsPeerCheck, TheCommonNameMustNameTheUserExactly) {
  struct Case {
    std::string common_name;
    bool admitted;
  };
  const Case cases[] = {
      {"alice", true},
      {"user:alice/laptop", true},
      {"user:alice/", true},
      {"user:alice", false},
      {"Alice", false},
      {"alice ", false},
      {"user:alicex/laptop", false},
      {"mallory", false},
  };
  for (const Case& c : cases) {
    auto checked = ossl::check_common_name(c.common_name, "alice");
    EXPECT_EQ(checked.has_value(), c.admitted) << c.common_name;
    if (!checked) {
      EXPECT_EQ(checked.error().to_string(), "CN `" + c.common_name + "` did not match $USER `alice`");
    }
  }
}

class TlsServer : public ::testing::Test {
 protected:
  // Starts the daemon with one TLS server trusting the test authority too,
  // under `user` as USER, and fetches the credential the server mints.
  void start(const std::string& user) {
    authority_ = std::make_unique<TestAuthority>(run_.root() / "authority");
    ASSERT_FALSE(authority_->cert().empty());
    port_ = free_tcp_port();
    const auto config = run_.root() / "tls.lua";
    std::ofstream(config) << "return { tls_servers = { { bind_address = '127.0.0.1:" << port_
                          << "', pem_root_certs = { '" << authority_->cert().string() << "' } } } }\n";
    auto started = run_.daemonize({"--config-file", config.string()}, {{"USER", user}});
    ASSERT_EQ(started.exit_status, 0) << started.err;
    client_ = run_.connect_when_ready();
    ASSERT_NE(client_, nullptr) << run_.log();
    auto creds = ServerRun::request(*client_, codec::GetTlsCreds{});
    const auto* pems = as<codec::GetTlsCredsResponse>(creds);
    ASSERT_NE(pems, nullptr);
    const auto minted = run_.root() / "minted.pem";
    std::ofstream(minted) << pems->client_cert_pem;
    minted_ = TlsCredential{minted, minted};
  }

  // openssl s_client's exit status for one connection; stdin is /dev/null,
  // so after a handshake it closes at once.
  int s_client(const std::vector<std::string>& options) {
    std::vector<std::string> argv{"openssl", "s_client", "-connect", "127.0.0.1:" + std::to_string(port_)};
    argv.insert(argv.end(), options.begin(), options.end());
    auto output = test_support::run_child(argv);
    return output ? output->exit_status : -1;
  }

  ServerRun run_;
  std::unique_ptr<TestAuthority> authority_;
  std::uint16_t port_ = 0;
  std::unique_ptr<test_support::ProtocolClient> client_;
  TlsCredential minted_;
};

TEST_F(TlsServer, TheAccountsCredentialIsServedAndOtherNamesAreRefusedWithoutStoppingTheListener) {
  ASSERT_NO_FATAL_FAILURE(start("root"));
  auto account = mux_server_sessions::account_user_name();
  ASSERT_TRUE(account.has_value());

  // Two frames in one record: the second is held inside the TLS layer.
  EXPECT_EQ(tls_ping(port_, minted_, 2), TlsOutcome::Answered) << run_.log();
  EXPECT_EQ(s_client({"-tls1_2", "-cert", minted_.cert.string(), "-key", minted_.key.string()}), 0);

  struct Case {
    std::string common_name;
    TlsOutcome outcome;
  };
  const Case cases[] = {
      {"someone-else", TlsOutcome::Refused},
      {"user:" + *account + "/laptop", TlsOutcome::Answered},
      {"user:" + *account, TlsOutcome::Refused},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.common_name);
    auto credential = authority_->issue(c.common_name);
    ASSERT_TRUE(credential.has_value());
    EXPECT_EQ(tls_ping(port_, credential), c.outcome) << run_.log();
    // The next valid client is still served.
    EXPECT_EQ(tls_ping(port_, minted_), TlsOutcome::Answered) << run_.log();
  }
  EXPECT_THAT(run_.log(), HasSubstr("problem with peer cert: CN `someone-else` did not match $USER `" + *account + "`"));

  // TLS 1.3 only, and no certificate at all, never complete a handshake.
  EXPECT_NE(s_client({"-tls1_3", "-cert", minted_.cert.string(), "-key", minted_.key.string()}), 0);
  EXPECT_EQ(tls_ping(port_, std::nullopt), TlsOutcome::HandshakeFailed);
  EXPECT_THAT(run_.log(), HasSubstr("failed TlsAcceptor: "));
  EXPECT_EQ(tls_ping(port_, minted_), TlsOutcome::Answered) << run_.log();
}

// $USER is the parent's to set; the account of the effective uid decides.
TEST_F(TlsServer, UnderAForeignUserVariableTheAccountStillDecides) {
  ASSERT_NO_FATAL_FAILURE(start("mallory"));
  auto mallory = authority_->issue("mallory");
  ASSERT_TRUE(mallory.has_value());
  EXPECT_EQ(tls_ping(port_, mallory), TlsOutcome::Refused) << run_.log();
  EXPECT_EQ(tls_ping(port_, minted_), TlsOutcome::Answered) << run_.log();
}

// Takes the handshake time-out, 10 s: the only way to show that a silent
// client holds the listener up no longer.
TEST_F(TlsServer, ASilentClientHoldsTheListenerUpOnlyUntilItsHandshakeTimesOut) {
  ASSERT_NO_FATAL_FAILURE(start("root"));
  const int silent = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port_);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::connect(silent, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  EXPECT_EQ(tls_ping(port_, minted_), TlsOutcome::Answered) << run_.log();
  EXPECT_THAT(run_.log(), HasSubstr("failed TlsAcceptor: "));
  ::close(silent);
}

}  // namespace
}  // namespace mux_server::testing
