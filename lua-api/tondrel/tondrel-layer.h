#pragma once

// The Tondrel layer in every Lua context: the module texts `tondrel` and
// `tondrel.core` (compiled into package.preload, run only when a
// configuration requires them) and the small native module `tondrel.files`
// that they write their private files with.
//
//   lua_api::register_tondrel_layer();  // once; make_lua_context calls it

namespace lua_api {

// Adds both module texts to the built-in module table and the setup
// function of `tondrel.files`. Only the first call does anything.
void register_tondrel_layer();

}  // namespace lua_api
