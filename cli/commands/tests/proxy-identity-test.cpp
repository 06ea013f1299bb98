// What the multiplexer first sees from `cli proxy`: one SetClientId with
// is_proxy true at serial 1; the proxy then takes exactly the reply and
// nothing after it.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <thread>

#include "cli/commands/proxy.h"
#include "codec/pdu/pdu.h"
#include "pty/descriptors/file-descriptor.h"
#include "test-support/eventually.h"
#include "test-support/temp-dir.h"

namespace cli {
namespace {

// The call waits for a reply, so it runs on its own thread while this thread plays the server on
// the other end of the pair.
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
  // The clone is what the decoder is given; server_end itself stays here for the two writes that
  // follow.
  auto first = codec::Pdu::decode(std::move(*copy));
  ASSERT_TRUE(first.has_value()) << first.error().to_string();
  EXPECT_EQ(first->serial, 1u);
  const auto* id = first->pdu.get_if<codec::SetClientId>();
  ASSERT_NE(id, nullptr) << first->pdu.pdu_name();
  EXPECT_TRUE(id->is_proxy);
  // The proxy is a thread of this process, so the pid it sends must be the test's own.
  EXPECT_EQ(id->client_id.pid, static_cast<std::uint32_t>(::getpid()));
  ASSERT_TRUE(codec::Pdu(codec::UnitResponse{}).encode_to(server_end.raw(), 1).has_value());
  // Sent without waiting for the proxy, so these bytes may already lie behind the reply in the
  // socket while the proxy is still reading it.
  ASSERT_EQ(::write(server_end.raw(), "after", 5), 5);
  // Only after the join may this thread read identified, which the proxy's thread writes.
  proxy.join();
  ASSERT_TRUE(identified.has_value()) << identified.error().to_string();

  // The buffer has room for more than the five bytes, so a piece of the reply left unread would
  // show up in the count or the text.
  char rest[8] = {};
  ASSERT_EQ(::read(proxy_end.raw(), rest, sizeof rest), 5) << "the proxy read past the reply";
  EXPECT_EQ(std::string(rest, 5), "after");
}

// No thread is needed here: the other end is closed before the call, so there is no reply to wait
// for.
TEST(ProxyIdentityTest, ServerGoneBeforeItsReplyIsAnError) {
  int pair[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
  auto proxy_end = pty::FileDescriptor::adopt(pair[0]);
  ::close(pair[1]);
  auto identified = identify_as_proxy(proxy_end.raw());
  EXPECT_FALSE(identified.has_value());
}

// The highest resident size so far, in KiB. The label is six characters long, and stol skips the
// blanks after it and stops at the unit: "VmHWM:  5120 kB" gives 5120. Without such a line the
// result is empty.
std::optional<long> peak_resident_kib() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with("VmHWM:")) return std::stol(line.substr(6));
  }
  return std::nullopt;
}

// A reply that declares a huge body is dropped as it arrives, not after
// making room for all of it.
TEST(ProxyIdentityTest, AHugeDeclaredReplyIsDroppedWithoutHoldingIt) {
  // Opening the file for writing is the whole probe; the stream closes again at once.
  if (!std::ofstream("/proc/self/clear_refs")) GTEST_SKIP() << "the peak resident size cannot be reset";
  int pair[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
  auto proxy_end = pty::FileDescriptor::adopt(pair[0]);
  auto server_end = pty::FileDescriptor::adopt(pair[1]);
  // Writing 5 sets the peak back to the present resident size. It must come before the first
  // reading, or an earlier, higher peak would hide what the reply costs.
  std::ofstream("/proc/self/clear_refs") << "5";
  const auto before = peak_resident_kib();
  ASSERT_TRUE(before.has_value());

  errors::Result<void> identified;
  std::thread proxy([&] { identified = identify_as_proxy(proxy_end.raw()); });
  auto copy = server_end.try_clone();
  ASSERT_TRUE(copy.has_value());
  // The request is taken off the socket first, as a server would do before it answers.
  ASSERT_TRUE(codec::Pdu::decode(std::move(*copy)).has_value());
  // 256 MiB declared (LEB128), then only a part of it before the server goes.
  const std::uint8_t length[] = {0x80, 0x80, 0x80, 0x80, 0x01};
  // The low seven bits of the first four bytes are zero and the fifth adds 1 << 28, which is
  // 268435456 bytes.
  ASSERT_EQ(::write(server_end.raw(), length, sizeof length), 5);
  const std::string part(64 * 1024, 'x');
  ASSERT_EQ(::write(server_end.raw(), part.data(), part.size()), static_cast<ssize_t>(part.size()));
  // FIONREAD gives the bytes still unread at the proxy's end, so zero means it has taken all that
  // was sent. Starting from -1 keeps a failed call from passing for zero.
  ASSERT_TRUE(test_support::eventually([&] {
    int waiting = -1;
    return ::ioctl(proxy_end.raw(), FIONREAD, &waiting) == 0 && waiting == 0;
  })) << "the proxy did not read the reply's body";
  const auto during = peak_resident_kib();
  ::close(std::move(server_end).release());
  // The close above ends the proxy's wait for the rest of the body; without it this join would not
  // return.
  proxy.join();
  EXPECT_FALSE(identified.has_value()) << "a reply cut short is an error";
  ASSERT_TRUE(during.has_value());
  // 32 MiB is an eighth of the declared size: room for ordinary noise, but not for a filled buffer
  // of the whole body.
  EXPECT_LT(*during - *before, 32 * 1024) << "peak resident size grew by " << (*during - *before) << " KiB";
}

// A socket served by another user gets nothing written to it.
TEST(ProxyIdentityTest, SocketOfAnotherUserIsRefused) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to serve a socket as another user";
  test_support::TempDir dir;
  ::chmod(dir.path().c_str(), 0777);
  // The directory was opened to everyone because the child gives up root before it creates its
  // socket here.
  const auto path = dir.path() / "sock";
  const pid_t server = ::fork();
  ASSERT_GE(server, 0);
  if (server == 0) {
    // The group goes first: once the user is changed, the process no longer has the right to
    // change its group. Failures leave through _exit, so the child runs none of the test program's
    // cleanup.
    if (::setresgid(65534, 65534, 65534) != 0 || ::setresuid(65534, 65534, 65534) != 0) ::_exit(2);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 4) != 0) {
      ::_exit(3);
    }
    // Keeps the socket served until the parent kills the child.
    for (;;) (void)::accept(fd, nullptr, nullptr);
  }
  ASSERT_TRUE(test_support::eventually([&] { return std::filesystem::exists(path); }))
      << "the other user's server did not listen";
  config::UnixDomain domain;
  domain.socket_path = path;
  auto connected = connect_for_proxy(domain);
  ::kill(server, SIGKILL);
  ::waitpid(server, nullptr, 0);
  // Checked only once the child is killed and reaped, so a failure here leaves no process behind.
  ASSERT_FALSE(connected.has_value());
  EXPECT_EQ(connected.error().to_string(), "socket " + path.string() + " belongs to uid 65534");
}

}  // namespace
}  // namespace cli
