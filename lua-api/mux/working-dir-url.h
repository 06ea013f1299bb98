#pragma once

// The `Url` object through which a pane's working directory reaches Lua,
// over the URL text the pane reports (already in serialized form, as panes
// build it: "file:///home/me/src/"). Its read-only fields are scheme,
// username, password, host, port, query, fragment, path and file_path (the
// percent-decoded local path); tostring gives the text. Reading any other
// key fails with "attempt to get an unknown field '{key}'".
//
// This splits a serialized URL into its parts; it does not parse arbitrary
// URL texts. The URL module's own object takes its place when it exists.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "errors/error.h"
#include "lua-support/lua-state.h"

namespace lua_api {

struct UrlParts {
  std::string scheme;
  std::string username;
  std::optional<std::string> password;
  std::optional<std::string> host;
  std::optional<std::uint16_t> port;
  std::string path;
  std::optional<std::string> query;
  std::optional<std::string> fragment;
};

// The parts of a URL text; none when it does not start with a scheme.
std::optional<UrlParts> split_url(std::string_view text);

// The local path of a URL path: nil unless it starts with "/"; each segment
// percent-decoded; a drive letter path ("/C:") gains a final "/".
std::optional<std::string> file_path_of(std::string_view path);

// Pushes a Url over `text`, or nil when there is none or it has no scheme.
errors::Result<void> push_working_dir_url(lua_State* L, const std::optional<std::string>& text);

}  // namespace lua_api
