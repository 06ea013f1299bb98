// Userdata handles over multiplexer ids: their metatables, the method
// dispatch that checks `self`, and the argument readers of the methods.

#include "lua-api/mux/id-object.h"

#include <unistd.h>

#include <string>

#include <fmt/format.h>

#include "lua-support/lua-convert.h"
#include "lua-support/lua-error.h"
#include "lua-support/lua-function.h"
#include "lua-support/lua-integer.h"
#include "utf8/validate.h"

namespace lua_api {

namespace {

using lua_support::conversion_error;
using lua_support::kind_name;

const IdObjectKind& upvalue_kind(lua_State* L) {
  return *static_cast<const IdObjectKind*>(lua_touserdata(L, lua_upvalueindex(1)));
}

int tostring_metamethod(lua_State* L) {
  const IdObjectKind& kind = upvalue_kind(L);
  const auto* id = static_cast<const ObjectId*>(lua_touserdata(L, 1));
  const std::string text =
      fmt::format("{}({}:{}, pid:{})", kind.name, kind.id_label, id ? *id : 0, ::getpid());
  lua_pushlstring(L, text.data(), text.size());
  return 1;
}

// Everything C++ of the call is gone when this returns, so the caller may
// raise the error.
errors::Result<int> invoke_method(lua_State* L) {
  const IdObjectKind& kind = upvalue_kind(L);
  const IdMethod& method = kind.methods[lua_tointeger(L, lua_upvalueindex(2))];
  auto id = self_id(L, kind, method);
  if (!id) return std::unexpected(std::move(id.error()));
  return method.body(MethodCall(L, *id, kind, method));
}

int method_entry(lua_State* L) {
  int count = 0;
  if (lua_support::detail::run_body(L, invoke_method(L), count)) return lua_error(L);
  return count;
}

void push_kind_upvalue(lua_State* L, const IdObjectKind& kind) {
  lua_pushlightuserdata(L, const_cast<IdObjectKind*>(&kind));
}

// Leaves the kind's metatable on the stack, building it on first use.
void push_metatable(lua_State* L, const IdObjectKind& kind) {
  if (!luaL_newmetatable(L, std::string(kind.name).c_str())) return;
  push_kind_upvalue(L, kind);
  lua_pushcclosure(L, tostring_metamethod, 1);
  lua_setfield(L, -2, "__tostring");
  lua_createtable(L, 0, static_cast<int>(kind.methods.size()));
  for (std::size_t i = 0; i < kind.methods.size(); ++i) {
    if (kind.methods[i].raw) {
      lua_pushcfunction(L, kind.methods[i].raw);
      lua_setfield(L, -2, kind.methods[i].name);
      continue;
    }
    push_kind_upvalue(L, kind);
    lua_pushinteger(L, static_cast<lua_Integer>(i));
    lua_pushcclosure(L, method_entry, 2);
    lua_setfield(L, -2, kind.methods[i].name);
  }
  lua_setfield(L, -2, "__index");
}

}  // namespace

errors::Result<void> push_id_object(lua_State* L, const IdObjectKind& kind, ObjectId id) {
  if (auto room = lua_support::ensure_stack(L, 4); !room) return room;
  auto* slot = static_cast<ObjectId*>(lua_newuserdatauv(L, sizeof(ObjectId), 0));
  *slot = id;
  push_metatable(L, kind);
  lua_setmetatable(L, -2);
  return {};
}

errors::Result<ObjectId> id_object_at(lua_State* L, int position, const IdObjectKind& kind) {
  if (lua_type(L, position) != LUA_TUSERDATA) {
    const std::string_view source = lua_isnone(L, position) ? "nil" : kind_name(L, position);
    return std::unexpected(conversion_error(
        source, "userdata", fmt::format("expected userdata of type {}", kind.full_name)));
  }
  const void* data = luaL_testudata(L, position, std::string(kind.name).c_str());
  if (!data) return errors::fail("userdata is not expected type");
  return *static_cast<const ObjectId*>(data);
}

errors::Result<ObjectId> self_id(lua_State* L, const IdObjectKind& kind, const IdMethod& method) {
  auto self_error = [&](const errors::Error& cause) {
    return errors::failf("bad argument `self` to `{}.{}`: {}", kind.name, method.name,
                         cause.to_string());
  };
  if (lua_gettop(L) == 0) return self_error(conversion_error("missing argument", "userdata"));
  if (!luaL_testudata(L, 1, std::string(kind.name).c_str())) {
    return self_error(errors::Error("userdata is not expected type"));
  }
  return *static_cast<const ObjectId*>(lua_touserdata(L, 1));
}

errors::Error method_argument_error(int position, std::string_view method,
                                    const errors::Error& cause) {
  return errors::Error(
      fmt::format("bad argument #{} to `{}`: {}", position, method, cause.to_string()));
}

std::string MethodCall::method_name() const {
  return fmt::format("{}.{}", kind_->name, method_->name);
}

errors::Error MethodCall::argument_error(int position, const errors::Error& cause) const {
  return method_argument_error(position, method_name(), cause);
}

errors::Result<std::string> MethodCall::text(int position) const {
  const int type = lua_type(L, position);
  if (type != LUA_TSTRING && type != LUA_TNUMBER) {
    return std::unexpected(argument_error(
        position, conversion_error(kind_name(L, position), "String", "expected string or number")));
  }
  std::size_t len = 0;
  const char* s = lua_tolstring(L, position, &len);
  std::string text(s, len);
  if (auto bad = utf8::check(text)) {
    return std::unexpected(argument_error(
        position, conversion_error("string", lua_support::kTextLabel, bad->to_string())));
  }
  return text;
}

errors::Result<std::size_t> MethodCall::unsigned_integer(int position) const {
  auto value = lua_support::integer_at<std::size_t>(L, position, "usize");
  if (!value) return std::unexpected(argument_error(position, value.error()));
  return *value;
}

errors::Result<std::int64_t> MethodCall::signed_integer(int position) const {
  auto value = lua_support::integer_at<std::int64_t>(L, position, "isize");
  if (!value) return std::unexpected(argument_error(position, value.error()));
  return *value;
}

errors::Result<std::optional<std::size_t>> MethodCall::optional_unsigned_integer(
    int position) const {
  if (lua_isnoneornil(L, position)) return std::optional<std::size_t>();
  auto value = unsigned_integer(position);
  if (!value) return std::unexpected(value.error());
  return std::optional<std::size_t>(*value);
}

errors::Result<ObjectId> MethodCall::object(int position, const IdObjectKind& kind) const {
  auto id = id_object_at(L, position, kind);
  if (!id) return std::unexpected(argument_error(position, id.error()));
  return *id;
}

}  // namespace lua_api
