// The command line of a builder as a POSIX shell reads it back.

#include <gtest/gtest.h>

#include "pty/command/command-builder.h"

namespace pty {
namespace {

TEST(ShellQuoteTest, QuotesOnlyWhatTheShellWouldSplitOrExpand) {
  struct Case {
    std::vector<std::string> argv;
    std::string line;
  };
  // A single quote cannot appear inside single quotes, so it's closes the quotes, adds \' and
  // reopens them: 'it'\''s'. An empty argument needs '' or the shell would drop it. The accented
  // words are quoted for their space, not for their letters.
  const Case cases[] = {
      {{"echo", "a b", "it's", ""}, R"(echo 'a b' 'it'\''s' '')"},
      {{"ls", "-la", "/tmp/x_y.z", "a,b", "@x", "+1"}, "ls -la /tmp/x_y.z a,b @x +1"},
      {{"x", "$HOME", "a*b", "~", "a=b", "(", "t\tt", "l\nl", "\\"},
       "x '$HOME' 'a*b' '~' 'a=b' '(' 't\tt' 'l\nl' '\\'"},
      {{"\"q\"", "#", "%", "&", ";", "<", ">", "?", "[", "`", "|"},
       "'\"q\"' '#' '%' '&' ';' '<' '>' '?' '[' '`' '|'"},
      {{"héllo wörld"}, "'héllo wörld'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    auto line = CommandBuilder::from_argv(c.argv).as_unix_command_line();
    ASSERT_TRUE(line.has_value());
    EXPECT_EQ(*line, c.line);
  }
  auto empty = CommandBuilder::new_default_prog().as_unix_command_line();
  ASSERT_TRUE(empty.has_value());
  // A default builder has no arguments, so its line is empty rather than an error.
  EXPECT_EQ(*empty, "");
}

TEST(ShellQuoteTest, RefusesArgumentsThatAreNotUtf8) {
  // "cat" alone would be fine; one bad argument fails the whole line and no partial text is
  // returned.
  auto line = CommandBuilder::from_argv({"cat", "caf\xe9"}).as_unix_command_line();
  ASSERT_FALSE(line.has_value());
  EXPECT_EQ(line.error().to_string(), "argument cannot be represented as utf8");
}

}  // namespace
}  // namespace pty
