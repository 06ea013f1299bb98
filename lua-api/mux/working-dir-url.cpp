// The Url object of a pane's working directory: splitting a serialized URL
// and the object's fields.

#include "lua-api/mux/working-dir-url.h"

#include <algorithm>
#include <cctype>

#include <fmt/format.h>

namespace lua_api {

namespace {

// Gives Lua a URL object that stores nothing but the text and splits it again on each field read.
// push_working_dir_url accepts a text only if split_url does, keeps it as the userdata's user
// value and attaches a metatable shared within the Lua state. A field read then runs through
// url_index, parts_at and push_field, while tostring hands back the stored text. file_path_of
// works on the split path alone and does the percent-decoding.
constexpr const char* kUrlMetatable = "Url";

// The cast is needed because isalpha is undefined for a negative char, which a non-ASCII byte can
// be.
bool is_scheme_start(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }
bool is_scheme_byte(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '+' || c == '-' || c == '.';
}

// Expects a lowercase scheme; split_url lowers it before the authority is read.
std::optional<std::uint16_t> default_port(std::string_view scheme) {
  if (scheme == "http" || scheme == "ws") return 80;
  if (scheme == "https" || scheme == "wss") return 443;
  if (scheme == "ftp") return 21;
  return std::nullopt;
}

// Returns -1 for anything but a hex digit, which tells file_path_of to leave a "%" as it stands.
int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Takes the authority's parts off `rest` (after "//").
void split_authority(std::string_view authority, UrlParts& parts) {
  // The last "@" ends the user info, so "a@b@host" has the user name "a@b".
  const std::size_t at = authority.rfind('@');
  if (at != std::string_view::npos) {
    const std::string_view user_info = authority.substr(0, at);
    // The first colon divides name from password, so a password may hold more colons. With no
    // colon, substr takes the whole text and the password stays absent.
    const std::size_t colon = user_info.find(':');
    parts.username = std::string(user_info.substr(0, colon));
    if (colon != std::string_view::npos) parts.password = std::string(user_info.substr(colon + 1));
    authority.remove_prefix(at + 1);
  }
  // A colon after the closing bracket of an IPv6 address, or any colon.
  const std::size_t bracket = authority.rfind(']');
  // In "[::1]:8443" the bracket is at 4, so the search starts there and finds the colon at 5, not
  // the ones inside the address.
  const std::size_t colon = authority.find(':', bracket == std::string_view::npos ? 0 : bracket);
  std::string_view host = authority.substr(0, colon);
  if (colon != std::string_view::npos) {
    const std::string_view digits = authority.substr(colon + 1);
    unsigned value = 0;
    // Five digits reach 99999 at most, which the range check below can still judge. Longer text
    // may wrap the unsigned value, but ok is already false by then.
    bool ok = !digits.empty() && digits.size() <= 5;
    for (char c : digits) {
      ok = ok && std::isdigit(static_cast<unsigned char>(c)) != 0;
      value = value * 10 + static_cast<unsigned>(c - '0');
    }
    // An empty optional differs from any number, so a scheme without a default keeps its port. A
    // port that is malformed or above 65535 is left out, and the host is still kept.
    if (ok && value <= 65535 && default_port(parts.scheme) != value) {
      parts.port = static_cast<std::uint16_t>(value);
    }
  }
  if (parts.scheme == "file" && (host.empty() || host == "localhost")) return;
  parts.host = std::string(host);
}

// Expects the Url at index 1. The result refers to the caller's storage, and the parts are copied
// out of the Lua string before it is popped.
UrlParts& parts_at(lua_State* L, UrlParts& storage) {
  lua_getiuservalue(L, 1, 1);
  std::size_t len = 0;
  const char* text = lua_tolstring(L, -1, &len);
  storage = split_url(std::string_view(text ? text : "", len)).value_or(UrlParts{});
  lua_pop(L, 1);
  return storage;
}

// Keeps absent and empty apart for Lua: nil for no query, "" for a URL that ends in "?".
void push_optional(lua_State* L, const std::optional<std::string>& text) {
  if (text) {
    lua_pushlstring(L, text->data(), text->size());
  } else {
    lua_pushnil(L);
  }
}

// Builds the value of one field; false for an unknown key.
bool push_field(lua_State* L, std::string_view key, const UrlParts& parts) {
  if (key == "scheme") {
    lua_pushlstring(L, parts.scheme.data(), parts.scheme.size());
  } else if (key == "username") {
    lua_pushlstring(L, parts.username.data(), parts.username.size());
  } else if (key == "password") {
    push_optional(L, parts.password);
  } else if (key == "host") {
    push_optional(L, parts.host);
  } else if (key == "port") {
    if (parts.port) {
      lua_pushinteger(L, *parts.port);
    } else {
      lua_pushnil(L);
    }
  } else if (key == "query") {
    push_optional(L, parts.query);
  } else if (key == "fragment") {
    push_optional(L, parts.fragment);
  } else if (key == "path") {
    lua_pushlstring(L, parts.path.data(), parts.path.size());
  } else if (key == "file_path") {
    push_optional(L, file_path_of(parts.path));
  } else {
    return false;
  }
  return true;
}

// lua_error does not return and may leave by longjmp, which skips C++ destructors. The inner block
// therefore ends the lives of parts and message first; by then Lua has its own copy of the
// message.
int url_index(lua_State* L) {
  {
    std::size_t len = 0;
    // The type is tested first because lua_tolstring would turn a number into a string. Reading
    // url[1] thus reports the field 'number'.
    const char* key = lua_type(L, 2) == LUA_TSTRING ? lua_tolstring(L, 2, &len) : nullptr;
    UrlParts parts;
    if (key && push_field(L, std::string_view(key, len), parts_at(L, parts))) return 1;
    const std::string message =
        fmt::format("attempt to get an unknown field '{}'",
                    key ? std::string_view(key, len) : std::string_view(luaL_typename(L, 2)));
    lua_pushlstring(L, message.data(), message.size());
  }
  return lua_error(L);
}

int url_tostring(lua_State* L) {
  lua_getiuservalue(L, 1, 1);
  return 1;
}

}  // namespace

std::optional<UrlParts> split_url(std::string_view text) {
  const std::size_t colon = text.find(':');
  // A colon beyond position 0 also proves that text[0] exists.
  if (colon == std::string_view::npos || colon == 0 || !is_scheme_start(text[0]) ||
      !std::all_of(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(colon),
                   is_scheme_byte)) {
    return std::nullopt;
  }
  UrlParts parts;
  parts.scheme = std::string(text.substr(0, colon));
  std::transform(parts.scheme.begin(), parts.scheme.end(), parts.scheme.begin(), [](char c) {
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  });
  std::string_view rest = text.substr(colon + 1);
  // The fragment goes first because it may contain "?": in "a?b#c?d" the query is "b" and the
  // fragment "c?d".
  const std::size_t hash = rest.find('#');
  if (hash != std::string_view::npos) {
    parts.fragment = std::string(rest.substr(hash + 1));
    rest = rest.substr(0, hash);
  }
  const std::size_t question = rest.find('?');
  if (question != std::string_view::npos) {
    parts.query = std::string(rest.substr(question + 1));
    rest = rest.substr(0, question);
  }
  if (rest.starts_with("//")) {
    rest.remove_prefix(2);
    const std::size_t slash = rest.find('/');
    split_authority(rest.substr(0, slash), parts);
    rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash);
  }
  parts.path = std::string(rest);
  return parts;
}

