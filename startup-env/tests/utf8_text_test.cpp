/*
 * Runs one table of byte strings through validation and lossy replacement, expecting each maximal
 * invalid run to become one U+FFFD, written here as EF BF BD.
 */
#include "startup-env/utf8_text.h"

#include <gtest/gtest.h>

namespace startup_env {
namespace {

struct Utf8Case {
  std::string_view bytes;
  bool valid;
  std::string_view lossy;
};

TEST(Utf8Text, ValidityAndReplacement) {
  // A literal is split where a hex escape meets a letter that is also a hex digit: unsplit,
  // "\xFFb" would be read as one escape.
  const Utf8Case cases[] = {
      {"", true, ""},
      {"tondrel-tty-gui", true, "tondrel-tty-gui"},
      {"caf\xC3\xA9", true, "caf\xC3\xA9"},
      {"\xF0\x9F\x98\x80", true, "\xF0\x9F\x98\x80"},
      {"a\xFF" "b", false, "a\xEF\xBF\xBD" "b"},
      {"\xC0\xAF", false, "\xEF\xBF\xBD\xEF\xBF\xBD"},             // overlong
      {"\xED\xA0\x80", false, "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // surrogate
      {"\xE2\x82", false, "\xEF\xBF\xBD"},                          // cut short
      {"\xE2\x82(", false, "\xEF\xBF\xBD("},
      {"\xF4\x90\x80\x80", false,
       "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // above U+10FFFF
  };
  for (const auto& c : cases) {
    // Names the failing row, since both expectations share one loop.
    SCOPED_TRACE(::testing::PrintToString(std::string(c.bytes)));
    EXPECT_EQ(is_valid_utf8(c.bytes), c.valid);
    EXPECT_EQ(utf8_lossy(c.bytes), c.lossy);
  }
}

}  // namespace
}  // namespace startup_env
