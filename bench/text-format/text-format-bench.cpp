// Styled text as the tab bar and the status bar make it: format items to
// escape text (from C++ and through corvane.format), cutting titles to the
// tab width, and glyph lookups by name.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "lua-api/vantile-funcs/escape-rendering.h"
#include "lua-api/vantile-funcs/text-cells.h"
#include "lua-api/vantile-funcs/vantile-funcs.h"
#include "vantile/nerd-fonts/nerd-font-glyphs.h"

namespace {

using lua_api::vantile_funcs::FormatColor;
using lua_api::vantile_funcs::FormatItem;

// A tab title with an index, a coloured marker and a reset: the shape a
// format-tab-title handler returns.
std::vector<FormatItem> tab_title_items() {
  return {
      FormatItem::background(FormatColor::color("#1f1f28")),
      FormatItem::foreground(FormatColor::ansi_color(escape_parser::AnsiColor::Yellow)),
      FormatItem::text_item(" 3: "),
      FormatItem::reset_attributes(),
      FormatItem::text_item("vim ~/src/tondrel-tty/lua-api/vantile-funcs/format-item.cpp "),
  };
}

void BM_FormatAsEscapes(benchmark::State& state) {
  const auto items = tab_title_items();
  for (auto _ : state) {
    auto text = lua_api::vantile_funcs::format_as_escapes(items);
    benchmark::DoNotOptimize(text);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(items.size()));
}
BENCHMARK(BM_FormatAsEscapes);

// The status bar of the Tondrel layer, as it calls corvane.format.
void BM_LuaFormatStatusBar(benchmark::State& state) {
  auto lua = lua_support::LuaState::create();
  lua_State* L = (*lua)->get();
  if (!lua_api::vantile_funcs::register_module(L)) {
    state.SkipWithError("register_module failed");
    return;
  }
  luaL_loadstring(L, R"(
    local format = require('corvane').format
    local items = {
      {Text = ' '}, {Attribute = {Intensity = 'Bold'}}, {Foreground = {AnsiColor = 'Yellow'}},
      {Text = 'asking'}, 'ResetAttributes', {Attribute = {Intensity = 'Half'}}, {Text = ' · '},
      'ResetAttributes', {Text = 'claude · 12k tokens'}, {Text = ' '},
    }
    return function() return format(items) end
  )");
  lua_call(L, 0, 1);
  for (auto _ : state) {
    lua_pushvalue(L, -1);
    lua_call(L, 0, 1);
    benchmark::DoNotOptimize(lua_tostring(L, -1));
    lua_pop(L, 1);
  }
}
BENCHMARK(BM_LuaFormatStatusBar);

void BM_TruncateRight(benchmark::State& state) {
  std::string title;
  for (int i = 0; i < 20; ++i) title += "build \u4e2d\u6587 e\u0301 ";
  for (auto _ : state) {
    auto cut = lua_api::vantile_funcs::truncate_right(title, 40);
    benchmark::DoNotOptimize(cut);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(title.size()));
}
BENCHMARK(BM_TruncateRight);

void BM_NerdFontLookup(benchmark::State& state) {
  const std::string_view names[] = {"md_git", "pl_left_hard_divider", "fa_github", "no_such_icon"};
  vantile::nerd_font_glyph(names[0]);  // builds the map outside the loop
  std::size_t i = 0;
  for (auto _ : state) {
    auto glyph = vantile::nerd_font_glyph(names[i++ % 4]);
    benchmark::DoNotOptimize(glyph);
  }
}
BENCHMARK(BM_NerdFontLookup);

}  // namespace
