// Splitting ssh_config lines into keyword and arguments.

#include "ssh-config/config-line.h"

#include <gtest/gtest.h>

namespace ssh_config {
namespace {

struct LineCase {
  std::string_view line;
  std::optional<ConfigLine> expected;
};

TEST(ConfigLine, SplitsKeywordAndArguments) {
  const LineCase cases[] = {
      {"", std::nullopt},
      {"   \t", std::nullopt},
      {"# a comment", std::nullopt},
      {"  # indented comment", std::nullopt},
      {"Host a b", ConfigLine{"host", {"a", "b"}}},
      {"HostName=10.0.0.1", ConfigLine{"hostname", {"10.0.0.1"}}},
      {"  User = Alice  ", ConfigLine{"user", {"Alice"}}},
      {"Port\t2222\r", ConfigLine{"port", {"2222"}}},
      {"IdentityFile \"~/my keys/id\"", ConfigLine{"identityfile", {"~/my keys/id"}}},
      {"Host a #b c", ConfigLine{"host", {"a"}}},
      {"Host a#b", ConfigLine{"host", {"a#b"}}},
      {"SendEnv \"\" LANG", ConfigLine{"sendenv", {"", "LANG"}}},
      // The shell's text, whole.
      {"ProxyCommand sh -c \"nc %h %p\" # c  ", ConfigLine{"proxycommand", {"sh -c \"nc %h %p\" # c"}}},
      {"RemoteCommand=\"tmux  attach\"", ConfigLine{"remotecommand", {"tmux  attach"}}},
      {"LocalCommand echo 'a  b'", ConfigLine{"localcommand", {"echo 'a  b'"}}},
  };
  for (const LineCase& c : cases) {
    auto parsed = parse_config_line(c.line);
    ASSERT_TRUE(parsed.has_value()) << c.line << ": " << parsed.error();
    EXPECT_EQ(*parsed, c.expected) << c.line;
  }
}

TEST(ConfigLine, RejectsUnreadableLines) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"User \"alice", "unterminated quoted argument"},
      {"User \"alice\"bob", "text directly after a quoted argument"},
      {"User al\"ice", "quote inside an argument"},
      {"User", "missing argument to user"},
      {"Port = ", "missing argument to port"},
      {"= value", "missing keyword before \"=\""},
  };
  for (const auto& [line, message] : cases) {
    auto parsed = parse_config_line(line);
    ASSERT_FALSE(parsed.has_value()) << line;
    EXPECT_EQ(parsed.error(), message) << line;
  }
}

}  // namespace
}  // namespace ssh_config
