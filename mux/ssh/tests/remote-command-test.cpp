// The remote command line of an SSH pane and the options of a domain.

#include <gtest/gtest.h>

#include "mux/ssh/domain-ssh-config.h"
#include "mux/ssh/remote-command.h"

namespace mux {
namespace {

// Follows a domain's settings on their way to a connection: the command line built for the remote
// shell, the address split into host and port, and the options merged from several sources.
// Expected command lines are written out in full, because their quoting must survive the remote
// shell's parsing exactly. A port that cannot be read fails with the same error text from the
// split and from the merged options.
TEST(RemoteCommandTest, AnUnknownShellGetsTheProgramOrNothing) {
  const std::map<std::string, std::string> env = {{"NAME", "O'Brien"}};
  auto none = remote_command_line(config::Shell::Unknown, pty::CommandBuilder::new_default_prog(),
                                  std::string("/srv"), env);
  ASSERT_TRUE(none.has_value());
  // Success holding nothing means that no command is to be sent, which differs from a failure. The
  // directory and the variables are dropped as well for an unknown shell.
  EXPECT_EQ(*none, std::nullopt);
  auto program = remote_command_line(config::Shell::Unknown,
                                     pty::CommandBuilder::from_argv({"ls", "-l", "a b"}),
                                     std::string("/srv"), env);
  ASSERT_TRUE(program.has_value());
  EXPECT_EQ(*program, "ls -l 'a b'");
}

TEST(RemoteCommandTest, APosixShellChangesDirectorySetsVariablesAndStartsALoginShell) {
  const std::map<std::string, std::string> env = {{"CORVANE_REMOTE_PANE", "7"},
                                                  {"NAME", "O'Brien"}};
  auto builder = pty::CommandBuilder::new_default_prog();
  builder.cwd("/home/me");
  // One single-quoted word for "$SHELL -c". Each quote inside it is written '\'': close, an
  // escaped quote, open again. The script tries perl, then "exec -a" for zsh, bash and ksh, then a
  // plain exec; the dash put before the shell's name marks a login shell.
  const std::string quoted_probe =
      "'command -v perl > /dev/null && exec perl -e '\\''use File::Basename; $shell = "
      "basename($ENV{SHELL}); exec {$ENV{SHELL}} \"-$shell\"'\\''; case \"$SHELL\" in "
      "*/zsh|*/bash|*/ksh ) exec -a \"-$(basename $SHELL)\" $SHELL ;; esac ; exec $SHELL'";
  struct Case {
    std::optional<std::string> command_dir;
    bool with_cwd;
    std::string expected_prefix;
  };
  // The directory given with the command beats the builder's own, and with neither there is no cd
  // at all. Quotes appear only where the path needs them, here for the space.
  const std::vector<Case> cases = {
      {std::string("/srv/my app"), true, "cd '/srv/my app';"},
      {std::nullopt, true, "cd /home/me;"},
      {std::nullopt, false, ""},
  };
  for (const Case& c : cases) {
    auto line = remote_command_line(config::Shell::Posix,
                                    c.with_cwd ? builder : pty::CommandBuilder::new_default_prog(),
                                    c.command_dir, env);
    ASSERT_TRUE(line.has_value());
    // The map is ordered by key, so CORVANE_REMOTE_PANE comes before NAME whatever the order of
    // insertion.
    EXPECT_EQ(**line, c.expected_prefix +
                          "env 'CORVANE_REMOTE_PANE=7' 'NAME=O'\\''Brien' $SHELL -c " +
                          quoted_probe);
  }
  auto program = remote_command_line(config::Shell::Posix,
                                     pty::CommandBuilder::from_argv({"printenv", "NAME"}),
                                     std::nullopt, {{"A", ""}});
  ASSERT_TRUE(program.has_value());
  // A given program replaces the login-shell script, and a variable with an empty value is still
  // set.
  EXPECT_EQ(**program, "env 'A=' printenv NAME");
}

TEST(RemoteCommandTest, AWorkingDirectoryThatIsNotUtf8Fails) {
  auto builder = pty::CommandBuilder::new_default_prog();
  // The byte 0xff never occurs in UTF-8, so building the line fails rather than naming a different
  // directory.
  builder.cwd("/srv/\xff");
  auto line = remote_command_line(config::Shell::Posix, builder, std::nullopt, {});
  ASSERT_FALSE(line.has_value());
  EXPECT_EQ(line.error().to_string(), "converting cwd to string");
}

TEST(RemoteAddressTest, HostAndPortAreSplitOnlyForTwoPieces) {
  struct Case {
    std::string address;
    std::string host;
    std::optional<std::uint16_t> port;
    std::string error;
  };
  // "fe80::1" has more than one colon, so it is a host without a port; brackets are needed to add
  // one. A plus sign before digits is accepted, a minus sign is not, and 70000 is beyond the
  // 16-bit limit of 65535.
  const std::vector<Case> cases = {
      {"gw1:2222", "gw1", 2222, ""},
      {"gw1", "gw1", std::nullopt, ""},
      {"gw1:+22", "gw1", 22, ""},
      {"fe80::1", "fe80::1", std::nullopt, ""},
      // An IPv6 address beside its port, as OpenSSH writes it.
      {"[::1]:22201", "::1", 22201, ""},
      {"[::1]", "::1", std::nullopt, ""},
      {"[::1]:x", "", std::nullopt, "invalid digit found in string"},
      {"gw1:x", "", std::nullopt, "invalid digit found in string"},
      {"gw1:70000", "", std::nullopt, "number too large to fit in target type"},
      {"gw1:", "", std::nullopt, "cannot parse integer from empty string"},
      {"gw1:+", "", std::nullopt, "invalid digit found in string"},
      {"gw1:-1", "", std::nullopt, "invalid digit found in string"},
  };
  for (const Case& c : cases) {
    auto split = split_remote_address(c.address);
    if (!c.error.empty()) {
      ASSERT_FALSE(split.has_value()) << c.address;
      EXPECT_EQ(split.error().to_string(), c.error) << c.address;
      continue;
    }
    ASSERT_TRUE(split.has_value()) << c.address;
    EXPECT_EQ(split->first, c.host) << c.address;
    EXPECT_EQ(split->second, c.port) << c.address;
  }
}

TEST(DomainSshConfigTest, TheDomainsSettingsOverrideItsOptionsWhichOverrideTheFiles) {
  config::SshDomain domain;
  domain.name = "gw";
  domain.remote_address = "gw1.invalid:2222";
  domain.username = "alice";
  domain.no_agent_auth = true;
  domain.ssh_backend = config::SshBackend::Ssh2;
  // Each entry contradicts a field above. The user name and the port of the address win, giving
  // alice and 2222, but the backend named here wins over the Ssh2 field.
  domain.ssh_option = {{"user", "bob"}, {"port", "1"}, {"corvane_ssh_backend", "libssh"}};
  auto options = ssh_config_for_domain(domain);
  ASSERT_TRUE(options.has_value()) << options.error().to_string();
  EXPECT_EQ(options->at("hostname"), "gw1.invalid");
  EXPECT_EQ(options->at("user"), "alice");
  EXPECT_EQ(options->at("port"), "2222");
  EXPECT_EQ(options->at("identitiesonly"), "yes");
  EXPECT_EQ(options->at("corvane_ssh_backend"), "libssh");

  // With the options cleared, no other port is given beside the unreadable one in the address.
  domain.ssh_option.clear();
  domain.remote_address = "gw1.invalid:x";
  auto bad = ssh_config_for_domain(domain);
  ASSERT_FALSE(bad.has_value());
  EXPECT_EQ(bad.error().to_string(), "invalid digit found in string");
}

}  // namespace
}  // namespace mux
