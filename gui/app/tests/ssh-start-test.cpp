// The record behind `tondrel-tty-gui ssh`.

#include <gtest/gtest.h>

#include <sstream>

#include "gui/app/ssh-start.h"
#include "test-support/command-output.h"

namespace gui::app {
namespace {

TEST(SshStart, TheDomainRecordOfTheSubcommand) {
  gui_subcommands::SshCommand command;
  command.user_at_host_and_port = *config::SshParameters::parse("alice@example.org:2222");
  command.verbose = true;
  command.config_override = {{"IdentityFile", "/k"}, {"ForwardAgent", "no"}};
  command.prog = {"top", "-d", "1"};
  const config::SshDomain record = ssh_domain_for(command);
  // The user belongs to the name as well: two users on one host are two domains.
  EXPECT_EQ(record.name, "SSH to alice@example.org:2222");
  EXPECT_EQ(record.remote_address, "example.org:2222");
  EXPECT_EQ(record.username, "alice");
  // The options named go with them, for the session to refuse those it
  // would not carry out.
  const std::map<std::string, std::string> options{{"corvane_ssh_verbose", "true"},
                                                   {"identityfile", "/k"},
                                                   {"forwardagent", "no"},
                                                   {"corvane_ssh_named_options", "identityfile forwardagent"}};
  EXPECT_EQ(record.ssh_option, options);
  // The program is the first tab's, not the domain's: a later tab runs the remote default.
  EXPECT_FALSE(record.default_prog.has_value());
  // Everything else as a configured domain has it.
  const config::SshDomain defaults;
  EXPECT_EQ(record.timeout, defaults.timeout);
  EXPECT_EQ(record.multiplexing, defaults.multiplexing);

  gui_subcommands::SshCommand plain;
  plain.user_at_host_and_port = *config::SshParameters::parse("host");
  const config::SshDomain bare = ssh_domain_for(plain);
  EXPECT_EQ(bare.name, "SSH to host");
  EXPECT_FALSE(bare.username.has_value());
  EXPECT_TRUE(bare.ssh_option.empty());
  EXPECT_FALSE(bare.default_prog.has_value());
}

TEST(SshStart, AnOptionOpenSshDoesNotKnowRefusesTheConnection) {
  gui_subcommands::SshCommand command;
  command.user_at_host_and_port = *config::SshParameters::parse("host");
  command.config_override = {{"Port", "2200"}, {"NoSuchOption", "1"}, {"Other", "2"}};
  const config::SshDomain record = ssh_domain_for(command);
  const std::map<std::string, std::string> options{
      {"port", "2200"},
      {"corvane_ssh_refused", "Bad configuration option: nosuchoption"},
      {"corvane_ssh_named_options", "port"}};
  EXPECT_EQ(record.ssh_option, options);
}

// A repeated -o as OpenSSH reads it, which `ssh -G` shows: the first value
// wins, identity files add up, and of ProxyCommand and ProxyJump the first
// given wins.
TEST(SshStart, ARepeatedOptionIsReadAsOpenSshReadsIt) {
  struct Case {
    std::vector<std::pair<std::string, std::string>> given;
    // Each keyword and what `ssh -G` prints for it, "" for nothing.
    std::map<std::string, std::string> read;
  };
  const Case cases[] = {
      {{{"Port", "22301"}, {"Port", "22399"}}, {{"port", "22301"}}},
      {{{"port", "22301"}, {"Port", "22399"}}, {{"port", "22301"}}},
      {{{"ProxyJump", "a"}, {"ProxyJump", "b"}}, {{"proxyjump", "a"}}},
      {{{"User", "alice"}, {"User", "bob"}}, {{"user", "alice"}}},
      {{{"IdentityFile", "/k1"}, {"IdentityFile", "/k2"}}, {{"identityfile", "/k1 /k2"}}},
      {{{"ProxyCommand", "nc a 1"}, {"ProxyJump", "b"}}, {{"proxycommand", "nc a 1"}, {"proxyjump", ""}}},
      {{{"ProxyJump", "b"}, {"ProxyCommand", "nc a 1"}}, {{"proxyjump", "b"}, {"proxycommand", ""}}},
  };
  const bool have_ssh = test_support::command_output("command -v ssh").has_value();
  for (const Case& c : cases) {
    std::string args;
    for (const auto& [name, value] : c.given) args += " -o " + test_support::shell_quote(name + "=" + value);
    SCOPED_TRACE(args);
    gui_subcommands::SshCommand command;
    command.user_at_host_and_port = *config::SshParameters::parse("host");
    command.config_override = c.given;
    const config::SshDomain record = ssh_domain_for(command);
    for (const auto& [keyword, value] : c.read) {
      auto found = record.ssh_option.find(keyword);
      EXPECT_EQ(found == record.ssh_option.end() ? "" : found->second, value) << keyword;
      if (!have_ssh) continue;
      // OpenSSH prints one line per value, lists one line per entry.
      auto printed = test_support::command_output("ssh -G -F /dev/null" + args + " host 2>/dev/null");
      ASSERT_TRUE(printed);
      std::string theirs;
      std::istringstream lines(*printed);
      for (std::string line; std::getline(lines, line);) {
        if (!line.starts_with(keyword + " ")) continue;
        theirs += (theirs.empty() ? "" : " ") + line.substr(keyword.size() + 1);
      }
      EXPECT_EQ(theirs, value) << "ssh -G, " << keyword;
    }
  }
}

TEST(SshStart, TheProgramRunsInTheFirstTabOnly) {
  gui_subcommands::SshCommand command;
  command.user_at_host_and_port = *config::SshParameters::parse("alice@example.org");
  command.class_name = "remote";
  command.prog = {"top", "-d", "1"};
  const SshFirstWindow first = ssh_first_window_for(command);
  ASSERT_TRUE(first.command.has_value());
  EXPECT_EQ(first.command->get_argv(), (std::vector<std::string>{"top", "-d", "1"}));
  EXPECT_EQ(first.options.prog, command.prog);
  EXPECT_EQ(first.options.class_name, "remote");
  EXPECT_TRUE(first.options.no_auto_connect);
  EXPECT_TRUE(first.options.always_new_process);

  gui_subcommands::SshCommand shell;
  shell.user_at_host_and_port = *config::SshParameters::parse("host");
  EXPECT_FALSE(ssh_first_window_for(shell).command.has_value());
}

}  // namespace
}  // namespace gui::app
