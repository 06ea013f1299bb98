// Font configuration and loaded fonts over the installed fonts: pixel sizes,
// the style cache, fallback through the resolver thread (U+4E00 to Noto CJK),
// ClearShapeCache, the special fonts, font rules, cap-height scaling and the
// message for fonts that cannot be found.

#include <future>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "font/loaded/font-configuration.h"
#include "font/documentation-page.h"
#include "font/tests/font-test-support.h"

namespace font::loaded {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// Checks sizing, style caching, fallback, scaling and error messages against real fonts, so the
// families named here must be available on the machine that runs it. make builds a configuration
// with a recorder for its messages, and shape_blocking hides the wait for the resolver thread.
// Tests that need a configuration build their own, so caches and merged fallbacks do not leak
// between them. Where a plain flag could be written by a completion, the configuration is
// destroyed first, which joins the resolver, and only then is the flag read.
TEST(PixelSizeTest, PointsAtADpi) {
  struct Case {
    double points;
    std::uint32_t dpi;
    std::uint16_t pixels;
  };
  // Pixels are points * dpi / 72 with the fraction dropped, held to the 16-bit range: 12 * 96 / 72
  // = 16, 10.5 stays 10.5 and gives 10, and 0.4 gives 0.53 and so 0. 49151.25 points land exactly
  // on 65535, a million points are cut to it, and -3 points are raised to 0.
  for (const Case& c : {Case{12.0, 96, 16}, Case{10.5, 72, 10}, Case{1e6, 96, 65535},
                        Case{49151.25, 96, 65535}, Case{-3.0, 96, 0}, Case{0.4, 96, 0}}) {
    EXPECT_EQ(pixel_size(c.points, c.dpi), c.pixels) << c.points << " @ " << c.dpi;
  }
}

// The default weight of 400 is the one unloaded_font_message treats as plain; another weight
// brings in its note about variants.
config::FontAttributes family(std::string name, std::uint16_t weight = 400) {
  config::FontAttributes a;
  a.family = std::move(name);
  a.weight = config::FontWeight(weight);
  return a;
}

config::TextStyle style_of(std::initializer_list<config::FontAttributes> fonts) {
  config::TextStyle style;
  style.font = fonts;
  return style;
}

// Lives on the heap because the message callback keeps a raw pointer to it; its address has to
// stay the same when make returns it.
struct Made {
  std::optional<FontConfiguration> fonts;
  std::vector<std::string> config_errors;
};

std::unique_ptr<Made> make(FontStackConfig config = {}, std::uint32_t dpi = 96) {
  auto made = std::make_unique<Made>();
  auto fonts = FontConfiguration::create(
      std::make_shared<FontStackConfig>(std::move(config)), dpi,
      [m = made.get()](const std::string& message) { m->config_errors.push_back(message); });
  // The streamed text is evaluated only when the check fails, so error() is not called on a result
  // that holds a value.
  EXPECT_TRUE(fonts.has_value()) << fonts.error().to_string();
  made->fonts = std::move(*fonts);
  return made;
}

// After a failed shaping the result is an empty list, so callers assert the size before they index
// into it.
std::vector<shape::GlyphInfo> shape_blocking(LoadedFont& font, std::string_view text) {
  auto glyphs =
      font.blocking_shape(text, std::nullopt, bidi::Direction::LeftToRight, std::nullopt, nullptr);
  EXPECT_TRUE(glyphs.has_value()) << glyphs.error().to_string();
  return glyphs ? *glyphs : std::vector<shape::GlyphInfo>{};
}

TEST(FontConfigurationTest, StylesAreResolvedOnceAndCached) {
  auto made = make();
  auto& fonts = *made->fonts;
  auto a = fonts.default_font();
  ASSERT_TRUE(a.has_value()) << a.error().to_string();
  EXPECT_EQ((*a)->clone_handles().front().names.family, "JetBrains Mono");
  EXPECT_EQ((*a)->font_size(), 12.0);
  EXPECT_EQ((*a)->dpi(), 96u);
  // The default style resolved explicitly has to land on the same cache entry as default_font,
  // hence the comparison of pointers and not of contents.
  auto b = fonts.resolve_font(config::TextStyle::default_style());
  ASSERT_TRUE(b.has_value());
  EXPECT_EQ(a->get(), b->get());
  config::TextStyle tinted = config::TextStyle::default_style();
  tinted.foreground = config::RgbaColor{};
  auto c = fonts.resolve_font(tinted);
  ASSERT_TRUE(c.has_value());
  EXPECT_NE(a->get(), c->get()) << "another foreground is another entry";
  // Ids come from a rising counter, so the font made later has the larger one.
  EXPECT_GT((*c)->id(), (*a)->id());
  EXPECT_TRUE(made->config_errors.empty());

  auto metrics = fonts.default_font_metrics();
  ASSERT_TRUE(metrics.has_value());
  EXPECT_EQ(*metrics, (*a)->metrics());
  // 16 * 1.32 is 21.12, so a cell height between about 19.1 and 23.1 passes, which leaves room for
  // rounding in the measured metrics.
  EXPECT_NEAR(metrics->cell_height, 16 * 1.32, 2.0) << "12 points at 96 dpi: 16 pixels a em";

  fonts.change_scaling(192, 1.0);
  auto d = fonts.default_font();
  ASSERT_TRUE(d.has_value());
  // `a` still holds the old font, so its address cannot have been reused and differing pointers do
  // mean a new object.
  EXPECT_NE(a->get(), d->get());
  EXPECT_EQ((*d)->dpi(), 192u);
  EXPECT_EQ((*a)->dpi(), 96u) << "a font handed out keeps its sizes";
}

// The three fonts fetched before the reload are held to the end, which makes the pointer
// comparisons reliable and lets the test check that the old font keeps its 12 points.
TEST(FontConfigurationTest, AReloadEmptiesTheCaches) {
  auto made = make();
  auto& fonts = *made->fonts;
  auto before = fonts.default_font();
  auto title = fonts.title_font();
  auto palette = fonts.command_palette_font();
  ASSERT_TRUE(before.has_value() && title.has_value() && palette.has_value());
  FontStackConfig bigger;
  bigger.font_size = 24.0;
  bigger.generation = 1;
  ASSERT_TRUE(fonts.config_changed(std::make_shared<FontStackConfig>(bigger)).has_value());
  EXPECT_EQ(fonts.config()->generation, 1u);
  auto after = fonts.default_font();
  ASSERT_TRUE(after.has_value());
  EXPECT_NE(before->get(), after->get());
  EXPECT_EQ((*after)->font_size(), 24.0);
  EXPECT_EQ((*before)->font_size(), 12.0);
  EXPECT_NE(fonts.title_font()->get(), title->get());
  EXPECT_NE(fonts.command_palette_font()->get(), palette->get());
  // The default metrics must be those of the 24-point font; metrics cached before the reload would
  // belong to the 12-point one.
  auto metrics = fonts.default_font_metrics();
  ASSERT_TRUE(metrics.has_value());
  EXPECT_EQ(*metrics, (*after)->metrics());
}

// The Latin letter stays with the primary font at index 0 while the ideograph needs a font the
// resolver adds, so one string covers both routes.
TEST(FontConfigurationTest, CjkFallsBackToNotoCjkThroughTheResolver) {
  auto made = make();
  auto font = made->fonts->default_font();
  ASSERT_TRUE(font.has_value());
  const auto glyphs = shape_blocking(**font, "a\u4E00");
  ASSERT_EQ(glyphs.size(), 2u);
  EXPECT_EQ(glyphs[0].font_idx, 0u);
  // Copied after shaping, because the fallback font joins the list only during shape_blocking.
  const auto handles = (*font)->clone_handles();
  ASSERT_LT(glyphs[1].font_idx, handles.size());
  EXPECT_THAT(handles[glyphs[1].font_idx].names.family, HasSubstr("Noto Sans CJK"));
  // Glyph 0 is the missing glyph, so the right family alone would not prove that the character was
  // found.
  EXPECT_NE(glyphs[1].glyph_pos, 0u);
  EXPECT_EQ(glyphs[1].num_cells, 2);
}

TEST(FontConfigurationTest, FallbackFontsAreMergedOnTheNextShape) {
  auto made = make();
  auto font = made->fonts->default_font();
  ASSERT_TRUE(font.has_value());
  LoadedFont& loaded = **font;
  // Merged fonts are appended, so this count is also the lowest index a new fallback font can get.
  const std::size_t before = loaded.clone_handles().size();
  std::promise<void> queued;
  // Atomic because a completion would run on the resolver thread while this thread goes on.
  std::atomic<int> second_completions{0};
  const auto shape = [&](std::function<void()> completion) {
    return loaded.shape("\u4E8C", std::move(completion), {}, std::nullopt,
                        bidi::Direction::LeftToRight, std::nullopt, nullptr);
  };
  // Only this call may fulfil the promise: set_value throws when it is called a second time.
  auto first = shape([&] { queued.set_value(); });
  ASSERT_TRUE(first.has_value());
  EXPECT_EQ((*first)[0].glyph_pos, 0u) << "not yet resolved";
  // The same character again is not sent again, even while the first
  // request is still being resolved.
  ASSERT_TRUE(shape([&] { ++second_completions; }).has_value());
  // The completion runs once the fonts are queued. Without this wait the next shape could find the
  // pending list still empty and succeed, when the test expects the signal.
  queued.get_future().wait();

  // This call merges the queued fonts and returns the signal before it shapes anything; the call
  // after it is the first to use the longer list.
  auto cleared = shape({});
  ASSERT_FALSE(cleared.has_value());
  EXPECT_TRUE(is_clear_shape_cache(cleared.error()));
  EXPECT_EQ(cleared.error().to_string(), "Font fallback recalculated");
  // The frame meets it through the layers that shaped for it.
  EXPECT_TRUE(is_clear_shape_cache(errors::Error(cleared.error()).add_context("paint_pane")));
  // The root message must match in full. Here the same words are part of a longer root message,
  // unlike the context added above, which leaves the root as it was.
  EXPECT_FALSE(is_clear_shape_cache(errors::Error("shaper error: Font fallback recalculated")));
  EXPECT_GT(loaded.clone_handles().size(), before);
  auto shaped = shape({});
  ASSERT_TRUE(shaped.has_value());
  EXPECT_GE((*shaped)[0].font_idx, before);
  EXPECT_NE((*shaped)[0].glyph_pos, 0u);
  // The second request had no new characters to send, so its completion was dropped without being
  // run.
  EXPECT_EQ(second_completions.load(), 0);

  // Fonts already in the list are not added again.
  auto merged = loaded.merge_pending_fallbacks(loaded.clone_handles());
  ASSERT_TRUE(merged.has_value());
  EXPECT_FALSE(*merged);
  // Variation selectors alone are never sent.
  bool called = false;
  ASSERT_TRUE(loaded
                  .shape(
                      "\uFE0F\uFE0E", [&] { called = true; }, {}, std::nullopt,
                      bidi::Direction::LeftToRight, std::nullopt, nullptr)
                  .has_value());
  made.reset();  // joins the resolver
  EXPECT_FALSE(called);
}

// The resolver finds nothing and drops the completion uncalled, which ends the wait in
// blocking_shape. The glyphs from the first shaping come back with glyph 0 of the primary font; a
// drop that went unnoticed would hang the test here.
TEST(FontConfigurationTest, ACharacterNoFontHasIsShapedMissingAfterOneWait) {
  auto made = make();
  auto font = made->fonts->default_font();
  ASSERT_TRUE(font.has_value());
  const auto glyphs = shape_blocking(**font, "\U0010FFFD");
  ASSERT_EQ(glyphs.size(), 1u);
  EXPECT_EQ(glyphs[0].font_idx, 0u);
  EXPECT_EQ(glyphs[0].glyph_pos, 0u);
}

TEST(FontConfigurationTest, TheBuiltInSymbolsFontServesIconsOnTheFirstShape) {
  auto made = make();
  auto font = made->fonts->default_font();
  ASSERT_TRUE(font.has_value());
  // A Powerline flame, which the primary font lacks: the fallback list's
  // symbols font draws it at once, with no fallback search and no redraw.
  bool searched = false;
  // Calls shape directly, because shape_blocking would also pass if the symbol arrived only after
  // a search.
  auto glyphs = (*font)->shape("\uE0C0", [&] { searched = true; }, {}, std::nullopt,
                               bidi::Direction::LeftToRight, std::nullopt, nullptr);
  ASSERT_TRUE(glyphs.has_value()) << glyphs.error().to_string();
  ASSERT_EQ(glyphs->size(), 1u);
  EXPECT_NE((*glyphs)[0].glyph_pos, 0u) << "a placeholder until fallback finds the font";
  const auto handles = (*font)->clone_handles();
  ASSERT_LT((*glyphs)[0].font_idx, handles.size());
  EXPECT_EQ(handles[(*glyphs)[0].font_idx].names.family, "Pure Nerd Font");
  made.reset();  // joins the resolver, had anything been sent
  EXPECT_FALSE(searched);
}

TEST(FontConfigurationTest, RasterizersAreMadeOncePerIndex) {
  auto made = make();
  auto font = made->fonts->default_font();
  ASSERT_TRUE(font.has_value());
  const auto glyphs = shape_blocking(**font, "A");
  ASSERT_EQ(glyphs.size(), 1u);
  // The second turn must reuse the rasterizer made by the first, which the count after the loop
  // confirms.
  for (int i = 0; i < 2; ++i) {
    auto glyph = (*font)->rasterize_glyph(glyphs[0].glyph_pos, 0);
    ASSERT_TRUE(glyph.has_value()) << glyph.error().to_string();
    EXPECT_GT(glyph->width, 4u);
  }
  EXPECT_EQ((*font)->rasterizer_count(), 1u);
  EXPECT_EQ((*font)->dim_factor(0), 1.0f);
  // An index far past the list is not an error here: it counts as a font that is not dim.
  EXPECT_EQ((*font)->dim_factor(1000), 1.0f);
  auto metrics = (*font)->metrics_for_idx(0);
  ASSERT_TRUE(metrics.has_value());
  EXPECT_EQ(metrics->cell_width, (*font)->metrics().cell_width);
}

TEST(FontConfigurationTest, APreparedRasterizerIsTheOneGlyphsUse) {
  auto made = make();
  auto font = made->fonts->default_font();
  ASSERT_TRUE(font.has_value());
  auto prepared = (*font)->prepare_rasterizer(0);
  ASSERT_TRUE(prepared.has_value()) << prepared.error().to_string();
  // The count is already 1 before any text is shaped, so the later check for 1 shows that drawing
  // reused the prepared rasterizer.
  EXPECT_EQ((*font)->rasterizer_count(), 1u);
  const auto glyphs = shape_blocking(**font, "A");
  ASSERT_EQ(glyphs.size(), 1u);
  auto glyph = (*font)->rasterize_glyph(glyphs[0].glyph_pos, 0);
  ASSERT_TRUE(glyph.has_value()) << glyph.error().to_string();
  EXPECT_GT(glyph->width, 4u);
  EXPECT_EQ((*font)->rasterizer_count(), 1u);
  // An index past the fallback list is an error, for either call.
  const std::size_t past = (*font)->clone_handles().size();
  auto beyond = (*font)->prepare_rasterizer(past);
  ASSERT_FALSE(beyond.has_value());
  EXPECT_THAT(beyond.error().to_string(), HasSubstr("no font at fallback index"));
  EXPECT_FALSE((*font)->rasterize_glyph(glyphs[0].glyph_pos, past).has_value());
  // The two failed calls left no entry behind in the cache.
  EXPECT_EQ((*font)->rasterizer_count(), 1u);
}

TEST(FontConfigurationTest, SpecialFonts) {
  auto made = make();
  auto& fonts = *made->fonts;
  auto title = fonts.title_font();
  ASSERT_TRUE(title.has_value()) << title.error().to_string();
  const auto handles = (*title)->clone_handles();
  EXPECT_EQ(handles.front().names.family, "Roboto");
  EXPECT_EQ(handles.front().weight, 700);
  EXPECT_EQ((*title)->font_size(), 12.0);
  EXPECT_EQ(handles[1].names.family, "JetBrains Mono") << "the font option follows";
  auto palette = fonts.command_palette_font();
  ASSERT_TRUE(palette.has_value());
  EXPECT_EQ((*palette)->clone_handles().front().weight, 400);
  EXPECT_EQ((*palette)->font_size(), 14.0);
  EXPECT_EQ(fonts.title_font()->get(), title->get());

  // The two special fonts part ways on a scaling change: the palette font stays cached while the
  // title font is made anew.
  fonts.change_scaling(144, 1.5);
  EXPECT_EQ(fonts.command_palette_font()->get(), palette->get());
  EXPECT_NE(fonts.title_font()->get(), title->get());

  // A configured window frame font replaces both the default family and the default size of the
  // title.
  FontStackConfig framed;
  framed.window_frame_font = style_of({family("DejaVu Sans")});
  framed.window_frame_font_size = 10.0;
  auto framed_made = make(framed);
  auto framed_title = framed_made->fonts->title_font();
  ASSERT_TRUE(framed_title.has_value());
  EXPECT_EQ((*framed_title)->clone_handles().front().names.family, "DejaVu Sans");
  EXPECT_EQ((*framed_title)->font_size(), 10.0);
}

TEST(FontConfigurationTest, FontRulesChooseTheStyle) {
  FontStackConfig config;
  config::StyleRule bold;
  bold.intensity = cell::Intensity::Bold;
  bold.font = style_of({family("JetBrains Mono", 700)});
  config::StyleRule italic;
  italic.italic = true;
  italic.font = style_of({family("Roboto")});
  config.font_rules = {bold, italic};
  struct Case {
    cell::Intensity intensity;
    bool italic;
    std::optional<cell::PaletteIndex> palette;
    config::BoldBrightenMode mode;
    const config::TextStyle* expected;
  };
  // Palette index 3 is a normal ANSI colour that can be brightened, while 9 is already a bright
  // one, so bold text in 9 stays bold even under BrightOnly. In the bold italic case the intensity
  // counts as normal, so the bold rule is passed over and the italic rule matches, although bold
  // is listed first.
  const Case cases[] = {
      {cell::Intensity::Normal, false, {}, config::BoldBrightenMode::BrightAndBold, &config.font},
      {cell::Intensity::Bold, false, {}, config::BoldBrightenMode::BrightOnly, &bold.font},
      {cell::Intensity::Bold, false, 3, config::BoldBrightenMode::BrightAndBold, &bold.font},
      // Bold in an ANSI colour that only brightens: compared as normal.
      {cell::Intensity::Bold, false, 3, config::BoldBrightenMode::BrightOnly, &config.font},
      {cell::Intensity::Bold, true, 3, config::BoldBrightenMode::BrightOnly, &italic.font},
      {cell::Intensity::Bold, false, 9, config::BoldBrightenMode::BrightOnly, &bold.font},
  };
  for (const Case& c : cases) {
    config.bold_brightens_ansi_colors = c.mode;
    cell::CellAttributes attributes;
    attributes.set_intensity(c.intensity).set_italic(c.italic);
    if (c.palette) attributes.set_foreground(cell::ColorAttribute::palette(*c.palette));
    EXPECT_EQ(FontConfiguration::match_style(config, attributes), *c.expected);
  }
}

TEST(FontConfigurationTest, CapHeightsScaleOtherStyles) {
  // Large enough that the measured cap heights differ by whole pixels.
  FontStackConfig config;
  config.font_size = 48.0;
  config.use_cap_height_to_scale_fallback_fonts = true;
  auto made = make(config);
  // Asked for before the default font, so the scaling must work without the caller having resolved
  // the primary font first.
  auto roboto = made->fonts->resolve_font(style_of({family("Roboto")}));
  ASSERT_TRUE(roboto.has_value()) << roboto.error().to_string();
  auto primary = made->fonts->default_font();
  ASSERT_TRUE(primary.has_value());
  EXPECT_EQ((*primary)->font_size(), 48.0);
  const auto& p = (*primary)->metrics();
  const auto& r = (*roboto)->metrics();
  ASSERT_TRUE(p.cap_height && r.cap_height);
  // The configured size must have changed, and the next check shows it changed in the right
  // direction: both cap heights end up within one pixel. The primary font itself keeps 48 points.
  EXPECT_NE((*roboto)->font_size(), 48.0);
  EXPECT_NEAR(*r.cap_height, *p.cap_height, 1.0) << "cap heights brought together";

  // The control case: with the option off, the same family keeps the configured size. make takes
  // its configuration by value, so changing `config` here does not affect the first one.
  config.use_cap_height_to_scale_fallback_fonts = false;
  auto unscaled = make(config);
  auto plain = unscaled->fonts->resolve_font(style_of({family("Roboto")}));
  ASSERT_TRUE(plain.has_value());
  EXPECT_EQ((*plain)->font_size(), 48.0);
}

TEST(FontConfigurationTest, FontsThatCannotBeFoundAreReported) {
  FontStackConfig config;
  config.font = style_of({family("No Such Family Anywhere")});
  auto made = make(config);
  auto font = made->fonts->default_font();
  ASSERT_TRUE(font.has_value()) << font.error().to_string();
  // Exactly one message: fallback entries are not reported, and a missing family is no error for
  // default_font itself.
  ASSERT_EQ(made->config_errors.size(), 1u);
  EXPECT_THAT(made->config_errors[0],
              HasSubstr("Unable to load a font specified by your font=corvane.font('No Such "
                        "Family Anywhere'"));
  // The family was requested at weight 400 in normal style, so the note on variants is left out
  // and "See" follows directly on "intended".
  EXPECT_THAT(made->config_errors[0], Not(HasSubstr("An alternative variant")));
  EXPECT_TRUE(made->config_errors[0].ends_with(
      "Fallback(s) are being used instead, and the terminal may not render as intended. See " +
      std::string(kFontDocumentationPage) + " for more information"))
      << made->config_errors[0];
  EXPECT_EQ((*font)->clone_handles().front().names.family, "JetBrains Mono")
      << "the fallbacks serve the style";

  // Weight 700 makes this differ from the configured entry while the family stays the same, which
  // selects the wording about synthesized rules and adds the note on variants.
  const std::string bold =
      unloaded_font_message(family("No Such Family Anywhere", 700), config.font);
  EXPECT_THAT(bold, HasSubstr("Note that corvane will synthesize font_rules"));
  EXPECT_THAT(bold, HasSubstr("An alternative variant of the font was requested"));
  EXPECT_TRUE(bold.ends_with("must be installed. See " + std::string(kFontDocumentationPage) +
                              " for more information"))
      << bold;
  // A family that the font option does not contain gets the plain font_rules wording.
  EXPECT_THAT(unloaded_font_message(family("Other"), config.font),
              HasSubstr("Unable to load a font matching one of your font_rules: "));
}

// make expects the configuration itself to be created, so the unsupported shaper must show up only
// when the first font is resolved. The error passes up through load_handles_and_shaper to the
// caller of default_font.
TEST(FontConfigurationTest, AnAllsortsShaperIsAnError) {
  FontStackConfig config;
  config.font_options.font_shaper = FontShaperSelection::Allsorts;
  auto made = make(config);
  auto font = made->fonts->default_font();
  ASSERT_FALSE(font.has_value());
  EXPECT_THAT(font.error().to_string(),
              HasSubstr("The incomplete Allsorts shaper has been removed"));
}

}  // namespace
}  // namespace font::loaded
