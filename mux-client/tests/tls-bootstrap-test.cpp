// The TLS bootstrap against the real server program's TLS listener: with
// no credentials held, the client runs the real front end's tlscreds on
// the remote host over a real sshd, stores what it prints and connects; the
// stored files serve later connections, and a record bootstraps only once.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <thread>

#include "mux-client/client/client.h"
#include "mux-client/tests/client-mux-fixture.h"
#include "mux-client/tests/remote-host.h"
#include "ssh/session/session.h"
#include "test-support/capture-logger.h"
#include "test-support/command-output.h"
#include "test-support/listening-socket.h"
#include "test-support/private-runtime.h"

namespace mux_client {
namespace {

mode_t mode_of(const std::filesystem::path& path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0 ? (status.st_mode & 07777) : 0;
}

// The texts the headless UIs showed so far, joined.
std::string ui_text() {
  std::string out;
  for (const auto& record : test_support::CaptureLogger::instance().records_for("mux::connui")) {
    out += record.message + "\n";
  }
  return out;
}

std::size_t count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

class TlsBootstrapTest : public ClientMuxTest {
 protected:
  void SetUp() override {
    ClientMuxTest::SetUp();
    port_ = test_support::free_loopback_port();
    const auto config = config_dir_.path() / "tls.lua";
    std::ofstream(config) << "return { tls_servers = { { bind_address = '127.0.0.1:" << port_
                          << "' } } }\n";
    std::string failure;
    remote_ = RemoteHost::start({"--config-file", config.string()}, failure);
    ASSERT_NE(remote_, nullptr) << failure;
    ASSERT_TRUE(wait_until([&] { return test_support::loopback_port_accepts(port_); }))
        << "the TLS listener did not come up\n" << remote_->server_log();
    env_.set("HOME", remote_->local_home());
    env_.set("SSH_AUTH_SOCK", std::nullopt);
    tls_.name = "boot";
    tls_.remote_address = "localhost:" + std::to_string(port_);
    tls_.bootstrap_via_ssh = remote_->user() + "@" + remote_->ssh_address();
    creds_dir_ = runtime_.path() / "tondrel-tty" / "pki" / "boot";
  }

  void TearDown() override {
    detach_domain();
    EXPECT_TRUE(wait_until([] { return ssh::live_session_threads() == 0; }, std::chrono::seconds(60)))
        << ssh::live_session_threads() << " SSH session threads are still running";
    remote_.reset();
    shutdown_mux();
  }