std::optional<std::string> file_path_of(std::string_view path) {
  if (!path.starts_with('/')) return std::nullopt;
  std::string out;
  for (std::size_t i = 0; i < path.size(); ++i) {
    const char c = path[i];
    // Both digits must lie inside the text, so a "%4" at the end is copied unchanged.
    const int high = i + 2 < path.size() ? hex_value(path[i + 1]) : -1;
    const int low = i + 2 < path.size() ? hex_value(path[i + 2]) : -1;
    if (c == '%' && high >= 0 && low >= 0) {
      // "%20" gives 2 * 16 + 0 = 32, a space; the loop then steps over both digits.
      out += static_cast<char>(high * 16 + low);
      i += 2;
    } else {
      out += c;
    }
  }
  // Looks at the last two decoded characters only, so "/C:" becomes "/C:/" and "/home/a|" gains a
  // slash too.
  const std::size_t n = out.size();
  if (n > 2 && (out[n - 1] == ':' || out[n - 1] == '|') &&
      std::isalpha(static_cast<unsigned char>(out[n - 2])) != 0) {
    out += '/';
  }
  return out;
}

errors::Result<void> push_working_dir_url(lua_State* L, const std::optional<std::string>& text) {
  if (auto room = lua_support::ensure_stack(L, 4); !room) return room;
  if (!text || !split_url(*text)) {
    lua_pushnil(L);
    return {};
  }
  // The block has no bytes of its own and one user value. The text is a Lua string held there, so
  // the garbage collector frees it without a __gc method.
  lua_newuserdatauv(L, 0, 1);
  lua_pushlstring(L, text->data(), text->size());
  lua_setiuservalue(L, -2, 1);
  // True only the first time in a Lua state. Either way the metatable is left on the stack for
  // lua_setmetatable below.
  if (luaL_newmetatable(L, kUrlMetatable)) {
    lua_pushcfunction(L, url_tostring);
    lua_setfield(L, -2, "__tostring");
    lua_pushcfunction(L, url_index);
    lua_setfield(L, -2, "__index");
    // With this field set, getmetatable(url) returns false and setmetatable refuses to replace the
    // table.
    lua_pushboolean(L, 0);
    lua_setfield(L, -2, "__metatable");
  }
  lua_setmetatable(L, -2);
  return {};
}

}  // namespace lua_api
