// The nerdfonts userdata and its __index.

#include "lua-api/vantile-funcs/nerd-fonts-object.h"

#include <string>

#include "lua-api/vantile-funcs/lua-arguments.h"
#include "lua-support/lua-function.h"
#include "utf8/encode.h"
#include "vantile/nerd-fonts/nerd-font-glyphs.h"

namespace lua_api::vantile_funcs {

namespace {

// Serves lookups on the nerdfonts object: Lua calls __index with the object at 1 and the key at 2,
// and the glyph's code point goes back as UTF-8 text. push_nerd_fonts creates the object and gives
// it the metatable that leads here.
errors::Result<int> index_glyph(lua_State* L) {
  // A number key is looked up by its text, so 5 gives nil, while a table key is an error.
  auto name = text_argument(L, 2);
  if (!name) return std::unexpected(name.error());
  const auto glyph = vantile::nerd_font_glyph(*name);
  if (!glyph) {
    lua_pushnil(L);
    return 1;
  }
  std::string text;
  utf8::append(text, *glyph);
  lua_pushlstring(L, text.data(), text.size());
  return 1;
}

}  // namespace

void push_nerd_fonts(lua_State* L) {
  lua_newuserdatauv(L, 0, 0);
  // luaL_newmetatable also sets __name, which tostring shows.
  if (luaL_newmetatable(L, kNerdFontsTypeName)) {
    // Runs once per Lua state; later objects find the filled metatable in the registry.
    lua_pushcfunction(L, lua_support::lua_function<index_glyph>);
    lua_setfield(L, -2, "__index");
  }
  lua_setmetatable(L, -2);
}

}  // namespace lua_api::vantile_funcs
