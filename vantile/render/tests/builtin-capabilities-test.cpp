// The built-in description, and the capabilities made from it whatever the
// environment says.

#include "vantile/render/builtin-capabilities.h"

#include <gtest/gtest.h>

#include <map>

#include "vantile/render/process-renderer.h"

namespace vantile {
namespace {

// Compares whole strings, because a single changed byte in the description changes what renderers
// built on it write.
TEST(BuiltinDescriptionTest, HoldsTheCapabilitiesTheOutputDependsOn) {
  const terminfo::TerminfoDatabase* db = process_capabilities().terminfo();
  ASSERT_NE(db, nullptr);
  EXPECT_EQ(db->name_field(), "xterm-256color|xterm with 256 colors");
  EXPECT_EQ(db->number("max_colors"), 256);
  EXPECT_TRUE(db->flag("back_color_erase"));
  EXPECT_TRUE(db->flag("Tc"));
  // In set_attributes, p6 set alone yields ESC ( B ESC [ 0;1 m, and either p1 or p3 adds 7. In
  // set_a_foreground, index 1 gives 31, index 9 gives 91 because 9 - 8 = 1 follows the 9, and
  // index 200 gives 38;5;200.
  const std::pair<std::string_view, std::string_view> strings[] = {
      {"set_attributes",
       "%?%p9%t\x1b(0%e\x1b(B%;\x1b[0%?%p6%t;1%;%?%p5%t;2%;%?%p2%t;4%;%?%p1%p3%|%t;7%;"
       "%?%p4%t;5%;%?%p7%t;8%;m"},
      {"exit_attribute_mode", "\x1b(B\x1b[m"},
      {"set_a_foreground", "\x1b[%?%p1%{8}%<%t3%p1%d%e%p1%{16}%<%t9%p1%{8}%-%d%e38;5;%p1%d%;m"},
      {"set_a_background", "\x1b[%?%p1%{8}%<%t4%p1%d%e%p1%{16}%<%t10%p1%{8}%-%d%e48;5;%p1%d%;m"},
      {"enter_italics_mode", "\x1b[3m"},
      {"enter_bold_mode", "\x1b[1m"},
      {"enter_dim_mode", "\x1b[2m"},
      {"enter_underline_mode", "\x1b[4m"},
      {"enter_blink_mode", "\x1b[5m"},
      {"enter_reverse_mode", "\x1b[7m"},
      {"enter_secure_mode", "\x1b[8m"},
      {"Cr", "\x1b]112\x07"},
      {"Cs", "\x1b]12;%p1%s\x07"},
      {"Ms", "\x1b]52;%p1%s;%p2%s\x07"},
      {"Se", "\x1b[2 q"},
      {"Ss", "\x1b[%p1%d q"},
  };
  for (const auto& [name, value] : strings) EXPECT_EQ(db->string(name), value) << name;
}

TEST(BuiltinDescriptionTest, IgnoresTheEnvironment) {
  using Env = std::map<std::string, std::string, std::less<>>;
  // The sets range from nothing at all to variables that ask for no colour, a dumb terminal or no
  // background colour erase. The expectations are the same for each of them.
  const Env environments[] = {
      {},
      {{"NO_COLOR", "1"}},
      {{"TERM", "dumb"}, {"COLORTERM", "8bit"}, {"COLORTERM_BCE", "0"}},
      {{"TERM", "linux"}, {"TERM_PROGRAM", "other"}, {"NO_COLOR", "yes"}},
  };
  for (const Env& env : environments) {
    // A name missing from the map is reported as unset, so the real environment of the test run
    // plays no part.
    const auto caps = builtin_capabilities([&](std::string_view name) {
      auto found = env.find(name);
      return found == env.end() ? std::nullopt : std::optional<std::string>(found->second);
    }, "1.0");
    EXPECT_EQ(caps.color_level(), ColorLevel::TrueColor);
    EXPECT_TRUE(caps.hyperlinks());
    EXPECT_FALSE(caps.force_ansi_sgr());
    // Holds even for the set where COLORTERM_BCE is 0.
    EXPECT_TRUE(caps.bce());
    ASSERT_NE(caps.terminfo(), nullptr);
    EXPECT_EQ(caps.terminfo()->name_field(), "xterm-256color|xterm with 256 colors");
  }
}

}  // namespace
}  // namespace vantile
