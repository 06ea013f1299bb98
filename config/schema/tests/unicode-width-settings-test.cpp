// The width settings of a configuration as the cell width record.

#include "config/schema/unicode-width-settings.h"

#include <gtest/gtest.h>

#include <map>

#include "cell/unicode-width.h"

namespace config {
namespace {

using Widths = std::map<char32_t, std::uint8_t>;

// The map in code-point order, or nullopt when there is none.
std::optional<Widths> widths_of(const cell::UnicodeVersion& version) {
  // Keeps an unset map apart from an empty one, which the first two cases tell apart.
  if (!version.cell_widths) return std::nullopt;
  return Widths(version.cell_widths->begin(), version.cell_widths->end());
}

// Each case compares the whole map, so a surplus code point fails as surely as a missing one or a
// wrong width. In "the later entry wins", the first range writes 2 for 0x41 to 0x43, then the
// second entry replaces only 0x42 with 0.
TEST(UnicodeWidthSettings, CellWidthsBecomeOneEntryPerCodePoint) {
  const struct {
    const char* label;
    std::optional<std::vector<CellWidth>> cell_widths;
    std::optional<Widths> expected;
  } cases[] = {
      {"unset gives no map", std::nullopt, std::nullopt},
      {"an empty list gives an empty map", std::vector<CellWidth>{}, Widths{}},
      {"one code point", std::vector<CellWidth>{{0x2192, 0x2192, 2}}, Widths{{0x2192, 2}}},
      {"a range, both ends included", std::vector<CellWidth>{{0xE000, 0xE002, 2}},
       Widths{{0xE000, 2}, {0xE001, 2}, {0xE002, 2}}},
      {"the later entry wins", std::vector<CellWidth>{{0x41, 0x43, 2}, {0x42, 0x42, 0}},
       Widths{{0x41, 2}, {0x42, 0}, {0x43, 2}}},
      {"first above last adds nothing", std::vector<CellWidth>{{0x50, 0x4F, 2}, {0x51, 0x51, 1}},
       Widths{{0x51, 1}}},
      {"ranges stop at the last code point", std::vector<CellWidth>{{0x10FFFE, 0xFFFFFFFF, 2}},
       Widths{{0x10FFFE, 2}, {0x10FFFF, 2}}},
      {"a range wholly above it adds nothing", std::vector<CellWidth>{{0xFFFFFFFF, 0xFFFFFFFF, 2}},
       Widths{}},
  };
  for (const auto& c : cases) {
    // A fresh Config per case, so that no setting carries over from the case before.
    Config config;
    config.cell_widths = c.cell_widths;
    EXPECT_EQ(widths_of(unicode_version_from_config(config)), c.expected) << c.label;
  }
}

TEST(UnicodeWidthSettings, VersionAndAmbiguousWidth) {
  Config config;
  // Built before the settings below change, and kept as the control for the width checks at the
  // end.
  const cell::UnicodeVersion defaults = unicode_version_from_config(config);
  EXPECT_EQ(defaults.version, 9);
  EXPECT_FALSE(defaults.ambiguous_are_wide);

  config.unicode_version = 14;
  config.treat_east_asian_ambiguous_width_as_wide = true;
  config.cell_widths = std::vector<CellWidth>{{0xE000, 0xE000, 2}};
  const cell::UnicodeVersion version = unicode_version_from_config(config);
  EXPECT_EQ(version.version, 14);
  EXPECT_TRUE(version.ambiguous_are_wide);
  // The record is what the width computation reads.
  EXPECT_EQ(cell::grapheme_column_width("\xEE\x80\x80", &version),
            2u);  // U+E000, narrow by default
  // The same bytes under the default record give 1, so the 2 above comes from the changed
  // settings.
  EXPECT_EQ(cell::grapheme_column_width("\xEE\x80\x80", &defaults), 1u);
  // The cell_widths list has no entry for U+00A1, so this 2 can only come from the ambiguous-width
  // setting.
  EXPECT_EQ(cell::grapheme_column_width("\xC2\xA1", &version), 2u);  // U+00A1, ambiguous
}

}  // namespace
}  // namespace config
