// Shaping a screen of mixed text (code with ligatures, CJK, emoji) through a
// loaded font: cold (every line shaped, fonts already open), with a shape
// cache of whole lines warm, and raw HarfBuzz shaping of the same lines with
// the primary font for comparison. Goals: a warm screen well under 1 ms, cold
// shaping within 1.5× of raw HarfBuzz.

#include <benchmark/benchmark.h>

#include <hb-ft.h>
#include <hb.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "font/loaded/font-configuration.h"

namespace {

// Builds 48 rows by cycling through the five samples. The row number at the end makes each row
// distinct: row 5 is the first sample again, but ends in " 5" where row 0 ends in " 0". A cache
// keyed by whole lines therefore holds 48 entries, not five.
std::vector<std::string> screen() {
  const std::vector<std::string> lines = {
      "    if (x -> y != z && a >= b) { return foo::bar(x); } // => ok",
      "漢字とかなの混ざった行、一二三四五六七八九十。テスト中です",
      "build passed \U0001F600 \U0001F44D\U0001F3FD deploy \U0001F680 done \u2705",
      "fn main() { let v: Vec<u8> = vec![0x10, 0xff]; println!(\"{v:?}\"); }",
      "$ ls -la /usr/share/fonts | grep -i noto | wc -l  # <!-- === --> ",
  };
  std::vector<std::string> rows;
  for (int i = 0; i < 48; ++i) rows.push_back(lines[i % lines.size()] + " " + std::to_string(i));
  return rows;
}

// Keeps the configuration alive together with the font that was taken from it.
struct Loaded {
  std::optional<font::loaded::FontConfiguration> fonts;
  std::shared_ptr<font::loaded::LoadedFont> font;
};

Loaded& loaded() {
  // Initialized on the first call, which bears the whole cost of loading; later calls return the
  // same object. With no font there is nothing to measure, so a failure aborts the program.
  static Loaded l = [] {
    Loaded l;
    auto fonts = font::loaded::FontConfiguration::create(
        std::make_shared<font::loaded::FontStackConfig>(), 96);
    if (!fonts) std::abort();
    l.fonts = std::move(*fonts);
    auto font = l.fonts->default_font();
    if (!font) std::abort();
    l.font = *font;
    // Resolve every fallback first, so that timing sees shaping only.
    for (const std::string& line : screen()) {
      (void)l.font->blocking_shape(line, std::nullopt, bidi::Direction::LeftToRight, std::nullopt,
                                   nullptr);
    }
    return l;
  }();
  return l;
}

errors::Result<std::vector<font::shape::GlyphInfo>> shape_line(const std::string& line) {
  return loaded().font->shape(line, {}, {}, std::nullopt, bidi::Direction::LeftToRight,
                              std::nullopt, nullptr);
}

void BM_ShapeScreenCold(benchmark::State& state) {
  const auto rows = screen();
  // Called for its side effect: loading and the fallback warm-up happen here instead of in the
  // first timed iteration.
  loaded();
  for (auto _ : state) {
    for (const std::string& line : rows) benchmark::DoNotOptimize(shape_line(line));
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(rows.size()));
}
BENCHMARK(BM_ShapeScreenCold)->Unit(benchmark::kMicrosecond);

void BM_ShapeScreenWarmCache(benchmark::State& state) {
  const auto rows = screen();
  std::map<std::string, std::vector<font::shape::GlyphInfo>, std::less<>> cache;
  // Filling the cache also triggers the loading through shape_line, before timing starts.
  // Dereferencing the result requires that each row can be shaped.
  for (const std::string& line : rows) cache.emplace(line, *shape_line(line));
  for (auto _ : state) {
    for (const std::string& line : rows) {
      auto it = cache.find(line);
      // Since all rows were put in beforehand, this branch is not taken in the timed loop, which
      // measures 48 map lookups by string comparison.
      if (it == cache.end()) it = cache.emplace(line, *shape_line(line)).first;
      benchmark::DoNotOptimize(it->second.data());
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(rows.size()));
}
BENCHMARK(BM_ShapeScreenWarmCache)->Unit(benchmark::kMicrosecond);

void BM_RawHarfbuzzScreen(benchmark::State& state) {
  const auto rows = screen();
  FT_Library library;
  FT_Init_FreeType(&library);
  FT_Face face;
  FT_New_Face(library, "/usr/share/fonts/truetype/jetbrains-mono/JetBrainsMono-Regular.ttf", 0,
              &face);
  // FreeType takes sizes in 64ths of a point, so 12 * 64 is 12 pt, which at 96 dpi makes 16 pixels
  // per em. A width of 0 means the same as the height.
  FT_Set_Char_Size(face, 0, 12 * 64, 96, 96);
  // The HarfBuzz font takes its own reference to the face, so FT_Done_Face at the end gives up
  // only the one held here.
  hb_font_t* font = hb_ft_font_create_referenced(face);
  hb_buffer_t* buffer = hb_buffer_create();
  // The range from 0 to ~0u applies each feature to the whole buffer, whatever the line's length.
  const hb_feature_t features[] = {{HB_TAG('k', 'e', 'r', 'n'), 1, 0, ~0u},
                                   {HB_TAG('l', 'i', 'g', 'a'), 1, 0, ~0u},
                                   {HB_TAG('c', 'l', 'i', 'g'), 1, 0, ~0u}};
  for (auto _ : state) {
    for (const std::string& line : rows) {
      // One buffer serves all rows. The reset also clears direction, script and language, which is
      // why they are guessed anew for each row.
      hb_buffer_reset(buffer);
      hb_buffer_add_utf8(buffer, line.data(), static_cast<int>(line.size()), 0, -1);
      hb_buffer_guess_segment_properties(buffer);
      // Each row is shaped as a single run with one font: characters the font lacks get its
      // missing glyph, with no fallback search.
      hb_shape(font, buffer, features, 3);
      benchmark::DoNotOptimize(hb_buffer_get_glyph_positions(buffer, nullptr));
    }
  }
  // Items are rows in all three benchmarks, so their rates compare directly.
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(rows.size()));
  hb_buffer_destroy(buffer);
  hb_font_destroy(font);
  FT_Done_Face(face);
  FT_Done_FreeType(library);
}
BENCHMARK(BM_RawHarfbuzzScreen)->Unit(benchmark::kMicrosecond);

}  // namespace
