// The reader against the OpenSSH client: for every host, `ssh -G` on the same
// file resolves the host name, user and port that the reader finds.

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "ssh-config/known-keywords.h"
#include "ssh-config/ssh-config.h"
#include "test-support/command-output.h"
#include "test-support/temp-dir.h"

namespace ssh_config {
namespace {

constexpr std::string_view kConfig = R"(User everyone
Host a b *.wild !c
  HostName 10.0.0.1
  Port 2200
Host d
  User dee
  Port 2201
Host a
  HostName not-used
  User late
Host e? f
  User eff
Host "quoted"
  Port = 2202
Host *
  Port 2999
)";

// The "key value" lines that `ssh -G` prints, by key.
std::map<std::string, std::string> resolved_by_ssh(const std::filesystem::path& file,
                                                   const std::string& host) {
  auto out = test_support::command_output("ssh -G -F " + test_support::shell_quote(file.string()) +
                                          " " + test_support::shell_quote(host) + " 2>/dev/null");
  std::map<std::string, std::string> fields;
  if (!out) return fields;
  std::istringstream lines(*out);
  std::string line;
  while (std::getline(lines, line)) {
    auto space = line.find(' ');
    if (space != std::string::npos)
      fields.try_emplace(line.substr(0, space), line.substr(space + 1));
  }
  return fields;
}

TEST(SshConfigPeer, AgreesWithSshOnHostNameUserAndPort) {
  ASSERT_TRUE(test_support::command_output("command -v ssh").has_value())
      << "the OpenSSH client (openssh-client) is needed";
  test_support::TempDir dir;
  std::filesystem::path file = dir.path() / "config";
  std::ofstream(file) << kConfig;

  SshConfig config;
  config.add_config_file(file);
  std::vector<std::string> hosts = config.enumerate_hosts();
  EXPECT_EQ(hosts, (std::vector<std::string>{"a", "b", "d", "f", "quoted"}));
  // Hosts the file only reaches through wildcards or excludes, too.
  for (std::string extra : {"c", "e1", "x.wild", "elsewhere"}) hosts.push_back(extra);

  for (const std::string& host : hosts) {
    std::map<std::string, std::string> ours = config.for_host(host);
    std::map<std::string, std::string> theirs = resolved_by_ssh(file, host);
    ASSERT_FALSE(theirs.empty()) << "ssh -G failed for " << host;
    EXPECT_EQ(ours.contains("hostname") ? ours["hostname"] : host, theirs["hostname"]) << host;
    EXPECT_EQ(ours["user"], theirs["user"]) << host;
    EXPECT_EQ(ours["port"], theirs["port"]) << host;
  }
}

// The tokens of a path option as ssh -G expands them; only the connection
// hash differs in kind (ours is SHA-256, 64 digits).
TEST(SshConfigPeer, AgreesWithSshOnTheTokensOfAPath) {
  ASSERT_TRUE(test_support::command_output("command -v ssh").has_value())
      << "the OpenSSH client (openssh-client) is needed";
  test_support::TempDir dir;
  std::filesystem::path file = dir.path() / "config";
  std::ofstream(file) << "Host web\n  HostName %h-gw\n  User deploy\n  Port 2200\n"
                         "  ControlPath ~/.ssh/cm-%C-%d-%i-%L-%l-%u-%h-%p-%r-%n-%%-${HOME}\n";
  SshConfig config;
  config.add_config_file(file);
  const std::string ours = config.for_host("web")["controlpath"];
  const std::string theirs = resolved_by_ssh(file, "web")["controlpath"];
  ASSERT_FALSE(theirs.empty()) << "ssh -G failed";
  auto without_hash = [](const std::string& path, std::size_t digits) {
    const auto at = path.find("cm-");
    return at == std::string::npos ? path : path.substr(0, at + 3) + path.substr(at + 3 + digits);
  };
  EXPECT_EQ(without_hash(ours, 64), without_hash(theirs, 40)) << ours << "\n" << theirs;
}

// Every option `ssh -G` prints is one the command line may name, and a
// name OpenSSH refuses is refused here too.
TEST(SshConfigPeer, KnownKeywordsCoverWhatOpenSshPrints) {
  auto out = test_support::command_output("ssh -G -F /dev/null localhost 2>/dev/null");
  if (!out) GTEST_SKIP() << "OpenSSH's ssh is not installed";
  std::istringstream lines(*out);
  std::size_t seen = 0;
  for (std::string line; std::getline(lines, line);) {
    std::string keyword = line.substr(0, line.find(' '));
    for (char& c : keyword) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // The name asked for, which is no option.
    if (keyword == "host") continue;
    EXPECT_TRUE(is_known_keyword(keyword)) << keyword;
    ++seen;
  }
  EXPECT_GT(seen, 50u);
  for (std::string_view name : {"proxyjump", "numberofpasswordprompts", "corvane_ssh_backend"}) {
    EXPECT_TRUE(is_known_keyword(name)) << name;
  }
  EXPECT_FALSE(is_known_keyword("nosuchoption"));
  EXPECT_FALSE(test_support::command_output("ssh -F /dev/null -o NoSuchOption=1 -G localhost 2>/dev/null"));
}

}  // namespace
}  // namespace ssh_config
