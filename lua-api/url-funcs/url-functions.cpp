// corvane.url.parse and corvane.url.encode.

#include "lua-api/url-funcs/url-functions.h"

#include <fmt/format.h>

#include "lua-api/url-funcs/url-object.h"
#include "lua-support/lua-function.h"
#include "lua-support/module-registry.h"
#include "url/url.h"

namespace lua_api::url_funcs {

namespace {

// Explicit ranges keep the result independent of the C locale. Bytes from 0x80 up never match, so
// each byte of a multi-byte UTF-8 character is escaped on its own.
bool is_unescaped(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '*' ||
         c == '-' || c == '.' || c == '_';
}

errors::Result<int> parse(lua_State* L) {
  auto text = lua_support::arg_utf8_text(L, 1);
  if (!text) return std::unexpected(std::move(text.error()));
  auto parsed = url::parse(*text);
  if (!parsed) return errors::failf("{} while parsing {} as URL", parsed.error().to_string(), *text);
  if (auto pushed = push_url(L, std::move(*parsed)); !pushed) return std::unexpected(pushed.error());
  return 1;
}

errors::Result<int> encode(lua_State* L) {
  auto text = lua_support::arg_utf8_text(L, 1);
  if (!text) return std::unexpected(std::move(text.error()));
  const std::string encoded = encode_component(*text);
  lua_pushlstring(L, encoded.data(), encoded.size());
  return 1;
}

}  // namespace

std::string encode_component(std::string_view text) {
  std::string out;
  // The input size is only a lower bound: each escaped byte takes three characters, so "a b" grows
  // from 3 to 5.
  out.reserve(text.size());
  for (const char c : text) {
    // The cast gives a value from 0 to 255 even where char is signed, so byte 0xC3 is written as
    // %C3.
    const auto byte = static_cast<unsigned char>(c);
    if (is_unescaped(byte)) {
      out += c;
    } else {
      out += fmt::format("%{:02X}", byte);
    }
  }
  return out;
}

errors::Result<void> register_module(lua_State* L) {
  lua_support::StackGuard guard(L);
  if (auto table = lua_support::get_or_create_sub_module(L, "url"); !table) return table;
  // An absolute index keeps pointing at the module table while functions are pushed above it; each
  // lua_setfield pops its function again.
  const int module = lua_gettop(L);
  lua_pushcfunction(L, lua_support::lua_function<parse>);
  lua_setfield(L, module, "parse");
  lua_pushcfunction(L, lua_support::lua_function<encode>);
  lua_setfield(L, module, "encode");
  return {};
}

}  // namespace lua_api::url_funcs
