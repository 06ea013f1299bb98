#pragma once

// corvane.url: parse(text) gives a Url for absolute URL text or raises
// "{reason} while parsing {text} as URL"; encode(text) escapes every byte
// but letters, digits and "*-._" as "%XX" (a space as "%20", never "+").
// Both take a string (UTF-8) or a number as its text.
//
//   lua_support::add_context_setup_func(lua_api::url_funcs::register_module);

#include <string>
#include <string_view>

#include "errors/error.h"
#include "lua-support/lua-state.h"

namespace lua_api::url_funcs {

errors::Result<void> register_module(lua_State* L);

// What corvane.url.encode returns.
std::string encode_component(std::string_view text);

}  // namespace lua_api::url_funcs
