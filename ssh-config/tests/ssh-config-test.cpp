// Reading ssh_config files: host enumeration, the options of one host, and
// the default file list.

#include "ssh-config/ssh-config.h"

#include <gtest/gtest.h>

#include <fstream>

#include "test-support/temp-dir.h"

namespace ssh_config {
namespace {

constexpr std::string_view kUserConfig = R"(# user file
User everyone-default
Host a b *.wild !c
  HostName 10.0.0.1
  Port 2200
Host d
  User dee
  Port 2201
Host a
  HostName not-used
  Compression yes
Match host x
  User never
Host e? f
  User eff
)";

TEST(SshConfig, EnumeratesLiteralHostsOnceInFirstOrder) {
  SshConfig config;
  config.add_config_text(kUserConfig, "user");
  config.add_config_text("Host b g\nHost *\n  User star\n", "system");
  EXPECT_EQ(config.enumerate_hosts(),
            (std::vector<std::string>{"a", "b", "d", "x", "f", "g"}));
  EXPECT_TRUE(config.problems().empty());
}

TEST(SshConfig, EmptyConfigHasNoHosts) {
  SshConfig config;
  EXPECT_TRUE(config.enumerate_hosts().empty());
  config.add_config_text("# nothing\n\nUser x\nHost *\n", "only-wildcards");
  EXPECT_TRUE(config.enumerate_hosts().empty());
}

// No home, no environment: only the defaults that need neither.
HostOptionSources no_option_sources() {
  HostOptionSources sources;
  sources.local_user = "me";
  return sources;
}

TEST(SshConfig, FirstObtainedValueWins) {
  const HostOptionSources sources = no_option_sources();
  SshConfig config;
  config.add_config_text(kUserConfig, "user");
  config.add_config_text("Host *\n  User star\n  Port 22\n  ForwardAgent yes\n", "system");

  using Options = std::map<std::string, std::string>;
  EXPECT_EQ(config.for_host("a", sources), (Options{{"user", "everyone-default"},
                                                    {"hostname", "10.0.0.1"},
                                                    {"port", "2200"},
                                                    {"compression", "yes"},
                                                    {"forwardagent", "yes"}}));
  EXPECT_EQ(config.for_host("x.wild", sources).at("hostname"), "10.0.0.1");
  // The negated pattern keeps c out of the first block.
  EXPECT_EQ(config.for_host("c", sources), (Options{{"user", "everyone-default"},
                                                    {"hostname", "c"},
                                                    {"port", "22"},
                                                    {"forwardagent", "yes"}}));
  EXPECT_EQ(config.for_host("e1", sources).at("user"), "everyone-default");
  // The global User comes before the Match section's.
  EXPECT_EQ(config.for_host("x", sources).at("user"), "everyone-default");
}

TEST(SshConfig, ReportsUnreadableLinesAndKeepsReading) {
  SshConfig config;
  config.add_config_text("Host a\n  User \"broken\nHost\nHost b\n", "conf");
  EXPECT_EQ(config.enumerate_hosts(), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(config.problems(), (std::vector<std::string>{"conf:2: unterminated quoted argument",
                                                         "conf:3: missing argument to host"}));
}

TEST(SshConfig, MissingFilesAreSkipped) {
  test_support::TempDir dir;
  SshConfig config;
  config.add_config_file(dir.path() / "absent");
  config.add_config_file(dir.path());  // a directory reads as nothing
  EXPECT_TRUE(config.enumerate_hosts().empty());
  EXPECT_TRUE(config.problems().empty());
}

TEST(SshConfig, DefaultFilesUserFirstThenSystem) {
  DefaultFileSources sources;
  sources.home = "/home/u";
  EXPECT_EQ(default_config_files(sources),
            (std::vector<std::filesystem::path>{"/home/u/.ssh/config", "/etc/ssh/ssh_config"}));
  sources.home.reset();
  sources.system_drive = "C:";
  EXPECT_EQ(
      default_config_files(sources),
      (std::vector<std::filesystem::path>{"/etc/ssh/ssh_config", "C:/ProgramData/ssh/ssh_config"}));
}

TEST(SshConfig, ReadsTheUsersFileFromHome) {
  test_support::TempDir home;
  std::filesystem::create_directories(home.path() / ".ssh");
  std::ofstream(home.path() / ".ssh" / "config") << "Host mine\n";
  DefaultFileSources sources;
  sources.home = home.path();
  SshConfig config;
  config.add_default_config_files(sources);
  ASSERT_FALSE(config.files().empty());
  EXPECT_EQ(config.files().front().path, home.path() / ".ssh" / "config");
  EXPECT_EQ(config.enumerate_hosts().front(), "mine");
}

}  // namespace
}  // namespace ssh_config
