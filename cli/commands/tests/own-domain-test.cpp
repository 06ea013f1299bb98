// spawn --domain-name naming the unix domain the server itself serves,
// against the real server: the server spawns the program itself. It once
// attached to its own socket as a client, listed a copy of every pane
// (some without a working directory), itself among its clients, and lost
// the copies' connection on the first text sent to one.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/commands/tests/cli-server.h"
#include "test-support/eventually.h"

namespace cli::testing {
namespace {

class OwnDomainTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(server_.start()) << server_.log(); }

  // Window, tab and pane of every pane.
  std::string panes() const {
    return server_.jq({"list", "--format", "json"},
                      ".[] | \"\\(.window_id) \\(.tab_id) \\(.pane_id)\"");
  }

  CliServer server_;
};

TEST_F(OwnDomainTest, SpawningInTheServersOwnDomainSpawnsInTheServer) {
  auto tab = server_.cli({"spawn", "--pane-id", "0", "--domain-name", "unix", "--", "sh"});
  ASSERT_EQ(tab.exit_status, 0) << tab.err;
  EXPECT_EQ(tab.out, "1\n");
  auto window = server_.cli({"spawn", "--new-window", "--domain-name", "unix", "--", "sh"});
  ASSERT_EQ(window.exit_status, 0) << window.err;
  EXPECT_EQ(window.out, "2\n");
  EXPECT_EQ(panes(), "0 0 0\n0 1 1\n1 2 2\n");
  EXPECT_EQ(server_.children().size(), 3u) << "the shells are not the server's own";

  // Nothing connected to the server on its behalf.
  const auto pid = server_.daemon_pid();
  ASSERT_TRUE(pid.has_value());
  EXPECT_EQ(server_.jq({"list-clients", "--format", "json"}, ".[] | .pid"), "")
      << server_.cli({"list-clients"}).out;

  auto sent = server_.cli({"send-text", "--pane-id", "1", "--no-paste", "echo in-the-server\r"});
  ASSERT_EQ(sent.exit_status, 0) << sent.err;
  std::string text;
  EXPECT_TRUE(test_support::eventually(
      [&] {
        text = server_.cli({"get-text", "--pane-id", "1"}).out;
        return text.find("\nin-the-server\n") != std::string::npos;
      },
      kDeadline))
      << text;
  EXPECT_EQ(panes(), "0 0 0\n0 1 1\n1 2 2\n");
}

// A name that is no domain is refused, and the names offered are the ones
// a spawn can use.
TEST_F(OwnDomainTest, AnUnknownDomainNameListsTheNamesThatWork) {
  auto spawned = server_.cli({"spawn", "--pane-id", "0", "--domain-name", "nope", "--", "sh"});
  EXPECT_EQ(spawned.exit_status, 1);
  EXPECT_NE(spawned.err.find("domain name \"nope\" is invalid."), std::string::npos) << spawned.err;
  EXPECT_NE(spawned.err.find(" local, "), std::string::npos) << spawned.err;
  EXPECT_NE(spawned.err.find(" unix."), std::string::npos) << spawned.err;
  EXPECT_EQ(panes(), "0 0 0\n");
}

}  // namespace
}  // namespace cli::testing
