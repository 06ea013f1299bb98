// The text forms of drops: lines, file URLs to local paths, x-moz-url.

#include "window/x11/uri-list.h"

#include <gtest/gtest.h>

namespace window::x11 {
namespace {

// A line feed ends a line and takes one carriage return before it along; in "lone\r" no line feed
// follows, so the carriage return stays. A line feed at the end adds no empty last line, while an
// empty line in the middle is kept, which matters to callers that count lines by position.
TEST(UriList, LinesAreSplitAtLineFeedsWithoutTheirCarriageReturns) {
  EXPECT_EQ(drop_lines("a\r\nb\nc\r\n"), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(drop_lines("a\r\n\r\nb"), (std::vector<std::string>{"a", "", "b"}));
  EXPECT_EQ(drop_lines("lone\r"), (std::vector<std::string>{"lone\r"}));
  EXPECT_TRUE(drop_lines("").empty());
}

TEST(UriList, EachLineGivesALocalPathOrNothing) {
  struct Case {
    const char* line;
    std::optional<std::string> path;
  };
  const Case cases[] = {
      {"file:///tmp/a%20b", "/tmp/a b"},
      {"file://localhost/etc/hosts", "/etc/hosts"},
      {"FILE://LocalHost/etc/hosts", "/etc/hosts"},
      {"file://elsewhere.example/etc/passwd", std::nullopt},  // a remote host is refused
      {"file:/tmp/one-slash", "/tmp/one-slash"},
      {"file:///tmp/%E2%9C%93%25", "/tmp/✓%"},  // decoded exactly, once
      {"file:///tmp/a%2Fb", "/tmp/a/b"},
      {"file:///tmp/x/../y/./z", "/tmp/y/z"},  // dot segments resolve
      {"file:///tmp/x/%2e%2E/y", "/tmp/y"},
      {"file:///tmp/trailing/", "/tmp/trailing/"},
      {"file:///tmp/q?query#fragment", "/tmp/q"},
      {"  file:///tmp/padded  ", "/tmp/padded"},
      {"# a comment", std::nullopt},
      {"   ", std::nullopt},
      {"", std::nullopt},
      {"/tmp/not-a-url", std::nullopt},         // no scheme
      {"https://example.org/x", std::nullopt},  // has a host
      {"mailto:someone", std::nullopt},         // no absolute path
  };
  // One assertion serves the whole table, so the input is printed to tell which case failed.
  for (const Case& c : cases) EXPECT_EQ(parse_uri_list_line(c.line), c.path) << c.line;
}

// Lines count by position, URL then title. In the second input "not a url" stands third, a URL's
// place, and is dropped because it does not parse; "A", "B" and "C" are passed over as titles.
TEST(UriList, MozUrlTakesEveryOtherLine) {
  EXPECT_EQ(parse_moz_url_lines("https://example.org/\r\nThe title: not a URL\r\n"),
            (std::vector<std::string>{"https://example.org/"}));
  EXPECT_EQ(parse_moz_url_lines("https://a.example/\nA\nnot a url\nB\nhttps://c.example/\nC"),
            (std::vector<std::string>{"https://a.example/", "https://c.example/"}));
}

}  // namespace
}  // namespace window::x11
