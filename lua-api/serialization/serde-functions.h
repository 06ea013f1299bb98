#pragma once

// The corvane.serde module: json_decode, yaml_decode, toml_decode,
// json_encode, yaml_encode, toml_encode, json_encode_pretty and
// toml_encode_pretty, plus the older names corvane.json_parse (json_decode)
// and corvane.json_encode. Decoders take one text (a string or a number,
// which must be UTF-8) and return one Lua value; encoders take any value
// (nil when missing) and return one string. Every failure is raised as a
// Lua error.
//
//   lua_support::add_context_setup_func(lua_api::serialization::register_module);

#include "errors/error.h"
#include "lua-support/lua-state.h"

namespace lua_api::serialization {

// The setup function every Lua context runs.
errors::Result<void> register_module(lua_State* L);

}  // namespace lua_api::serialization
