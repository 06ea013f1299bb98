// The command-line and per-window overrides.

#include "config/load/command-line-overrides.h"

#include <string>

#include <fmt/format.h>
#include <utf8proc.h>

#include "config/load/lua-chunk.h"
#include "config/log-targets.h"
#include "dynamic-value/error.h"
#include "logging/log.h"
#include "lua-support/lua-convert.h"
#include "utf8/decode.h"
#include "utf8/encode.h"

namespace config::load {
namespace {

constexpr std::string_view kIndent = "                ";  // 16 spaces

// Kept on the stack while the overrides are applied, so that a Lua error in
// one of them reports its position inside this text.
constexpr std::string_view kAssignChunk =
    "\n"
    "                    return function(config, key, value)\n"
    "                        config[key] = value;\n"
    "                        return config;\n"
    "                    end\n"
    "                    ";

bool needs_code_point_escape(char32_t c) {
  if (c == U' ') return false;
  switch (utf8proc_category(static_cast<utf8proc_int32_t>(c))) {
    case UTF8PROC_CATEGORY_CC:
    case UTF8PROC_CATEGORY_CF:
    case UTF8PROC_CATEGORY_CS:
    case UTF8PROC_CATEGORY_CO:
    case UTF8PROC_CATEGORY_CN:
    case UTF8PROC_CATEGORY_ZS:
    case UTF8PROC_CATEGORY_ZL:
    case UTF8PROC_CATEGORY_ZP:
    case UTF8PROC_CATEGORY_MN:
    case UTF8PROC_CATEGORY_ME:
      return true;
    default:
      return false;
  }
}

}  // namespace

std::string escape_value_text(std::string_view value) {
  std::string out;
  out.reserve(value.size());
  for (char32_t c : utf8::decode_lossy(value)) {
    switch (c) {
      case U'\\': out += "\\\\"; break;
      case U'\'': out += "\\'"; break;
      case U'"': out += "\\\""; break;
      case U'\t': out += "\\t"; break;
      case U'\r': out += "\\r"; break;
      case U'\n': out += "\\n"; break;
      case U'\0': out += "\\0"; break;
      default:
        if (needs_code_point_escape(c)) {
          out += fmt::format("\\u{{{:x}}}", static_cast<std::uint32_t>(c));
        } else {
          utf8::append(out, c);
        }
    }
  }
  return out;
}

std::string override_chunk_text(const OverridePair& pair) {
  std::string text = "\n";
  text += fmt::format("{}local corvane = require 'corvane';\n", kIndent);
  text += fmt::format("{}local value = {};\n", kIndent, pair.value);
  text += fmt::format("{}if value == nil then\n", kIndent);
  text += fmt::format(
      "{}    error(\"{} evaluated as nil. Check for missing quotes or other syntax issues\")\n",
      kIndent, escape_value_text(pair.value));
  text += fmt::format("{}end\n", kIndent);
  text += fmt::format("{}config.{} = value;\n", kIndent, pair.name);
  text += fmt::format("{}return config;\n", kIndent);
  text += kIndent;
  return text;
}

std::string override_chunk_name(const OverridePair& pair) {
  return fmt::format("--config {}={}", pair.name, pair.value);
}

errors::Result<void> apply_overrides_to(lua_State* L, const std::vector<OverridePair>& pairs) {
  for (const auto& pair : pairs) {
    if (pair.value == "nil") continue;
    // The name goes into the chunk as written: overrides come only from the
    // user's own command line, and a name that is no option fails in the
    // conversion to Config, like any other unknown key.
    lua_pushvalue(L, -1);
    lua_setglobal(L, "config");
    logging::debug(kConfigLogTarget, "Apply {}={} to config", pair.name, pair.value);
    if (auto ran = run_chunk(L, override_chunk_text(pair), override_chunk_name(pair)); !ran) {
      return ran;
    }
    lua_replace(L, -2);
  }
  return {};
}

errors::Result<void> apply_override_table_to(lua_State* L, const dynamic_value::Value& overrides) {
  if (auto assign = run_chunk(L, kAssignChunk, kAssignChunk); !assign) return assign;
  // Stack: the configuration value, then the assigning function. Whatever
  // happens, only the configuration value is left.
  const int function_index = lua_gettop(L);
  auto result = [&]() -> errors::Result<void> {
    const auto* object = overrides.as_object();
    if (object == nullptr) return {};
    for (const auto& [key, value] : *object) {
      if (auto room = lua_support::ensure_stack(L, 4); !room) return room;
      lua_pushvalue(L, function_index);
      lua_pushvalue(L, function_index - 1);
      if (auto pushed = lua_support::dynamic_to_lua_value(L, key); !pushed) return pushed;
      if (auto pushed = lua_support::dynamic_to_lua_value(L, value); !pushed) return pushed;
      if (auto called = lua_support::call_protected(L, 3, 1); !called) return called;
      lua_replace(L, function_index - 1);
    }
    return {};
  }();
  lua_settop(L, function_index - 1);
  return result;
}

}  // namespace config::load
