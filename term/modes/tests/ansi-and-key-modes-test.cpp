/*
 * Checks that ANSI modes and xterm's key-modifier sequence reach the terminal's state: bytes are
 * fed to a fresh terminal, then the fields they should have changed are read directly.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "term/terminal/tests/test-support.h"

namespace term {
namespace {

TEST(AnsiModes, InsertNewlineBidiAndShowCursor) {
  auto t = testing::make_terminal();
  t.feed("\x1b[4h\x1b[20h\x1b[8h\x1b[25l");
  EXPECT_TRUE(t->modes.insert);
  EXPECT_TRUE(t->modes.newline_mode);
  // The bidi setting is optional, so a reset has to store an explicit false, which differs from
  // never having been set.
  EXPECT_EQ(t->bidi_enabled, std::optional<bool>(true));
  EXPECT_FALSE(t->modes.cursor_visible);
  t.feed("\x1b[4l\x1b[20l\x1b[8l\x1b[25h");
  EXPECT_FALSE(t->modes.insert);
  EXPECT_FALSE(t->modes.newline_mode);
  EXPECT_EQ(t->bidi_enabled, std::optional<bool>(false));
  EXPECT_TRUE(t->modes.cursor_visible);
}

struct KeyModeCase {
  const char* name;
  std::string bytes;
  // Empty means the resource is unset; a parameter of 0 is expected to give this too, not a stored
  // 0.
  std::optional<std::int64_t> other_keys;
};

// Failures name the case rather than dumping its bytes.
void PrintTo(const KeyModeCase& c, std::ostream* os) { *os << c.name; }

class XtermKeyMode : public ::testing::TestWithParam<KeyModeCase> {};

TEST_P(XtermKeyMode, SetsModifyOtherKeys) {
  const KeyModeCase& c = GetParam();
  auto t = testing::make_terminal();
  t.feed(c.bytes);
  EXPECT_EQ(t->keyboard.modify_other_keys, c.other_keys) << c.name;
}

// Each case sets level 2 first, so an empty result proves that the value was removed, and a
// remaining 2 proves that resource 1 left resource 4 alone.
INSTANTIATE_TEST_SUITE_P(
    Table, XtermKeyMode,
    ::testing::Values(KeyModeCase{"set_2", "\x1b[>4;2m", 2},
                      KeyModeCase{"zero_unsets", "\x1b[>4;2m\x1b[>4;0m", std::nullopt},
                      KeyModeCase{"no_value_unsets", "\x1b[>4;2m\x1b[>4m", std::nullopt},
                      KeyModeCase{"other_resource_ignored", "\x1b[>4;2m\x1b[>1;1m", 2}),
    [](const ::testing::TestParamInfo<KeyModeCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace term
