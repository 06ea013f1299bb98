#pragma once

// Files that only the person may read, written in one go: the file is
// created exclusively with mode 0600 (never through an existing file or a
// symbolic link), so it is never readable by anybody else, not even for the
// moment between creating and restricting it.
//
//   auto written = lua_api::write_private_file("/run/user/1000/tondrel-tty/context-1-ab.json", json);

#include <string>
#include <string_view>

#include "errors/error.h"
#include "lua-support/lua-state.h"

namespace lua_api {

// Creates `path` (which must not exist) and writes `text` into it. On
// failure nothing is left behind; the error reads "{path}: {reason}".
errors::Result<void> write_private_file(const std::string& path, std::string_view text);

// Pushes the table of the `tondrel.files` module: write_private_file(path,
// text) returns true, or nil and the error text.
void push_tondrel_files_module(lua_State* L);

}  // namespace lua_api