  test_support::TempDir config_dir_;
  std::uint16_t port_ = 0;
  std::unique_ptr<RemoteHost> remote_;
  config::TlsDomainClient tls_;
  std::filesystem::path creds_dir_;
};

TEST_F(TlsBootstrapTest, FetchesCredentialsOnceOverSshAndReusesTheStoredFiles) {
  auto& logger = test_support::CaptureLogger::instance();
  logger.clear();
  const auto ui = mux::ConnectionUI::new_headless();
  ClientConnection connection(tls_);
  auto connected = connection.connect(true, ui, true);
  ASSERT_TRUE(connected.has_value()) << connected.error().to_string() << "\n" << ui_text()
                                     << remote_->server_log();
  EXPECT_TRUE(connection.tls_creds.has_value());
  // Headless UIs log each text they are given as the change that shows it.
  ASSERT_TRUE(wait_until([&] { return ui_text().find("TLS Connected!") != std::string::npos; }))
      << ui_text();
  const std::string shown = ui_text();
  EXPECT_NE(shown.find("Failed to reuse creds: "), std::string::npos) << shown;
  EXPECT_EQ(count(shown, "\\tRunning: tondrel-tty cli tlscreds"), 1u) << shown;

  // Both files private; the key is in the certificate file and in no log.
  EXPECT_EQ(mode_of(creds_dir_), 0700u);
  EXPECT_EQ(mode_of(creds_dir_ / "ca.pem"), 0600u);
  EXPECT_EQ(mode_of(creds_dir_ / "cert.pem"), 0600u);
  EXPECT_NE(test_support::read_file(creds_dir_ / "cert.pem").find("PRIVATE KEY"), std::string::npos);
  for (const auto& record : logger.records()) {
    EXPECT_EQ(record.message.find("PRIVATE KEY"), std::string::npos) << record.target;
  }

  auto client = Client::from_connection(std::nullopt, std::move(connection));
  auto version = run(client.get_codec_version());
  ASSERT_TRUE(version.has_value()) << version.error().to_string();
  EXPECT_EQ(version->codec_vers, codec::CODEC_VERSION);

  // A new record finds the stored files and runs nothing remotely.
  logger.clear();
  ClientConnection second(tls_);
  ASSERT_TRUE(second.connect(true, ui, true).has_value()) << ui_text();
  EXPECT_FALSE(second.tls_creds.has_value());
  EXPECT_EQ(ui_text().find("Running:"), std::string::npos) << ui_text();

  // A record that bootstrapped once does not again, even when its files
  // are refused. (The first record went to the client; the second gets
  // the mark a bootstrap leaves.)
  logger.clear();
  std::ofstream(creds_dir_ / "cert.pem", std::ios::trunc) << "not a certificate\n";
  second.tls_creds = codec::GetTlsCredsResponse{};
  auto refused = second.connect(false, ui, true);
  ASSERT_FALSE(refused.has_value());
  EXPECT_NE(refused.error().report().find("set_certificate_file to"), std::string::npos)
      << refused.error().report();
  ASSERT_TRUE(wait_until([&] { return ui_text().find("Failed: ") != std::string::npos; })) << ui_text();
  EXPECT_EQ(ui_text().find("Running:"), std::string::npos) << ui_text();
}

// The set-up a person follows without SSH: the server listens on
// 127.0.0.1, `tondrel-tty cli tlscreds --pem` on the server's host writes
// one file, and the client names it as its certificate, key and CA and
// connects to the listen address as written.
TEST_F(TlsBootstrapTest, CredentialsFromTlscredsPemConnectToTheListenAddress) {
  test_support::RunOptions tlscreds;
  tlscreds.argv = {TONDREL_TTY_PROGRAM, "-n", "cli", "--prefer-mux", "--no-auto-start", "tlscreds",
                   "--pem"};
  tlscreds.env = remote_->remote_env();
  tlscreds.error = test_support::ErrorStream::Pipe;
  auto pem = test_support::run_child(tlscreds);
  ASSERT_TRUE(pem);
  ASSERT_EQ(pem->exit_status, 0) << pem->err;
  const auto creds = config_dir_.path() / "creds.pem";
  std::ofstream(creds) << pem->out;

  config::TlsDomainClient tls;
  tls.name = "files";
  tls.remote_address = "127.0.0.1:" + std::to_string(port_);
  tls.pem_cert = creds;
  tls.pem_private_key = creds;
  tls.pem_ca = creds;
  const auto ui = mux::ConnectionUI::new_headless();
  ClientConnection connection(tls);
  auto connected = connection.connect(true, ui, true);
  ASSERT_TRUE(connected.has_value()) << connected.error().report() << "\n" << ui_text();
  auto client = Client::from_connection(std::nullopt, std::move(connection));
  auto version = run(client.get_codec_version());
  ASSERT_TRUE(version.has_value()) << version.error().to_string();
  EXPECT_EQ(version->codec_vers, codec::CODEC_VERSION);
}

TEST(TlsReuse, AnUnreachableAddressIsReturnedWithoutABootstrap) {
  test_support::TempDir runtime;
  ::chmod(runtime.path().c_str(), 0700);
  test_support::ScopedEnvironment env;
  env.set("XDG_RUNTIME_DIR", runtime.path().string());
  // Usable stored files make the attempt reach the network, which fails
  // without any server refusing it.
  const auto dir = runtime.path() / "tondrel-tty" / "pki" / "reuse";
  std::filesystem::create_directories(dir);
  const std::string d = test_support::shell_quote(dir.string());
  ASSERT_TRUE(test_support::command_output(
      "openssl req -x509 -newkey ed25519 -nodes -subj /CN=x -days 1 -keyout " + d +
      "/k.pem -out " + d + "/c.pem 2>/dev/null && cat " + d + "/c.pem " + d + "/k.pem > " + d +
      "/cert.pem"))
      << "openssl could not make a certificate";
  config::TlsDomainClient tls;
  tls.name = "reuse";
  tls.bootstrap_via_ssh = "nobody@127.0.0.1:1";
  tls.remote_address = "fe80::1:1";
  auto& logger = test_support::CaptureLogger::instance();
  logger.clear();
  ClientConnection connection(tls);
  auto connected = connection.connect(true, mux::ConnectionUI::new_headless(), true);
  ASSERT_FALSE(connected.has_value());
  EXPECT_NE(connected.error().report().find("connecting to fe80::1:1"), std::string::npos)
      << connected.error().report();
  // Given time to show anything it was going to.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(ui_text().find("Failed to reuse creds"), std::string::npos) << ui_text();
  EXPECT_EQ(ui_text().find("Running:"), std::string::npos) << ui_text();
}

}  // namespace
}  // namespace mux_client
