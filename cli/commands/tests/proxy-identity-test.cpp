// What the multiplexer first sees from `cli proxy`: one SetClientId with
// is_proxy true at serial 1; the proxy then takes exactly the reply and
// nothing after it.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>

#include "cli/commands/proxy.h"
#include "codec/pdu/pdu.h"
#include "pty/descriptors/file-descriptor.h"
#include "test-support/eventually.h"
#include "test-support/temp-dir.h"

namespace cli {
namespace {

TEST(ProxyIdentityTest, SetClientIdAtSerialOneThenOneReplyDropped) {
  int pair[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
  auto proxy_end = pty::FileDescriptor::adopt(pair[0]);
  auto server_end = pty::FileDescriptor::adopt(pair[1]);

  errors::Result<void> identified;
  std::thread proxy([&] { identified = identify_as_proxy(proxy_end.raw()); });

  // The server side: read the first frame, answer, then send bytes that
  // belong to the proxied stream.
  auto copy = server_end.try_clone();
  ASSERT_TRUE(copy.has_value());
  auto first = codec::Pdu::decode(std::move(*copy));
  ASSERT_TRUE(first.has_value()) << first.error().to_string();
  EXPECT_EQ(first->serial, 1u);
  const auto* id = first->pdu.get_if<codec::SetClientId>();
  ASSERT_NE(id, nullptr) << first->pdu.pdu_name();
  EXPECT_TRUE(id->is_proxy);
  EXPECT_EQ(id->client_id.pid, static_cast<std::uint32_t>(::getpid()));
  ASSERT_TRUE(codec::Pdu(codec::UnitResponse{}).encode_to(server_end.raw(), 1).has_value());
  ASSERT_EQ(::write(server_end.raw(), "after", 5), 5);
  proxy.join();
  ASSERT_TRUE(identified.has_value()) << identified.error().to_string();

  char rest[8] = {};
  ASSERT_EQ(::read(proxy_end.raw(), rest, sizeof rest), 5) << "the proxy read past the reply";
  EXPECT_EQ(std::string(rest, 5), "after");
}

TEST(ProxyIdentityTest, ServerGoneBeforeItsReplyIsAnError) {
  int pair[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
  auto proxy_end = pty::FileDescriptor::adopt(pair[0]);
  ::close(pair[1]);
  auto identified = identify_as_proxy(proxy_end.raw());
  EXPECT_FALSE(identified.has_value());
}

// A socket served by another user gets nothing written to it.
TEST(ProxyIdentityTest, SocketOfAnotherUserIsRefused) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to serve a socket as another user";
  test_support::TempDir dir;
  ::chmod(dir.path().c_str(), 0777);
  const auto path = dir.path() / "sock";
  const pid_t server = ::fork();
  ASSERT_GE(server, 0);
  if (server == 0) {
    if (::setresgid(65534, 65534, 65534) != 0 || ::setresuid(65534, 65534, 65534) != 0) ::_exit(2);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 4) != 0) {
      ::_exit(3);
    }
    for (;;) (void)::accept(fd, nullptr, nullptr);
  }
  ASSERT_TRUE(test_support::eventually([&] { return std::filesystem::exists(path); }))
      << "the other user's server did not listen";
  config::UnixDomain domain;
  domain.socket_path = path;
  auto connected = connect_for_proxy(domain);
  ::kill(server, SIGKILL);
  ::waitpid(server, nullptr, 0);
  ASSERT_FALSE(connected.has_value());
  EXPECT_EQ(connected.error().to_string(), "socket " + path.string() + " belongs to uid 65534");
}

}  // namespace
}  // namespace cli
