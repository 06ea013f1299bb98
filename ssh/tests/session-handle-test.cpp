// The handle without a server: the bounded queues, the start-up failures
// that end the thread with one error event, and requests after its end.

#include <gtest/gtest.h>

#include "ssh/session/session.h"
#include "ssh/tests/session-driver.h"
#include "test-support/command-output.h"

namespace ssh::testing {
namespace {

TEST(BoundedChannel, FullAndClosedAreTold) {
  auto [tx, rx] = bounded_channel<int>(2);
  ASSERT_TRUE(tx.try_send(1));
  ASSERT_TRUE(tx.try_send(2));
  // The refused 3 leaves nothing in the queue: it arrives below just once, from the send repeated
  // after a receive has freed a slot.
  auto third = tx.try_send(3);
  ASSERT_FALSE(third);
  EXPECT_EQ(third.error().to_string(), "channel is full");
  EXPECT_EQ(std::get<int>(rx.try_recv()), 1);
  EXPECT_TRUE(tx.try_send(3));
  EXPECT_EQ(std::get<int>(rx.try_recv()), 2);
  EXPECT_EQ(std::get<int>(rx.try_recv()), 3);
  EXPECT_TRUE(std::holds_alternative<ChannelEmpty>(rx.try_recv()));
  // The same empty queue now reads as disconnected rather than empty, because its sender is gone.
  tx.reset();
  EXPECT_TRUE(std::holds_alternative<ChannelDisconnected>(rx.try_recv()));

  auto [tx2, rx2] = bounded_channel<int>(1);
  { auto gone = std::move(rx2); }
  // The receiver died with the block above, so the send fails as closed although the queue of one
  // has room.
  EXPECT_EQ(tx2.try_send(1).error().to_string(), "channel is closed");
}

TEST(SessionStart, BadOptionsEndTheThreadWithOneError) {
  struct Case {
    std::map<std::string, std::string> options;
    std::string error;
  };
  // Each case changes one option of this valid set, so the error can be put down to that option.
  const std::map<std::string, std::string> good{{"hostname", "h"}, {"user", "u"}, {"port", "22"}};
  // Gives a copy of the valid options with one replaced, or removed when the value is nullopt.
  auto with = [&](std::string name, std::optional<std::string> value) {
    auto out = good;
    if (value) {
      out[name] = *value;
    } else {
      out.erase(name);
    }
    return out;
  };
  const Case cases[] = {
      {with("corvane_ssh_backend", "LIBSSH"),
       "invalid corvane_ssh_backend value: LIBSSH, expected either `ssh2` or `libssh`"},
      {with("hostname", std::nullopt), "hostname not present in config"},
      {with("user", std::nullopt), "username not present in config"},
      {with("port", std::nullopt), "port is always set in config loader"},
      // A port as OpenSSH refuses it.
      {with("port", "notanumber"), "Bad port 'notanumber'."},
      {with("port", "99999"), "Bad port '99999'."},
      {with("port", "0"), "Bad port '0'."},
      {with("port", "22x"), "Bad port '22x'."},
  };
  for (const Case& c : cases) {
    Connection result = connect_session(c.options, Answers{});
    EXPECT_EQ(result.error, c.error);
    // OpenSSH's ssh says the same of the same port.
    const std::string port = c.options.count("port") ? c.options.at("port") : "";
    // Only the port messages are compared with ssh, and only where it is installed.
    if (!c.error.starts_with("Bad port") || !test_support::command_output("command -v ssh")) continue;
    // -G prints the configuration without connecting, and -F /dev/null keeps the user's own out of
    // it. The order of the redirections captures standard error and drops standard output; the
    // final true gives status 0 though ssh refuses the port.
    auto openssh = test_support::command_output("ssh -G -F /dev/null -o Port=" + port +
                                                " h 2>&1 >/dev/null; true");
    EXPECT_NE(openssh.value_or("").find(c.error), std::string::npos) << openssh.value_or("");
  }
}

TEST(SessionStart, RefusedConnectionNamesTheAddress) {
  for (const std::string& backend : kBackends) {
    // Port 1 on the loopback has nobody listening.
    Connection result = connect_session(
        {{"hostname", "127.0.0.1"}, {"user", "u"}, {"port", "1"}, {"corvane_ssh_backend", backend}},
        Answers{});
    // Compares only the start, which leaves the system's wording of the refusal open.
    EXPECT_TRUE(result.error.value_or("").starts_with("Connecting to 127.0.0.1:1 (127.0.0.1:1)"))
        << backend << ": " << result.error.value_or("");
    // Stops the test before the index below would read an empty vector.
    ASSERT_FALSE(result.banners.empty());
    EXPECT_EQ(result.banners[0], "Using " + backend + " to connect to u@127.0.0.1:1");
  }
}

TEST(SessionStart, RequestsAfterTheEndFailAsDead) {
  // The missing hostname makes the thread fail by itself, after the handle was already given out;
  // that is why the session can still be used below.
  Connection result = connect_session({{"user", "u"}, {"port", "22"}}, Answers{});
  ASSERT_TRUE(result.error);
  // The thread drops its receiver once it has reported; wait for the close.
  while (result.events->recv()) {
  }
  // Asking before the event channel has closed could find the thread still ending, and the error
  // would then depend on timing.
  auto pty = result.session->request_pty("xterm", {});
  ASSERT_FALSE(pty);
  EXPECT_EQ(pty.error().to_string(), "SSH session is dead");
}

}  // namespace
}  // namespace ssh::testing
