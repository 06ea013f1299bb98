#pragma once

// The Url object: a read-only Lua value over one parsed URL, with the fields
// scheme, username, password, host, port, query, fragment, path and
// file_path (the percent-decoded local path, nil unless the path starts
// with "/"); tostring gives the normalized text. Reading any other key fails
// with "attempt to get an unknown field '{key}'"; the metatable is hidden.
// This is how a URL from anywhere (corvane.url.parse, a pane's working
// directory) reaches a script.

#include <optional>

#include "errors/error.h"
#include "lua-support/lua-state.h"
#include "url/url.h"

namespace lua_api::url_funcs {

// Pushes a new Url that owns `url`.
errors::Result<void> push_url(lua_State* L, url::Url url);

// Nil for none.
errors::Result<void> push_optional_url(lua_State* L, std::optional<url::Url> url);

}  // namespace lua_api::url_funcs
