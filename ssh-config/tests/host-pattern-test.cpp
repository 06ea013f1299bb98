// Host patterns: wildcards, negation and literal host names.

#include "ssh-config/host-pattern.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ssh_config {
namespace {

TEST(HostPattern, MatchesWildcards) {
  struct Case {
    std::string_view text, pattern;
    bool matches;
  };
  const Case cases[] = {
      {"a", "a", true},
      {"a", "A", false},
      {"ab", "a", false},
      {"", "*", true},
      {"", "?", false},
      {"abc", "a?c", true},
      {"abc", "*c", true},
      {"abc", "a*", true},
      {"abc", "*b*", true},
      {"abc", "*d*", false},
      {"a.b.example", "*.example", true},
      {"example", "*.example", false},
      {"aXbXc", "a*b*c", true},
      {"aXbXd", "a*b*c", false},
      {"mississippi", "*sip*", true},
      {"abcabd", "*abd", true},
      {"a", "**", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(match_wildcard(c.text, c.pattern), c.matches) << c.text << " ~ " << c.pattern;
  }
}

TEST(HostPattern, LiteralHosts) {
  EXPECT_TRUE(is_literal_host("build-1.example"));
  EXPECT_FALSE(is_literal_host("*.example"));
  EXPECT_FALSE(is_literal_host("web?"));
  EXPECT_FALSE(is_literal_host("!c"));
  EXPECT_FALSE(is_literal_host(""));
}

TEST(HostPattern, NegationWinsOverAnyMatch) {
  const std::vector<std::string> patterns = {"*.example", "!secret.example", "other"};
  EXPECT_TRUE(host_matches("web.example", patterns));
  EXPECT_TRUE(host_matches("other", patterns));
  EXPECT_FALSE(host_matches("secret.example", patterns));
  EXPECT_FALSE(host_matches("elsewhere", patterns));
  // A negated pattern alone selects nothing.
  const std::vector<std::string> only_negated = {"!a"};
  EXPECT_FALSE(host_matches("b", only_negated));
}

}  // namespace
}  // namespace ssh_config
