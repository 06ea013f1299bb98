// The built-in hyperlink rules over lines that real programs printed
// (compiler diagnostics, git log, man pages, package documentation; see
// scripts/capture-hyperlink-corpus), checked against pcre2grep running the
// same expressions on the same file, and a table of the cases the rules are
// made for.

#include <gtest/gtest.h>

#include <compare>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "config/schema/default-hyperlink-rules.h"
#include "test-support/command-output.h"

namespace config {
namespace {

const std::string kCorpus = std::string(TONDREL_TEST_DATA_DIR) + "/hyperlink-corpus.txt";

struct Link {
  std::size_t line = 0;  // 0-based
  std::size_t start = 0;
  std::size_t end = 0;
  std::string target;

  friend auto operator<=>(const Link&, const Link&) = default;
};

std::ostream& operator<<(std::ostream& os, const Link& link) {
  return os << "line " << link.line + 1 << " [" << link.start << ", " << link.end << ") -> "
            << link.target;
}

std::vector<std::string> read_lines(const std::string& path) {
  std::ifstream file(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(file, line);) lines.push_back(line);
  return lines;
}

std::vector<std::string> split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = text.find(separator, start);
    parts.push_back(text.substr(start, end == std::string::npos ? end : end - start));
    if (end == std::string::npos) return parts;
    start = end + 1;
  }
}

// "N:rest" lines of pcre2grep -n, grouped by line number (0-based), in order.
std::map<std::size_t, std::vector<std::string>> by_line(const std::string& output) {
  std::map<std::size_t, std::vector<std::string>> lines;
  std::istringstream in(output);
  for (std::string row; std::getline(in, row);) {
    const std::size_t colon = row.find(':');
    lines[std::stoul(row.substr(0, colon)) - 1].push_back(row.substr(colon + 1));
  }
  return lines;
}

std::string pcre2grep(const std::string& options, const std::string& regex) {
  // Our engine gives \w, \s and \b their Unicode meaning.
  const std::string command = "pcre2grep -u " + options + " " +
                              test_support::shell_quote("(*UCP)" + regex) + " " +
                              test_support::shell_quote(kCorpus);
  // Every rule matches some line of the corpus, so pcre2grep exits with 0.
  std::optional<std::string> out = test_support::command_output(command);
  if (!out) ADD_FAILURE() << "pcre2grep (pcre2-utils) failed: " << command;
  return out.value_or("");
}

// The links pcre2grep finds for one rule: the offsets of each whole match,
// and within it the text of the rule's highlighted group.
std::vector<Link> reference_links(const surface::Rule& rule,
                                  const std::vector<std::string>& lines) {
  const std::string& regex = rule.regex.pattern();
  const auto offsets = by_line(pcre2grep("--line-offsets", regex));
  const std::string options = "-n -o0 -o" + std::to_string(rule.highlight) +
                              " --om-separator=" + test_support::shell_quote("\x1f");
  const auto texts = by_line(pcre2grep(options, regex));

  std::vector<Link> links;
  for (const auto& [line, matches] : offsets) {
    const auto found = texts.find(line);
    if (found == texts.end() || found->second.size() != matches.size()) {
      ADD_FAILURE() << "pcre2grep's offsets and texts disagree on line " << line + 1;
      continue;
    }
    for (std::size_t k = 0; k < matches.size(); ++k) {
      const std::vector<std::string> position = split(matches[k], ',');
      const std::size_t start = std::stoul(position[0]);
      const std::size_t length = std::stoul(position[1]);
      const std::vector<std::string> parts = split(found->second[k], '\x1f');
      const std::string& whole = parts[0];
      const std::string& highlighted = parts.size() > 1 ? parts[1] : parts[0];
      EXPECT_EQ(lines[line].substr(start, length), whole) << "line " << line + 1;
      const std::size_t group_start = start + whole.find(highlighted);

      std::string target = rule.format;
      const std::string placeholder = "$" + std::to_string(rule.highlight);
      target.replace(target.find(placeholder), placeholder.size(), highlighted);
      links.push_back({line, group_start, group_start + highlighted.size(), target});
    }
  }
  return links;
}

