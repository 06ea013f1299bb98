// Keyboard-interactive authentication against an asyncssh server (sshd
// offers it only through PAM): the server's prompts, echo flags and
// instructions reach the user, the answers go back, and a cancel ends it.

#include <gtest/gtest.h>

#include "ssh/tests/session-driver.h"
#include "test-support/background-process.h"
#include "test-support/command-output.h"
#include "test-support/temp-dir.h"

namespace ssh::testing {
namespace {

class KeyboardInteractive : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    if (!test_support::command_output("/usr/bin/python3 -c 'import asyncssh' 2>/dev/null")) {
      GTEST_SKIP() << "python3-asyncssh is not installed";
    }
    auto started = test_support::BackgroundProcess::start(
        {"/usr/bin/python3", "-W", "ignore", TONDREL_KBDINT_SERVER});
    ASSERT_TRUE(started) << "the asyncssh server did not start";
    server_.emplace(std::move(*started));
  }

  std::map<std::string, std::string> options() const {
    return {{"hostname", "127.0.0.1"},
            {"port", server_->first_line()},
            {"user", "me"},
            {"userknownhostsfile", (home_.path() / "known_hosts").string()},
            {"corvane_ssh_backend", GetParam()}};
  }

  test_support::TempDir home_;
  std::optional<test_support::BackgroundProcess> server_;
};

TEST_P(KeyboardInteractive, PromptsGoToTheUserAndAnswersBack) {
  Connection result = connect_session(options(), Answers{true, {"1234", "me"}});
  ASSERT_TRUE(result.authenticated) << result.error.value_or("");
  EXPECT_EQ(result.prompts, (std::vector<std::string>{"Code: ", "Name: "}));
  EXPECT_EQ(result.echoes, (std::vector<bool>{false, true}));
  // Shown as the server sent it; the side that displays it takes the
  // controls out.
  EXPECT_EQ(result.instructions, (std::vector<std::string>{"Enter \x1b]52;c;ZXZpbA==\x07 the code"}));
  auto run = result.session->exec("anything");
  ASSERT_TRUE(run) << run.error().to_string();
  EXPECT_EQ(read_all(run->stdout_fd.raw()), "hello\n");
}

// A refused exchange is asked again, saying so before the server's words,
// up to the number of password prompts.
TEST_P(KeyboardInteractive, ARefusedExchangeIsAskedAgain) {
  Connection result = connect_session(options(), Answers{true, {"0000", "me", "1234", "me"}});
  ASSERT_TRUE(result.authenticated) << result.error.value_or("");
  EXPECT_EQ(result.prompts, (std::vector<std::string>{"Code: ", "Name: ", "Code: ", "Name: "}));
  ASSERT_EQ(result.instructions.size(), 2u);
  EXPECT_EQ(result.instructions[1].find("Permission denied, please try again."), 0u) << result.instructions[1];

  auto once = options();
  once["numberofpasswordprompts"] = "1";
  Connection refused = connect_session(once, Answers{true, {"0000", "me", "1234", "me"}});
  EXPECT_FALSE(refused.authenticated);
  EXPECT_EQ(refused.prompts.size(), 2u);
  EXPECT_EQ(refused.error, "Permission denied (keyboard-interactive).");
}

TEST_P(KeyboardInteractive, CancelEndsAuthentication) {
  Connection result = connect_session(options(), Answers{});
  EXPECT_FALSE(result.authenticated);
  EXPECT_EQ(result.prompts.size(), 2u);
  ASSERT_TRUE(result.error) << "the connection did not fail";
  // Rather than asking again.
  EXPECT_NE(result.error->find("user cancelled authentication"), std::string::npos) << *result.error;
}

INSTANTIATE_TEST_SUITE_P(Backends, KeyboardInteractive, ::testing::ValuesIn(kBackends), backend_name);

}  // namespace
}  // namespace ssh::testing
