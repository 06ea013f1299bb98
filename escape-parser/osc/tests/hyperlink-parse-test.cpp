/*
 * Checks how the parameters of OSC 8 become an optional hyperlink, and how a hyperlink is written
 * back as text. The tests pass already split parameters through the local parse helper, with "8"
 * as the first element. They cover URIs containing semicolons, the key=value list, the exact error
 * text and kind, and the difference between closing a link and opening one with an empty URI.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "escape-parser/osc/hyperlink-parse.h"

namespace escape_parser::osc {
namespace {

using cell::Hyperlink;

// The views point into params, which is taken by value and so stays alive until parse_hyperlink
// has returned.
std::expected<std::optional<Hyperlink>, EscapeParserError> parse(std::vector<std::string> params) {
  const std::vector<std::string_view> views(params.begin(), params.end());
  return parse_hyperlink(views);
}

TEST(OscHyperlinkParse, UriKeepsSemicolons) {
  auto link = parse({"8", "", "ex:a", "b"});
  // The outer level says whether parsing succeeded, the inner one whether there is a link at all.
  ASSERT_TRUE(link.has_value());
  ASSERT_TRUE(link->has_value());
  EXPECT_EQ((*link)->uri, "ex:a;b");
  EXPECT_TRUE((*link)->params.empty());
  EXPECT_FALSE((*link)->implicit);
}

// Colons separate the pairs and the first '=' ends the key, so "k=a=b" gives the value "a=b".
TEST(OscHyperlinkParse, Params) {
  auto link = parse({"8", "id=x:foo=bar:k=a=b", "u"});
  ASSERT_TRUE(link.has_value() && link->has_value());
  EXPECT_EQ((*link)->params,
            (std::map<std::string, std::string>{{"id", "x"}, {"foo", "bar"}, {"k", "a=b"}}));
  EXPECT_EQ((*link)->uri, "u");
  // A repeated key keeps the last value.
  auto repeated = parse({"8", "id=1:id=2", "u"});
  EXPECT_EQ((*repeated)->params.at("id"), "2");
}

// A trailing colon leaves an empty pair, which is an error. UTF-8 offsets count from the start of
// the whole parameter: in "id=\xff" the bad byte is at index 3.
TEST(OscHyperlinkParse, Errors) {
  struct Case {
    std::vector<std::string> params;
    std::string text;
    EscapeParserError::Kind kind;
  };
  const Case cases[] = {
      {{"8", "id=x:", "u"}, "bad params", EscapeParserError::Kind::StringErr},
      {{"8", "nokey", "u"}, "bad params", EscapeParserError::Kind::StringErr},
      {{"8"}, "wrong param count", EscapeParserError::Kind::StringErr},
      {{"8", ""}, "wrong param count", EscapeParserError::Kind::StringErr},
      {{"8", "id=\xff", "u"}, "invalid utf-8 sequence of 1 bytes from index 3",
       EscapeParserError::Kind::Utf8},
      {{"8", "", "u\xe2\x82"}, "incomplete utf-8 byte sequence from index 1",
       EscapeParserError::Kind::FromUtf8},
  };
  for (const Case& c : cases) {
    auto link = parse(c.params);
    ASSERT_FALSE(link.has_value()) << c.text;
    EXPECT_EQ(link.error().to_string(), c.text);
    EXPECT_EQ(link.error().kind(), c.kind);
  }
}

// Only an empty parameter list together with an empty URI closes the link.
TEST(OscHyperlinkParse, ClosingAndEmptyUri) {
  auto closing = parse({"8", "", ""});
  ASSERT_TRUE(closing.has_value());
  EXPECT_FALSE(closing->has_value());
  auto empty_uri = parse({"8", "id=x", ""});
  ASSERT_TRUE(empty_uri.has_value() && empty_uri->has_value());
  EXPECT_EQ((*empty_uri)->uri, "");
  EXPECT_EQ((*empty_uri)->params.at("id"), "x");
}

TEST(OscHyperlinkParse, WritesBack) {
  auto link = parse({"8", "id=x", "u"});
  EXPECT_EQ((*link)->to_string(), "8;id=x;u");
  EXPECT_EQ(Hyperlink::new_implicit("http://a").to_string(), "8;;http://a");
  // Semicolons in the URI are written unescaped, which works because parsing joins the trailing
  // parameters again.
  auto two = parse({"8", "a=1:b=2", "x;y"});
  EXPECT_EQ((*two)->to_string(), "8;a=1:b=2;x;y");
}

}  // namespace
}  // namespace escape_parser::osc