TEST(HyperlinkCorpus, MatchesOfTheBuiltInRulesAgreeWithPcre2grep) {
  const std::vector<std::string> lines = read_lines(kCorpus);
  ASSERT_GT(lines.size(), 100u) << kCorpus;
  const std::vector<surface::Rule> rules = default_hyperlink_rules();

  std::vector<Link> expected;
  for (std::size_t r = 0; r < rules.size(); ++r) {
    const std::vector<Link> links = reference_links(rules[r], lines);
    // The corpus exercises every rule.
    EXPECT_GE(links.size(), 2u) << "rule " << r + 1 << " " << rules[r].regex.pattern();
    expected.insert(expected.end(), links.begin(), links.end());
  }

  std::vector<Link> actual;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    for (const surface::LinkMatch& match : surface::Rule::find_links(lines[i], rules)) {
      actual.push_back({i, match.start, match.end, match.link->uri});
    }
  }

  std::sort(expected.begin(), expected.end());
  std::sort(actual.begin(), actual.end());
  EXPECT_EQ(actual, expected);
}

TEST(HyperlinkRules, TheSixRulesInOrder) {
  struct Expected {
    std::string_view regex;
    std::string_view format;
    std::size_t highlight;
  };
  const Expected table[] = {
      {R"(\((\w+://\S+)\))", "$1", 1},
      {R"(\[(\w+://\S+)\])", "$1", 1},
      {R"(<(\w+://\S+)>)", "$1", 1},
      {R"(\b\w+://[^\s()]*\(\S*\)(?=\s|$|[^_/a-zA-Z0-9-]))", "$0", 0},
      {R"(\b\w+://\S+[_/a-zA-Z0-9-])", "$0", 0},
      {R"(\b\w+@[\w-]+(\.[\w-]+)+\b)", "mailto:$0", 0},
  };
  const std::vector<surface::Rule> rules = default_hyperlink_rules();
  ASSERT_EQ(rules.size(), std::size(table));
  for (std::size_t i = 0; i < rules.size(); ++i) {
    EXPECT_EQ(rules[i].regex.pattern(), table[i].regex) << i;
    EXPECT_EQ(rules[i].format, table[i].format) << i;
    EXPECT_EQ(rules[i].highlight, table[i].highlight) << i;
  }
}

// The longest link of a line with its text and target: what a click on the
// link's first cell opens.
TEST(HyperlinkRules, WhatTheyAreMadeFor) {
  struct Case {
    std::string_view line;
    std::string_view span;  // the text the link covers
    std::string_view target;
  };
  const Case cases[] = {
      {"see (https://example.com/a) here", "https://example.com/a", "https://example.com/a"},
      {"see [https://example.com/a] here", "https://example.com/a", "https://example.com/a"},
      {"see <https://example.com/a> here", "https://example.com/a", "https://example.com/a"},
      // Sentence punctuation stays outside.
      {"Go to https://example.com/a.", "https://example.com/a", "https://example.com/a"},
      {"https://example.com/a, then", "https://example.com/a", "https://example.com/a"},
      // A qualifier in parentheses belongs to the URL when nothing URL-like follows.
      {"https://en.wikipedia.org/wiki/Monitor_(synchronization) is",
       "https://en.wikipedia.org/wiki/Monitor_(synchronization)",
       "https://en.wikipedia.org/wiki/Monitor_(synchronization)"},
      {"https://en.wikipedia.org/wiki/Monitor_(synchronization).",
       "https://en.wikipedia.org/wiki/Monitor_(synchronization)",
       "https://en.wikipedia.org/wiki/Monitor_(synchronization)"},
      // The address is the span, the target is mailto:.
      {"mail bob@mail.example.org today", "bob@mail.example.org", "mailto:bob@mail.example.org"},
  };
  const std::vector<surface::Rule> rules = default_hyperlink_rules();
  for (const Case& c : cases) {
    const auto links = surface::Rule::find_links(c.line, rules);
    ASSERT_FALSE(links.empty()) << c.line;
    EXPECT_EQ(c.line.substr(links[0].start, links[0].end - links[0].start), c.span) << c.line;
    EXPECT_EQ(links[0].link->uri, c.target) << c.line;
  }
  EXPECT_TRUE(surface::Rule::find_links("no link: example.com or a@b", rules).empty());
}

}  // namespace
}  // namespace config
