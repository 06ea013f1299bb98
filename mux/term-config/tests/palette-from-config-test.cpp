// Configured colours laid over the terminal's default palette.

#include "mux/term-config/palette-from-config.h"

#include <gtest/gtest.h>

#include "test-support/capture-logger.h"

namespace mux {
namespace {

// Checks the built palette against the terminal's defaults. Tests start from an empty
// configuration, set the few colours they need, and compare the entries that must change as well
// as those that must not. The helper makes every colour opaque.
config::RgbaColor rgb(float r, float g, float b) { return config::RgbaColor{{r, g, b, 1.0f}}; }

TEST(PaletteFromConfigTest, NothingConfiguredGivesTheDefaults) {
  EXPECT_EQ(palette_from_config(config::Palette{}), term::ColorPalette::default_palette());
}

TEST(PaletteFromConfigTest, AnsiAloneReplacesTheFirstEight) {
  config::Palette palette;
  std::array<config::RgbaColor, 8> ansi;
  // Each entry gets its own red, so a swapped or shifted colour would show.
  for (std::size_t i = 0; i < 8; ++i) ansi[i] = rgb(0.1f * static_cast<float>(i), 0.5f, 0.5f);
  palette.ansi = ansi;
  const term::ColorPalette out = palette_from_config(palette);
  const term::ColorPalette defaults = term::ColorPalette::default_palette();
  for (std::size_t i = 0; i < 8; ++i) EXPECT_EQ(out.colors[i], ansi[i].color) << i;
  for (std::size_t i = 8; i < 256; ++i) EXPECT_EQ(out.colors[i], defaults.colors[i]) << i;
}

TEST(PaletteFromConfigTest, BrightsReplaceEightToFifteen) {
  config::Palette palette;
  std::array<config::RgbaColor, 8> brights;
  brights.fill(rgb(1, 0, 1));
  palette.brights = brights;
  const term::ColorPalette out = palette_from_config(palette);
  // All eight have the same colour, so this checks the range and not the order; entry 7 is the
  // neighbour that must stay as it was.
  for (std::size_t i = 8; i < 16; ++i) EXPECT_EQ(out.colors[i], brights[0].color) << i;
  EXPECT_EQ(out.colors[7], term::ColorPalette::default_palette().colors[7]);
}

TEST(PaletteFromConfigTest, IndexedBelowSixteenIsIgnoredWithAWarningEachTime) {
  // The logger is shared through instance(), and the count below must not include records from
  // earlier tests.
  test_support::CaptureLogger::instance().clear();
  config::Palette palette;
  palette.indexed = {{3, rgb(1, 0, 0)}, {200, rgb(0, 1, 0)}};
  const term::ColorPalette defaults = term::ColorPalette::default_palette();
  // Two builds with one invalid entry each make the two warnings expected below; entry 200 is
  // accepted without one.
  for (int build = 0; build < 2; ++build) {
    const term::ColorPalette out = palette_from_config(palette);
    EXPECT_EQ(out.colors[200], rgb(0, 1, 0).color);
    EXPECT_EQ(out.colors[3], defaults.colors[3]);
  }
  const auto warnings = test_support::CaptureLogger::instance().records_for("config::color");
  ASSERT_EQ(warnings.size(), 2u);
  EXPECT_EQ(warnings[0].level, logging::Level::Warn);
  EXPECT_EQ(warnings[0].message,
            "Ignoring invalid colors.indexed index 3; use `ansi` or `brights` to specify lower "
            "indices");
}

TEST(PaletteFromConfigTest, NamedColoursAreTakenAndInterfaceColoursAreNot) {
  config::Palette palette;
  palette.foreground = rgb(1, 0, 0);
  palette.split = rgb(0, 0, 1);
  palette.cursor_border = rgb(0, 1, 1);
  // This colour and the next are set but left out of the expected palette: comparing whole
  // palettes shows that they reach no slot.
  palette.visual_bell = rgb(1, 1, 0);
  palette.compose_cursor = rgb(1, 1, 0);
  term::ColorPalette expected = term::ColorPalette::default_palette();
  expected.foreground = rgb(1, 0, 0).color;
  expected.split = rgb(0, 0, 1).color;
  expected.cursor_border = rgb(0, 1, 1).color;
  EXPECT_EQ(palette_from_config(palette), expected);
}

}  // namespace
}  // namespace mux
