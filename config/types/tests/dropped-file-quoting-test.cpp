// Dropped file paths in each quoting mode, and the POSIX form read back by
// real shells.

#include "config/types/dropped-file-quoting.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test-support/child-process.h"

namespace config {
namespace {

TEST(DroppedFileQuotingTest, EachModeWritesTheExpectedText) {
  using enum DroppedFileQuoting;
  struct Case {
    DroppedFileQuoting mode;
    std::string path;
    std::string expected;
  };
  // SpacesOnly puts a backslash before a space and nothing else, so a tab, a quote or a backslash
  // passes through unchanged. Posix cannot escape a quote inside single quotes, so it's closes the
  // quotes, adds \' and opens them again. The NUL row needs the explicit length 3, as a plain
  // literal would stop at "a". Its result is no text at all, while an empty path gives ''.
  const std::vector<Case> cases = {
      {None, "/tmp/a b$c", "/tmp/a b$c"},
      {None, "", ""},
      {SpacesOnly, "/tmp/a b  c", "/tmp/a\\ b\\ \\ c"},
      {SpacesOnly, "/tmp/back\\slash \"q\"\t$x", "/tmp/back\\slash\\ \"q\"\t$x"},
      {Posix, "/usr/share/doc/a-b_c,d:e@f%g+h.txt", "/usr/share/doc/a-b_c,d:e@f%g+h.txt"},
      {Posix, "", "''"},
      {Posix, "/tmp/a b", "'/tmp/a b'"},
      {Posix, "it's", "'it'\\''s'"},
      {Posix, "~/x", "'~/x'"},
      {Posix, std::string("a\0b", 3), ""},
      {Windows, "C:\\dir\\file.txt", "C:\\dir\\file.txt"},
      {Windows, "C:\\my dir\\file.txt", "\"C:\\my dir\\file.txt\""},
      {Windows, "tab\there", "\"tab\there\""},
      {Windows, "line\nfeed", "\"line\nfeed\""},
      {Windows, "vertical\vtab", "\"vertical\vtab\""},
      {Windows, "say\"hi\"", "\"say\"hi\"\""},
      {Windows, "", ""},
      {WindowsAlwaysQuoted, "C:\\file.txt", "\"C:\\file.txt\""},
      {WindowsAlwaysQuoted, "a \"b\"", "\"a \"b\"\""},
      {WindowsAlwaysQuoted, "", "\"\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << static_cast<int>(c.mode) << " " << testing::PrintToString(c.path));
    EXPECT_EQ(quote_path(c.mode, c.path), c.expected);
  }
}

// Every name must come back from the shell as exactly one word with the same
// bytes; "$#|$1" shows both.
TEST(DroppedFileQuotingTest, PosixQuotedNamesReadBackAsOneWordInDashAndBash) {
  const std::vector<std::string> names = {
      "plain.txt",
      "with space",
      "  leading and trailing  ",
      "single'quote",
      "''",
      "double\"quote",
      "dollar $HOME and $(rm -rf ~).txt",
      "a;b $(x)",
      "back`tick`",
      "back\\slash\\",
      "new\nline\n",
      "tab\tand\vcontrols\x01\x7f\r",
      "caf\xc3\xa9 \xe6\x97\xa5\xe6\x9c\xac \xf0\x9f\x98\x80",
      "invalid \xff\xfe utf8",
      "-leading-dash",
      "--",
      "",
      "*?[a-z]",
      "~user/x",
      "{a,b}",
      "bang!history!!",
      "name=value",
      "a|b&c>d<e",
      "#comment",
      "%1",
  };
  for (const std::string shell : {"dash", "bash"}) {
    if (!test_support::program_available(shell)) {
      // An absent shell fails the test instead of skipping it, and the loop goes on to the other
      // shell.
      ADD_FAILURE() << shell << " is not installed";
      continue;
    }
    for (const std::string& name : names) {
      SCOPED_TRACE(shell + " " + testing::PrintToString(name));
      const std::string quoted = quote_path(DroppedFileQuoting::Posix, name);
      // The -- makes names such as "-leading-dash" positional parameters instead of options of
      // set. An empty name must give "1|"; without its quotes the count would be 0. printf adds no
      // newline of its own, so a name ending in one can be compared byte for byte.
      const std::string script = "set -- " + quoted + "\nprintf '%s|%s' \"$#\" \"$1\"";
      auto out = test_support::run_child({shell, "-c", script});
      // A child without a result ends the whole test here, because the next checks dereference it.
      ASSERT_TRUE(out.has_value());
      EXPECT_EQ(out->exit_status, 0);
      EXPECT_EQ(out->out, "1|" + name) << "typed as " << quoted;
    }
  }
}

}  // namespace
}  // namespace config
