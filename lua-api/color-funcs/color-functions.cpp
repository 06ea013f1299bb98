// The functions of corvane.color and their registration.

#include "lua-api/color-funcs/color-functions.h"

#include <climits>
#include <string>
#include <vector>

#include "config/appearance/color-scheme-file.h"
#include "config/appearance/color-schemes.h"
#include "config/appearance/palette.h"
#include "lua-api/color-funcs/color-object.h"
#include "lua-api/color-funcs/image-colors.h"
#include "lua-api/color-funcs/scheme-import.h"
#include "lua-api/corvane/config-glue.h"
#include "lua-api/time-funcs/lua-arguments.h"
#include "lua-support/lua-function.h"
#include "lua-support/lua-integer.h"
#include "lua-support/module-registry.h"
#include "term/terminal/color-palette.h"

namespace lua_api::color_funcs {

namespace {

using color::SrgbaTuple;
using lua_support::bad_argument;

// Lua takes table size hints as int. The hint only preallocates, so a count above INT_MAX is cut
// to fit and the table can still grow past it.
int capped(std::size_t n) { return n > INT_MAX ? INT_MAX : static_cast<int>(n); }

// Leaves one new table on the stack and returns 1, the number of results handed to the script. An
// empty list gives an empty table.
errors::Result<int> push_color_list(lua_State* L, const std::vector<SrgbaTuple>& colors) {
  // One reservation serves a list of any length: a colour is moved off the stack into the table
  // before the next is pushed, and push_color reserves its own slots.
  if (auto room = lua_support::ensure_stack(L, 8); !room) return std::unexpected(std::move(room.error()));
  lua_createtable(L, capped(colors.size()), 0);
  for (std::size_t i = 0; i < colors.size(); ++i) {
    if (auto pushed = push_color(L, colors[i]); !pushed) return std::unexpected(std::move(pushed.error()));
    // Lua sequences start at 1, so colors[0] goes to index 1. The call pops the colour, which
    // leaves the table on top for the next round.
    lua_rawseti(L, -2, static_cast<lua_Integer>(i + 1));
  }
  return 1;
}

// The palette table, then the metadata table.
errors::Result<int> push_scheme(lua_State* L, const config::ColorSchemeFile& scheme) {
  if (auto pushed = push_record(L, scheme.colors); !pushed) return std::unexpected(std::move(pushed.error()));
  if (auto pushed = push_record(L, scheme.metadata); !pushed) return std::unexpected(std::move(pushed.error()));
  // Two results: `local colors, metadata = ...` receives both, and a caller that keeps one value
  // gets the palette.
  return 2;
}

errors::Result<int> parse(lua_State* L) {
  auto text = lua_support::arg_utf8_text(L, 1);
  if (!text) return std::unexpected(std::move(text.error()));
  auto parsed = config::RgbaColor::parse(*text);
  if (!parsed) return errors::fail(parsed.error());
  if (auto pushed = push_color(L, parsed->color); !pushed) return std::unexpected(std::move(pushed.error()));
  return 1;
}

// Reads hue, saturation, lightness and alpha from arguments 1 to 4 and stops at the first one that
// fails to convert, before a colour is pushed.
errors::Result<int> from_hsla(lua_State* L) {
  double values[4] = {};
  for (int i = 0; i < 4; ++i) {
    auto value = time_funcs::float_argument(L, i + 1, {});
    if (!value) return std::unexpected(std::move(value.error()));
    values[i] = *value;
  }
  if (auto pushed = push_color(L, SrgbaTuple::from_hsla(values[0], values[1], values[2], values[3]));
      !pushed) {
    return std::unexpected(std::move(pushed.error()));
  }
  return 1;
}

errors::Result<int> extract_colors(lua_State* L) {
  auto file_name = lua_support::arg_utf8_text(L, 1);
  if (!file_name) return std::unexpected(std::move(file_name.error()));
  ExtractColorParams params;
  // An absent argument and an explicit nil both keep the defaults of ExtractColorParams.
  if (!lua_isnoneornil(L, 2)) {
    auto given = extract_params_from_lua(L, 2);
    if (!given) return std::unexpected(bad_argument(2, given.error()));
    params = *given;
  }
  auto colors = extract_colors_from_image(*file_name, params);
  if (!colors) return std::unexpected(std::move(colors.error()));
  return push_color_list(L, *colors);
}

errors::Result<int> get_default_colors(lua_State* L) {
  const config::Palette palette = config::palette_from_color_palette(term::ColorPalette::default_palette());
  if (auto pushed = push_record(L, palette); !pushed) return std::unexpected(std::move(pushed.error()));
  return 1;
}

errors::Result<int> load_scheme(lua_State* L) {
  auto file_name = lua_support::arg_utf8_text(L, 1);
  if (!file_name) return std::unexpected(std::move(file_name.error()));
  auto text = read_text_file(*file_name);
  if (!text) return std::unexpected(std::move(text.error()));
  auto scheme = config::ColorSchemeFile::from_toml_str(*text);
  if (!scheme) return std::unexpected(std::move(scheme.error()));
  return push_scheme(L, *scheme);
}

errors::Result<int> save_scheme(lua_State* L) {
  // All three arguments are converted before the save starts, so a bad one is reported without the
  // file being written.
  auto colors = palette_from_lua(L, 1);
  if (!colors) return std::unexpected(bad_argument(1, colors.error()));
  auto metadata = color_scheme_metadata_from_lua(L, 2);
  if (!metadata) return std::unexpected(bad_argument(2, metadata.error()));
  auto file_name = lua_support::arg_utf8_text(L, 3);
  if (!file_name) return std::unexpected(std::move(file_name.error()));
  const config::ColorSchemeFile scheme{std::move(*colors), std::move(*metadata)};
  if (auto saved = scheme.save_to_file(*file_name); !saved) return std::unexpected(std::move(saved.error()));
  return 0;
}

// The loader is a template argument, not a runtime one, because lua_function takes its body at
// compile time. Each loader thus gets a plain function of its own, with the same argument handling
// and the same two results as load_scheme.
template <errors::Result<config::ColorSchemeFile> (*Load)(const std::string&)>
errors::Result<int> import_scheme(lua_State* L) {
  auto file_name = lua_support::arg_utf8_text(L, 1);
  if (!file_name) return std::unexpected(std::move(file_name.error()));
  auto scheme = Load(*file_name);
  if (!scheme) return std::unexpected(std::move(scheme.error()));
  return push_scheme(L, *scheme);
}

errors::Result<int> gradient(lua_State* L) {
  auto description = gradient_from_lua(L, 1);
  if (!description) return std::unexpected(bad_argument(1, description.error()));
  auto count = lua_support::integer_at<std::size_t>(L, 2, "usize");
  if (!count) return std::unexpected(bad_argument(2, count.error()));
  // Checked before the reserve below, so a huge count fails without allocating for it. The limit
  // itself is allowed: 1000000 passes and 1000001 is refused.
  if (*count > kMaxGradientColors) return errors::failf("gradient count {} exceeds {}", *count, kMaxGradientColors);
  auto built = config::build_gradient(*description);
  if (!built) {
    // Only the refusal itself, without what led to it.
    const auto contexts = built.error().contexts();
    return errors::fail(contexts.empty() ? built.error().root_message() : contexts.front());
  }
  // The gradient's domain is 0 to 1.
  constexpr double kStart = 0.0, kEnd = 1.0;
  std::vector<SrgbaTuple> colors;
  colors.reserve(*count);
  for (std::size_t i = 0; i < *count; ++i) {
    // Spreads the samples evenly with both ends included: a count of 5 gives 0, 0.25, 0.5, 0.75
    // and 1. A count of 1 is handled apart because it would divide 0 by 0, and yields the start.
    // With a count of 0 the loop body never runs, so the unsigned `*count - 1` has no chance to
    // wrap.
    const double t = *count == 1 ? kStart : kStart + static_cast<double>(i) * (kEnd - kStart) / static_cast<double>(*count - 1);
    const color_gradient::Rgba c = built->at(t);
    colors.push_back({static_cast<float>(c.r), static_cast<float>(c.g), static_cast<float>(c.b),
                      static_cast<float>(c.a)});
  }
  return push_color_list(L, colors);
}

errors::Result<int> builtin_schemes(lua_State* L) {
  const config::ColorSchemeMap schemes = config::color_schemes();
  if (auto room = lua_support::ensure_stack(L, 4); !room) return std::unexpected(std::move(room.error()));
  lua_createtable(L, 0, capped(schemes.size()));
  for (const auto& [name, palette] : schemes) {
    lua_pushlstring(L, name.data(), name.size());
    if (auto pushed = push_record(L, palette); !pushed) return std::unexpected(std::move(pushed.error()));
    // The name and the palette lie above the table, hence -3. The call pops both, so the stack
    // stays level however many schemes there are.
    lua_rawset(L, -3);
  }
  return 1;
}

// `table` must be an absolute index: the function is pushed before lua_setfield runs, which would
// shift the meaning of a negative one. set_alias has the same need.
void set_function(lua_State* L, int table, const char* name, lua_CFunction function) {
  lua_pushcfunction(L, function);
  lua_setfield(L, table, name);
}

// A second, distinct function value running the same body.
void set_alias(lua_State* L, int table, const char* name, lua_support::LuaFunctionBody body) {
  // Lua compares C functions without upvalues by pointer, so pushing the same one twice would give
  // two values that are equal under ==.
  lua_support::push_closure(L, body);
  lua_setfield(L, table, name);
}

}  // namespace

errors::Result<void> register_module(lua_State* L) {
  lua_support::StackGuard guard(L);
  if (auto table = lua_support::get_or_create_sub_module(L, "color"); !table) return table;
  // Kept as an absolute position, so it still names this table once the `corvane` module lies
  // above it; the set_alias calls below rely on that.
  const int color = lua_gettop(L);
  set_function(L, color, "parse", lua_support::lua_function<parse>);
  set_function(L, color, "from_hsla", lua_support::lua_function<from_hsla>);
  set_function(L, color, "extract_colors_from_image", lua_support::lua_function<extract_colors>);
  set_function(L, color, "get_default_colors", lua_support::lua_function<get_default_colors>);
  set_function(L, color, "load_scheme", lua_support::lua_function<load_scheme>);
  set_function(L, color, "save_scheme", lua_support::lua_function<save_scheme>);
  set_function(L, color, "load_terminal_sexy_scheme", lua_support::lua_function<import_scheme<load_sexy_file>>);
  set_function(L, color, "load_base16_scheme", lua_support::lua_function<import_scheme<load_base16_file>>);
  if (auto corvane = lua_support::get_or_create_module(L, "corvane"); !corvane) return corvane;
  const int corvane = lua_gettop(L);
  set_function(L, corvane, "gradient_colors", lua_support::lua_function<gradient>);
  set_alias(L, color, "gradient", gradient);
  set_function(L, corvane, "get_builtin_color_schemes", lua_support::lua_function<builtin_schemes>);
  set_alias(L, color, "get_builtin_schemes", builtin_schemes);
  return {};
}

}  // namespace lua_api::color_funcs
