// The certificate authority against the openssl command: the files it
// writes, their modes, the chain, and a TLS handshake with a minted
// client credential.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "mux-server-sessions/pki/pki.h"
#include "test-support/child-process.h"
#include "test-support/temp-dir.h"

namespace mux_server_sessions::testing {
namespace {

using ::testing::HasSubstr;

mode_t permissions(const std::filesystem::path& path) {
  struct stat status {};
  return ::lstat(path.c_str(), &status) == 0 ? (status.st_mode & 07777) : 0;
}

std::string openssl(const std::vector<std::string>& args) {
  std::vector<std::string> argv{"openssl"};
  argv.insert(argv.end(), args.begin(), args.end());
  test_support::RunOptions options;
  options.argv = argv;
  options.error = test_support::ErrorStream::Pipe;
  auto out = test_support::run_child(options);
  return out ? out->out + out->err : "(openssl did not run)";
}

TEST(AltNames, TheHostNameLocalhostAndCanonicalNamesEachOnceInByteOrder) {
  EXPECT_EQ(sorted_alt_names("Myhost", {"myhost.example.org", "Myhost"}),
            (std::vector<std::string>{"Myhost", "localhost", "myhost.example.org"}));
  EXPECT_EQ(sorted_alt_names("zeta", {}), (std::vector<std::string>{"localhost", "zeta"}));
}

TEST(AltNames, TheHostsOfListenAddressesThatAClientCanConnectTo) {
  EXPECT_EQ(listen_address_names({"127.0.0.1:8455", "[::1]:8455", "myhost.lan:1", "0.0.0.0:8455",
                                  "[::]:1", ":1"}),
            (std::vector<std::string>{"127.0.0.1", "::1", "myhost.lan"}));
}

TEST(CertificateAuthority, TheServerCertificateChainsToTheCaAndBothFilesArePrivate) {
  if (!test_support::program_available("openssl")) GTEST_SKIP() << "needs openssl";
  test_support::TempDir dir;
  const auto pki_dir = dir.path() / "pki";
  ASSERT_EQ(::mkdir(pki_dir.c_str(), 0700), 0);
  // An earlier file with a wider mode is replaced by a private one.
  std::ofstream(pki_dir / "server.pem") << "old";
  ::chmod((pki_dir / "server.pem").c_str(), 0644);

  auto pki = Pki::init(pki_dir, "tester", sorted_alt_names("myhost", {"127.0.0.1"}));
  ASSERT_TRUE(pki.has_value()) << pki.error().to_string();
  EXPECT_EQ(permissions(pki_dir), 0700u);
  EXPECT_EQ(permissions(pki->ca_pem()), 0600u);
  EXPECT_EQ(permissions(pki->server_pem()), 0600u);

  EXPECT_THAT(openssl({"verify", "-CAfile", pki->ca_pem().string(), pki->server_pem().string()}),
              HasSubstr(": OK"));
  const std::string server = openssl({"x509", "-in", pki->server_pem().string(), "-noout",
                                      "-subject", "-ext", "subjectAltName"});
  EXPECT_THAT(server, HasSubstr("CN = tester"));
  EXPECT_THAT(server, HasSubstr("DNS:localhost"));
  EXPECT_THAT(server, HasSubstr("DNS:myhost"));
  EXPECT_THAT(server, HasSubstr("IP Address:127.0.0.1"));
  const std::string ca = openssl({"x509", "-in", pki->ca_pem().string(), "-noout", "-serial",
                                  "-ext", "basicConstraints"});
  EXPECT_THAT(ca, HasSubstr("serial=00"));
  EXPECT_THAT(ca, HasSubstr("CA:TRUE, pathlen:1"));
  EXPECT_THAT(openssl({"pkey", "-in", pki->server_pem().string(), "-noout", "-text"}),
              HasSubstr("NIST CURVE: P-256"));

  // Two credentials: two keys, one issuer.
  auto first = pki->generate_client_cert();
  auto second = pki->generate_client_cert();
  ASSERT_TRUE(first && second);
  EXPECT_NE(*first, *second);
  EXPECT_THAT(*first, HasSubstr("-----BEGIN PRIVATE KEY-----"));
  std::ofstream(dir.path() / "client.pem") << *first;
  EXPECT_THAT(openssl({"verify", "-CAfile", pki->ca_pem().string(), (dir.path() / "client.pem").string()}),
              HasSubstr(": OK"));
}

TEST(CertificateAuthority, APkiDirectoryOthersCanReachIsRefused) {
  test_support::TempDir dir;
  const auto pki_dir = dir.path() / "pki";
  ASSERT_EQ(::mkdir(pki_dir.c_str(), 0700), 0);
  ::chmod(pki_dir.c_str(), 0750);
  auto pki = Pki::init(pki_dir, "tester", {"localhost"});
  ASSERT_FALSE(pki.has_value());
  EXPECT_EQ(pki.error().to_string(), fmt::format("pki dir {} is not private", pki_dir.string()));
  EXPECT_FALSE(std::filesystem::exists(pki_dir / "ca.pem"));
}

TEST(CertificateAuthority, AMintedCredentialCompletesAHandshakeWithTheServerCertificate) {
  if (!test_support::program_available("openssl")) GTEST_SKIP() << "needs openssl";
  test_support::TempDir dir;
  const auto pki_dir = dir.path() / "pki";
  auto pki = Pki::init(pki_dir, "tester", {"localhost"});
  ASSERT_TRUE(pki.has_value()) << pki.error().to_string();
  auto credential = pki->generate_client_cert();
  ASSERT_TRUE(credential.has_value());
  const auto client_pem = dir.path() / "client.pem";
  std::ofstream(client_pem) << *credential;

  // A free port: bound, read back and released for the server to take.
  const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  socklen_t size = sizeof address;
  ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &size);
  const int port = ntohs(address.sin_port);
  ::close(probe);

  test_support::BackgroundChildOptions options;
  options.argv = {"openssl", "s_server", "-accept", std::to_string(port), "-cert",
                  pki->server_pem().string(), "-key", pki->server_pem().string(), "-CAfile",
                  pki->ca_pem().string(), "-Verify", "1", "-verify_return_error", "-naccept", "1"};
  auto server = test_support::BackgroundChild::start(options);
  ASSERT_TRUE(server.has_value());
  std::string out;
  for (int attempt = 0; attempt < 100; ++attempt) {
    out = openssl({"s_client", "-connect", fmt::format("127.0.0.1:{}", port), "-cert",
                   client_pem.string(), "-key", client_pem.string(), "-CAfile",
                   pki->ca_pem().string(), "-verify_return_error", "-brief"});
    if (out.find("Connection refused") == std::string::npos &&
        out.find("connect:errno") == std::string::npos) {
      break;
    }
    ::usleep(100000);
  }
  EXPECT_THAT(out, HasSubstr("Verification: OK")) << out;
  EXPECT_THAT(out, HasSubstr("CONNECTION ESTABLISHED")) << out;
}

}  // namespace
}  // namespace mux_server_sessions::testing
