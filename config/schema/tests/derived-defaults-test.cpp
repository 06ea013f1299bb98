// The values filled in after conversion, without any scheme directory:
// paths relative to the script, the derived font rules, the scheme lookup
// with the `colors` overlay, and the layer of the older background options.
// The scheme files themselves are tested with whole loads
// (config/load/tests/scheme-resolution-test.cpp).

#include <gtest/gtest.h>

#include "config/appearance/color-schemes.h"
#include "config/schema/config.h"
#include "test-support/capture-logger.h"

namespace config {
namespace {

namespace fs = std::filesystem;
using test_support::CaptureLogger;

// The parse result is dereferenced unchecked, so the text must be a valid colour.
RgbaColor rgba(std::string_view text) { return *RgbaColor::parse(text); }

// Fills all eight entries with one colour, so a single text identifies a whole ansi or brights
// group in a comparison.
std::array<RgbaColor, 8> eight(std::string_view text) {
  std::array<RgbaColor, 8> colors;
  colors.fill(rgba(text));
  return colors;
}

// Leaving file out means that no script was loaded. The result is a separate record, so a test can
// compare it with its unchanged input.
Config derived(const Config& config, const std::optional<fs::path>& file = std::nullopt) {
  return config.compute_derived_defaults(file, {});
}

// Returns a pointer into the layer, or null when its source is not an image file; the layer must
// outlive the pointer.
const fs::path* layer_file(const BackgroundLayer& layer) {
  const auto* file = std::get_if<ImageFileSourceWrap>(&layer.source.get());
  return file ? &file->inner.path : nullptr;
}

TEST(DerivedDefaults, PathsAreResolvedAgainstTheScriptsDirectory) {
  // A relative path is joined to the script's parent directory: "/c/cfg.lua" and "fonts" give
  // "/c/fonts". An absolute path stays as it is, and "cfg.lua" has an empty parent, so "fonts"
  // stays relative. "~" is treated as an ordinary directory name.
  const struct {
    const char* label;
    std::optional<fs::path> file;
    std::optional<fs::path> image;
    std::vector<fs::path> font_dirs;
    std::optional<fs::path> image_after;
  } cases[] = {
      {"no script", std::nullopt, "bg.png", {"fonts", "/abs"}, "bg.png"},
      {"a script", "/c/cfg.lua", "bg.png", {"/c/fonts", "/abs"}, "/c/bg.png"},
      {"a tilde is not expanded", "/c/cfg.lua", "~/bg.png", {"/c/fonts", "/abs"}, "/c/~/bg.png"},
      {"an absolute image", "/c/cfg.lua", "/img/bg.png", {"/c/fonts", "/abs"}, "/img/bg.png"},
      {"a script path without a parent", "cfg.lua", "bg.png", {"fonts", "/abs"}, "bg.png"},
      {"no image", "/c/cfg.lua", std::nullopt, {"/c/fonts", "/abs"}, std::nullopt},
  };
  for (const auto& c : cases) {
    Config config;
    config.font_dirs = {"fonts", "/abs"};
    config.window_background_image = c.image;
    const Config result = derived(config, c.file);
    EXPECT_EQ(result.font_dirs, c.font_dirs) << c.label;
    EXPECT_EQ(result.window_background_image, c.image_after) << c.label;
    // The layer opens the resolved path too, whatever the current directory.
    if (c.image_after) {
      // These two checks are assertions because front() on an empty vector is undefined and the
      // pointer is dereferenced right after.
      ASSERT_FALSE(result.background.empty()) << c.label;
      ASSERT_NE(layer_file(result.background.front()), nullptr) << c.label;
      EXPECT_EQ(*layer_file(result.background.front()), *c.image_after) << c.label;
    } else {
      // No gradient is set in these cases either, so without an image nothing adds a layer.
      EXPECT_TRUE(result.background.empty()) << c.label;
    }
    EXPECT_EQ(config.font_dirs, (std::vector<fs::path>{"fonts", "/abs"})) << "the input is kept";
  }
  Config relative_schemes;
  relative_schemes.color_scheme_dirs = {"schemes"};
  // Unlike font_dirs, this list is not joined to the script's directory: "schemes" stays relative
  // even with a script in /c.
  EXPECT_EQ(derived(relative_schemes, "/c/cfg.lua").color_scheme_dirs,
            std::vector<fs::path>{"schemes"});
}

TEST(DerivedDefaults, FiveFontRulesFollowTheConfiguredOnes) {
  // Both families end in a style word, but only the first font is expected to lose it: "JetBrains
  // Mono Bold Italic" becomes "JetBrains Mono", while "Noto Sans Bold" is kept.
  Config config;
  FontAttributes first;
  first.family = "JetBrains Mono Bold Italic";
  first.weight = FontWeight(700);
  FontAttributes second;
  second.family = "Noto Sans Bold";
  second.weight = FontWeight(200);
  config.font.font = {first, second};
  config.font.foreground = rgba("#abcdef");
  StyleRule own;
  own.blink = cell::Blink::Slow;
  // The same rule twice shows that configured rules are neither merged nor reordered.
  config.font_rules = {own, own};

  const std::vector<StyleRule> rules = derived(config).font_rules;
  // Two configured rules plus five derived ones; this is an assertion because the indexing below
  // relies on the count.
  ASSERT_EQ(rules.size(), 7u);
  EXPECT_EQ(rules[0], own);
  EXPECT_EQ(rules[1], own);
  // For Bold each weight rises by 400: 700 becomes 1100 and 200 becomes 600. For Half, 700 becomes
  // 400 while 200 becomes 0, which fits a reduction of 300 that stops at zero instead of wrapping
  // in the unsigned type. Normal keeps both weights. The order of the rows is the order of the
  // derived rules.
  const struct {
    bool italic;
    cell::Intensity intensity;
    FontStyle style;
    std::uint16_t first_weight, second_weight;
  } expected[] = {
      {true, cell::Intensity::Half, FontStyle::Italic, 400, 0},
      {false, cell::Intensity::Half, FontStyle::Normal, 400, 0},
      {false, cell::Intensity::Bold, FontStyle::Normal, 1100, 600},
      {true, cell::Intensity::Bold, FontStyle::Italic, 1100, 600},
      {true, cell::Intensity::Normal, FontStyle::Italic, 700, 200},
  };
  for (std::size_t i = 0; i < 5; ++i) {
    // The first two rules are the configured ones, so the derived rules start at index 2.
    const StyleRule& rule = rules[i + 2];
    SCOPED_TRACE(i);
    EXPECT_EQ(rule.italic, expected[i].italic);
    EXPECT_EQ(rule.intensity, expected[i].intensity);
    // A derived rule sets only italic and intensity; the other attributes stay unset and take no
    // part in its condition.
    EXPECT_FALSE(rule.underline || rule.blink || rule.reverse || rule.strikethrough ||
                 rule.invisible);
    ASSERT_EQ(rule.font.font.size(), 2u);
    EXPECT_EQ(rule.font.font[0].family, "JetBrains Mono");
    EXPECT_EQ(rule.font.font[1].family, "Noto Sans Bold");
    EXPECT_EQ(rule.font.font[0].weight.value(), expected[i].first_weight);
    EXPECT_EQ(rule.font.font[1].weight.value(), expected[i].second_weight);
    EXPECT_EQ(rule.font.font[0].style, expected[i].style);
    EXPECT_TRUE(rule.font.font[0].is_synthetic);
    EXPECT_EQ(rule.font.foreground, config.font.foreground);
  }
}

TEST(DerivedDefaults, TheNamedSchemeWithColorsLaidOver) {
  // Each part of this palette has its own colour, so a part taken from the wrong place shows in
  // the comparison.
  Palette mine;
  mine.foreground = rgba("#010101");
  mine.ansi = eight("#020202");
  mine.brights = eight("#030303");
  mine.indexed = {{16, rgba("#161616")}, {17, rgba("#171717")}};
  Palette previous;
  previous.foreground = rgba("#0f0f0f");
  const Palette& dracula = config::color_schemes().at("Dracula");

  Palette only_foreground;
  only_foreground.foreground = rgba("#ffffff");
  Palette only_ansi;
  only_ansi.ansi = eight("#0a0a0a");
  // Index 16 also exists in mine and index 17 does not appear here, so the merge must replace one
  // entry and keep the other.
  Palette only_index_16;
  only_index_16.indexed = {{16, rgba("#ff0016")}};

  // Takes the base by value, applies the change to that copy and returns it, so each expected
  // palette reads as "the base, except for this".
  const auto with = [](Palette base, auto change) {
    change(base);
    return base;
  };
  const std::string not_found =
      "Your configuration specifies color_scheme=\"dracula\" but that scheme was not found";
  const struct {
    const char* label;
    std::optional<std::string> scheme;
    std::map<std::string, Palette> schemes;
    std::optional<Palette> colors;
    Palette expected;
    std::vector<std::string> errors;
  } cases[] = {
      {"no scheme keeps the palette", std::nullopt, {}, std::nullopt, previous, {}},
      {"a scheme of the configuration", "Mine", {{"Mine", mine}}, std::nullopt, mine, {}},
      {"a built-in scheme", "Dracula", {}, std::nullopt, dracula, {}},
      {"the configuration's scheme before the built-in one",
       "Dracula",
       {{"Dracula", mine}},
       std::nullopt,
       mine,
       {}},
      {"names compare exactly", "dracula", {}, std::nullopt, previous, {not_found}},
      {"colors over a scheme that was not found",
       "dracula",
       {},
       only_foreground,
       with(previous, [](Palette& p) { p.foreground = rgba("#ffffff"); }),
       {not_found}},
      {"one colour over a scheme keeps the rest",
       "Mine",
       {{"Mine", mine}},
       only_foreground,
       with(mine, [](Palette& p) { p.foreground = rgba("#ffffff"); }),
       {}},
      {"ansi is replaced whole",
       "Mine",
       {{"Mine", mine}},
       only_ansi,
       with(mine, [](Palette& p) { p.ansi = eight("#0a0a0a"); }),
       {}},
      {"indexed merges entry by entry",
       "Mine",
       {{"Mine", mine}},
       only_index_16,
       with(mine, [](Palette& p) { p.indexed[16] = rgba("#ff0016"); }),
       {}},
      {"colors without a scheme lie over the previous palette",
       std::nullopt,
       {},
       only_foreground,
       with(previous, [](Palette& p) { p.foreground = rgba("#ffffff"); }),
       {}},
  };
  for (const auto& c : cases) {
    // The log is shared between cases, so without this an earlier case's error would be counted
    // again.
    CaptureLogger::instance().clear();
    Config config;
    // Seeding a recognisable palette tells "left as it was" apart from "reset to empty" when no
    // scheme is found.
    config.resolved_palette = previous;
    config.color_scheme = c.scheme;
    config.color_schemes = c.schemes;
    config.colors = c.colors;
    EXPECT_EQ(derived(config).resolved_palette, c.expected) << c.label;
    std::vector<std::string> errors;
    for (const auto& record : CaptureLogger::instance().records_for("config::config")) {
      // Messages of other levels are ignored; a case fixes only the errors, and their order.
      if (record.level == logging::Level::Error) errors.push_back(record.message);
    }
    EXPECT_EQ(errors, c.errors) << c.label;
  }
}

TEST(DerivedDefaults, LookupColorScheme) {
  Config config;
  EXPECT_EQ(config.lookup_color_scheme(), nullptr);
  config.color_scheme = "Dracula";
  // Comparing addresses shows that the lookup returns the table's own entry and not a copy.
  EXPECT_EQ(config.lookup_color_scheme(), &config::color_schemes().at("Dracula"));
  config.color_schemes["Dracula"] = Palette{};
  // The configuration's entry wins by its presence alone, even though its palette is empty. The
  // pointer leads into config.color_schemes and is good only while that entry exists.
  EXPECT_EQ(config.lookup_color_scheme(), &config.color_schemes.at("Dracula"));
  config.color_scheme = "No Such Scheme";
  // An unknown name gives the same null as no name at all, so a caller needs color_scheme itself
  // to tell the two apart.
  EXPECT_EQ(config.lookup_color_scheme(), nullptr);
}

TEST(DerivedDefaults, TheOlderBackgroundOptionsBecomeTheFirstLayer) {
  Gradient gradient;
  gradient.colors = {"#000000", "#ffffff"};
  BackgroundLayer configured;
  configured.source = BackgroundSource(rgba("#123456"));

  Config config;
  config.background = {configured};
  EXPECT_EQ(derived(config).background, config.background) << "neither option: no layer";

  // Both older options are set, yet only one layer is added: one new layer plus the configured one
  // makes two.
  config.window_background_gradient = gradient;
  config.window_background_image = "/img/bg.png";
  config.window_background_opacity = 0.5f;
  const std::vector<BackgroundLayer> layers = derived(config).background;
  ASSERT_EQ(layers.size(), 2u);
  EXPECT_EQ(layers[0].source, BackgroundSource(gradient)) << "the gradient wins over the image";
  // The window's opacity goes to the added layer only; the configured layer follows it unchanged.
  EXPECT_EQ(layers[0].opacity, 0.5f);
  EXPECT_EQ(layers[1], configured);
}

}  // namespace
}  // namespace config
