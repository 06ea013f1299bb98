// The record behind `tondrel-tty-gui ssh`.

#include <gtest/gtest.h>

#include "gui/app/ssh-start.h"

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
