// Setting up the unix listener: the directory chain and its checks, what
// is at the socket path, and who may connect.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

#include <fstream>
#include <future>

#include "mux-server-sessions/local/local-listener.h"
#include "mux-server-sessions/tests/server-fixture.h"
#include "test-support/capture-logger.h"
#include "test-support/child-process.h"
#include "test-support/temp-dir.h"

namespace mux_server_sessions::testing {
namespace {

using ::testing::HasSubstr;

mode_t mode_of(const std::filesystem::path& path) {
  struct stat status {};
  return ::lstat(path.c_str(), &status) == 0 ? status.st_mode : 0;
}

errors::Result<std::unique_ptr<LocalListener>> listen(const std::filesystem::path& socket,
                                                      bool skip_check = false) {
  config::UnixDomain domain;
  domain.socket_path = socket;
  domain.skip_permissions_check = skip_check;
  return LocalListener::with_domain(domain);
}

TEST(LocalListenerSetUp, TheSocketDirectoryMustBeWritableByItsOwnerAlone) {
  struct Case {
    const char* name;
    mode_t mode;
    bool skip_check;
    const char* error;  // empty: set up
  };
  const Case cases[] = {
      {"0755", 0755, false, ""},
      {"0700", 0700, false, ""},
      {"0775", 0775, false, "are insecure and currently allow other users to write to it "
                            "(permissions=0o040775 (drwxrwxr-x))"},
      {"0757", 0757, false, "(permissions=0o040757 (drwxr-xrwx))"},
      {"0775 with the check skipped", 0775, true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test_support::TempDir dir;
    const auto parent = dir.path() / "run";
    ASSERT_EQ(::mkdir(parent.c_str(), 0700), 0);
    ASSERT_EQ(::chmod(parent.c_str(), c.mode), 0);
    auto listener = listen(parent / "sock", c.skip_check);
    if (std::string(c.error).empty()) {
      ASSERT_TRUE(listener.has_value()) << listener.error().to_string();
      EXPECT_TRUE(S_ISSOCK(mode_of(parent / "sock")));
      EXPECT_TRUE(mode_of(parent / "sock") & S_ISVTX) << "no sticky bit on the socket";
    } else {
      ASSERT_FALSE(listener.has_value());
      EXPECT_THAT(listener.error().to_string(),
                  HasSubstr(fmt::format("The permissions for {} ", parent.string())));
      EXPECT_THAT(listener.error().to_string(), HasSubstr(c.error));
    }
  }
}

TEST(LocalListenerSetUp, AMissingDirectoryChainIsMadePrivate) {
  test_support::TempDir dir;
  const auto parent = dir.path() / "a" / "b";
  auto listener = listen(parent / "sock");
  ASSERT_TRUE(listener.has_value()) << listener.error().to_string();
  EXPECT_EQ(mode_of(dir.path() / "a") & 07777, 0700u);
  EXPECT_EQ(mode_of(parent) & 07777, 0700u);
}

TEST(LocalListenerSetUp, ADirectoryOfAnotherUserIsRefused) {
  test_support::TempDir dir;
  const auto parent = dir.path() / "theirs";
  ASSERT_EQ(::mkdir(parent.c_str(), 0700), 0);
  ASSERT_EQ(::chown(parent.c_str(), 65534, 65534), 0) << "the test runs as root";
  auto listener = listen(parent / "sock");
  ASSERT_FALSE(listener.has_value());
  EXPECT_EQ(listener.error().to_string(),
            fmt::format("The directory {} is not owned by the current user", parent.string()));
}

TEST(LocalListenerSetUp, OnlyAStaleSocketIsRemovedFromTheSocketPath) {
  test_support::TempDir dir;
  const auto path = dir.path() / "sock";
  {
    auto first = listen(path);
    ASSERT_TRUE(first.has_value()) << first.error().to_string();
  }
  // The first listener is gone and left its socket file behind.
  ASSERT_TRUE(S_ISSOCK(mode_of(path)));
  auto second = listen(path);
  ASSERT_TRUE(second.has_value()) << second.error().to_string();
  second->reset();

  std::filesystem::remove(path);
  std::ofstream(path) << "notes";
  auto refused = listen(path);
  ASSERT_FALSE(refused.has_value());
  EXPECT_EQ(refused.error().to_string(),
            fmt::format("Unable to remove {}: not a socket", path.string()));
  std::ifstream kept(path);
  std::string text;
  kept >> text;
  EXPECT_EQ(text, "notes");

  const auto directory = dir.path() / "dir";
  std::filesystem::create_directory(directory);
  auto on_directory = listen(directory);
  ASSERT_FALSE(on_directory.has_value());
  EXPECT_THAT(on_directory.error().to_string(),
              HasSubstr(fmt::format("Unable to remove {}", directory.string())));
}

class PeerCheckTest : public ServerFixture {};

TEST_F(PeerCheckTest, AConnectionFromAnotherUserIsClosedUnanswered) {
  if (::geteuid() != 0 || !test_support::program_available("setpriv") ||
      !test_support::program_available("socat")) {
    GTEST_SKIP() << "needs root, setpriv and socat";
  }
  test_support::CaptureLogger::instance().clear();
  // The way to the socket is open to others for this test; the check under
  // test is the listener's own.
  ::chmod(runtime_.path().c_str(), 0711);
  const auto socket = start_listener();
  ::chmod(socket.c_str(), 0777);

  // A Ping with serial 1; an answer would be printed in hexadecimal.
  const std::string script = fmt::format(
      "printf '\\002\\001\\001' | socat -t 5 - UNIX-CONNECT:{} | od -An -tx1", socket.string());
  auto run = std::async(std::launch::async, [&] {
    return test_support::run_child({"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups",
                                    "sh", "-c", script});
  });
  ASSERT_TRUE(wait_until([&] {
    return run.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
  })) << "the peer as uid 65534 did not finish";
  auto output = run.get();
  ASSERT_TRUE(output.has_value());
  EXPECT_EQ(output->out, "") << "the server answered a peer of another uid";
  bool refused = false;
  for (const auto& record : test_support::CaptureLogger::instance().records()) {
    refused = refused || record.message == "refusing connection from uid 65534";
  }
  EXPECT_TRUE(refused) << "no \"refusing connection from uid 65534\" record";

  // The user's own client is still served.
  auto client = connect();
  EXPECT_NE(request(*client, codec::Ping{}), nullptr);
}

class AcceptRetryTest : public ServerFixture {};

// Out of descriptors, accept fails with EMFILE; once descriptors are free
// again the waiting client is served, so a full table never leaves the
// socket unreachable.
TEST_F(AcceptRetryTest, AClientQueuedWhileDescriptorsRanOutIsServedOnceTheyAreFree) {
  test_support::CaptureLogger::instance().clear();
  const auto socket = start_listener();
  // One client served first, and kept until the end: the undefined-behaviour
  // sanitizer opens a pipe to check the type of an object it meets for the
  // first time, which it cannot do once descriptors run out. After this the
  // server's threads meet no new type while the limit is down (a session
  // that ended then would: its teardown is the first of its kind).
  auto warm = connect();
  ASSERT_NE(warm, nullptr);
  ASSERT_NE(request(*warm, codec::Ping{}), nullptr);
  // Made before the limit drops: connecting takes no new descriptor.
  const int client = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  ASSERT_GE(client, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, socket.c_str(), sizeof address.sun_path - 1);

  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
  const int lowest_free = ::dup(0);
  ASSERT_GE(lowest_free, 0);
  ::close(lowest_free);
  rlimit lowered = saved;
  lowered.rlim_cur = static_cast<rlim_t>(lowest_free);
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &lowered), 0);
  const int connected = ::connect(client, reinterpret_cast<sockaddr*>(&address), sizeof address);
  const bool retried = wait_until([] {
    for (const auto& record : test_support::CaptureLogger::instance().records()) {
      if (record.message.starts_with("accept failed: Too many open files; trying again")) return true;
    }
    return false;
  });
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &saved), 0);
  ASSERT_EQ(connected, 0) << std::strerror(errno);
  EXPECT_TRUE(retried) << "accept never failed with EMFILE";

  // A Ping with serial 1.
  const std::uint8_t ping[] = {0x02, 0x01, 0x01};
  ASSERT_EQ(::write(client, ping, sizeof ping), static_cast<ssize_t>(sizeof ping));
  auto reply = std::async(std::launch::async,
                          [client] { return codec::Pdu::decode(pty::FileDescriptor::adopt(client)); });
  ASSERT_TRUE(wait_until([&] { return reply.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }))
      << "the queued client was never served";
  auto decoded = reply.get();
  ASSERT_TRUE(decoded.has_value()) << decoded.error().to_string();
  EXPECT_NE(decoded->pdu.get_if<codec::Pong>(), nullptr);
}

}  // namespace
}  // namespace mux_server_sessions::testing
