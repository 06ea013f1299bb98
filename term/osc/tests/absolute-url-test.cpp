/*
 * Checks is_absolute_url against a table of strings and their expected verdicts. Spaces pass after
 * the colon but not inside the scheme, and a newline, ESC or DEL in the rest rejects the text.
 */
#include <gtest/gtest.h>

#include <string>

#include "term/osc/osc-handlers.h"

namespace term {
namespace {

TEST(AbsoluteUrl, SchemeThenColonAndNoControlCharacters) {
  const struct {
    std::string text;
    bool absolute;
  } cases[] = {
      {"file://host/home/me", true},
      {"file:///tmp", true},
      {"http://example.com/a%20b", true},
      {"svn+ssh://host/repo", true},
      {"file://host/dir with space", true},
      {"/home/me", false},
      {"home/me", false},
      {"", false},
      {":nothing", false},
      {"1file://host/", false},
      {"fi le://host/", false},
      {"file://host/a\nb", false},
      {"file://host/a\x1b]b", false},
      {"file://host/a\x7f", false},
  };
  // The streamed text names the failing row.
  for (const auto& c : cases) EXPECT_EQ(is_absolute_url(c.text), c.absolute) << c.text;
}

}  // namespace
}  // namespace term
