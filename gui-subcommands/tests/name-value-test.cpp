// "name=value" values: the split, the trimming and both error texts.

#include "gui-subcommands/name-value.h"

#include <gtest/gtest.h>

namespace gui_subcommands {
namespace {

// Only the first equals sign splits, so a value may hold more of them: `a=b=c` gives "a" and
// "b=c". The last case uses spaces that take several bytes in UTF-8, which a trim that looks at
// single ASCII bytes would leave in place.
TEST(NameValuePair, SplitsAtTheFirstEqualsSignAndTrims) {
  const std::vector<std::pair<std::string, NameValue>> cases = {
      {"a=b", {"a", "b"}},
      {"a=b=c", {"a", "b=c"}},
      {"  font_size \t=  20 ", {"font_size", "20"}},
      {"\u00a0x\u2003=\u3000y", {"x", "y"}},  // Unicode white space
  };
  for (const auto& [text, expected] : cases) {
    auto pair = parse_name_value_pair(text);
    ASSERT_TRUE(pair) << text << ": " << pair.error();
    EXPECT_EQ(*pair, expected) << text;
  }
}

// ` = ` does contain the separator, so it gets the empty-side message, and that message quotes the
// text untrimmed.
TEST(NameValuePair, RefusesMissingOrEmptySides) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"ab", "Expected name=value, but got ab"},
      {"", "Expected name=value, but got "},
      {"a=", "Got empty name/value `a=`; expected name=value"},
      {"=b", "Got empty name/value `=b`; expected name=value"},
      {" = ", "Got empty name/value ` = `; expected name=value"},
  };
  for (const auto& [text, message] : cases) {
    auto pair = parse_name_value_pair(text);
    ASSERT_FALSE(pair) << text;
    EXPECT_EQ(pair.error(), message);
  }
}

}  // namespace
}  // namespace gui_subcommands
