// The server's options: what parses into Opt, what fails with status 2, and
// the arguments the daemon runs itself again with.

#include <gtest/gtest.h>

#include "cmdline/help.h"
#include "mux-server/app/command-line.h"

namespace mux_server {
namespace {

TEST(ServerCommandLine, OptionsAndTheProgramAfterTheSeparator) {
  auto opt = parse_command_line({"--daemonize", "--config", "a=1", "--config", "b = 2", "--cwd", "/tmp",
                                 "--pid-file-fd", "7", "--", "bash", "-l"});
  ASSERT_TRUE(opt.has_value()) << cmdline::render(opt.error());
  Opt expected;
  expected.daemonize = true;
  expected.config_overrides = {{"a", "1"}, {"b", "2"}};
  expected.cwd = "/tmp";
  expected.pid_file_fd = 7;
  expected.prog = {"bash", "-l"};
  EXPECT_EQ(*opt, expected);
}

TEST(ServerCommandLine, ErrorsExitWithStatusTwoAndHelpWithZero) {
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string text;  // part of the rendered message
  };
  const Case cases[] = {
      {{"--help"}, 0, "--daemonize"},
      {{"--config-file", "x.lua", "-n"}, 2, "cannot be used with"},
      {{"--config", "novalue"}, 2, "Expected name=value, but got novalue"},
      {{"--config", " =v"}, 2, "Got empty name/value"},
      {{"--pid-file-fd", "seven"}, 2, "invalid digit"},
      {{"bash", "-l"}, 2, "-l"},
      {{"--bogus"}, 2, "--bogus"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.front());
    auto opt = parse_command_line(c.args);
    ASSERT_FALSE(opt.has_value());
    EXPECT_EQ(opt.error().exit_status(), c.status);
    EXPECT_NE(cmdline::render(opt.error()).find(c.text), std::string::npos) << cmdline::render(opt.error());
  }
}

TEST(ServerCommandLine, HelpHidesThePidFileDescriptor) {
  auto opt = parse_command_line({"--help"});
  ASSERT_FALSE(opt.has_value());
  EXPECT_EQ(cmdline::render(opt.error()).find("pid-file-fd"), std::string::npos);
}

TEST(ServerCommandLine, TheDaemonRunsItselfAgainWithTheOptionsInOrder) {
  Opt opt;
  opt.daemonize = true;
  opt.config_overrides = {{"a", "1"}, {"b", "2"}};
  opt.cwd = "/tmp";
  opt.prog = {"bash", "-l"};
  EXPECT_EQ(reexec_args(opt, 5), (std::vector<std::string>{"--pid-file-fd", "5", "--config", "a=1", "--config",
                                                            "b=2", "--cwd", "/tmp", "--", "bash", "-l"}));
  Opt skipping;
  skipping.skip_config = true;
  skipping.config_file = "ignored.lua";
  EXPECT_EQ(reexec_args(skipping, 3),
            (std::vector<std::string>{"--pid-file-fd", "3", "-n", "--config-file", "ignored.lua"}));
  // Without a pid file (WSL) there is no descriptor pair.
  EXPECT_EQ(reexec_args(skipping, std::nullopt),
            (std::vector<std::string>{"-n", "--config-file", "ignored.lua"}));
}

}  // namespace
}  // namespace mux_server
