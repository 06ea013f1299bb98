// The ColorWrap metatable and its methods. Every method goes through one
// entry that checks `self` first, then the one argument the method takes
// (an amount or another colour), so the receiver's fault is the one reported
// when both are wrong.

#include "lua-api/color-funcs/color-object.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include <fmt/format.h>

#include "lua-api/time-funcs/lua-arguments.h"
#include "lua-support/lua-error.h"
#include "lua-support/lua-function.h"

namespace lua_api::color_funcs {

namespace {

using color::SrgbaTuple;

// Registry key of the metatable, shared by push_metatable and color_at, and also the prefix in
// messages, as in `ColorWrap.lighten`.
constexpr const char* kTypeName = "ColorWrap";

// Tells invoke which second argument to convert before the method body runs.
enum class Takes { Nothing, Amount, Color };

// Only the field that the method's Takes value selects is filled in; the other keeps its default,
// so a body must read no more than it declared.
struct MethodArgs {
  double amount = 0;
  SrgbaTuple other;
};

// One row of the method tables. Lua closures keep the address of a row, so rows must live in
// static storage. `body` returns how many values it pushed.
struct ColorMethod {
  const char* name;
  Takes takes;
  errors::Result<int> (*body)(lua_State* L, const SrgbaTuple& self, const MethodArgs& args);
};

errors::Result<int> push_colors(lua_State* L, std::initializer_list<SrgbaTuple> colors) {
  for (const SrgbaTuple& c : colors) {
    if (auto pushed = push_color(L, c); !pushed) return std::unexpected(std::move(pushed.error()));
  }
  return static_cast<int>(colors.size());
}

errors::Result<int> push_numbers(lua_State* L, std::initializer_list<double> numbers) {
  if (auto room = lua_support::ensure_stack(L, static_cast<int>(numbers.size())); !room) {
    return std::unexpected(std::move(room.error()));
  }
  for (const double n : numbers) lua_pushnumber(L, n);
  return static_cast<int>(numbers.size());
}

// 0.5 gives 127: scaled in single precision, clamped, truncated.
lua_Integer to_u8(float component) {
  // The clamp comes before the cast: 2.0 would otherwise give 510, and a negative component a
  // negative integer. Truncation means that only a component of 1.0 or more reaches 255.
  return static_cast<lua_Integer>(std::clamp(component * 255.0f, 0.0f, 255.0f));
}

// The operation is a template argument so that each instance is a plain function that fits
// ColorMethod::body, which has no room for captured state.
template <SrgbaTuple (SrgbaTuple::*Op)() const>
errors::Result<int> unary(lua_State* L, const SrgbaTuple& self, const MethodArgs&) {
  return push_colors(L, {(self.*Op)()});
}

// `Sign` -1 gives the counterpart that moves the other way (darken, ...).
template <SrgbaTuple (SrgbaTuple::*Op)(double) const, int Sign>
errors::Result<int> with_amount(lua_State* L, const SrgbaTuple& self, const MethodArgs& args) {
  // darken(0.2) thus runs lighten(-0.2), so both directions share one implementation.
  return push_colors(L, {(self.*Op)(Sign * args.amount)});
}

errors::Result<int> triad(lua_State* L, const SrgbaTuple& self, const MethodArgs&) {
  const auto colors = self.triad();
  return push_colors(L, {colors[0], colors[1]});
}

errors::Result<int> square(lua_State* L, const SrgbaTuple& self, const MethodArgs&) {
  const auto colors = self.square();
  return push_colors(L, {colors[0], colors[1], colors[2]});
}

errors::Result<int> srgba_u8(lua_State* L, const SrgbaTuple& self, const MethodArgs&) {
  if (auto room = lua_support::ensure_stack(L, 4); !room) return std::unexpected(std::move(room.error()));
  for (const float c : {self.r, self.g, self.b, self.a}) lua_pushinteger(L, to_u8(c));
  return 4;
}

errors::Result<int> linear_rgba(lua_State* L, const SrgbaTuple& self, const MethodArgs&) {
  const SrgbaTuple lin = self.to_linear();
  return push_numbers(L, {lin.r, lin.g, lin.b, lin.a});
}

errors::Result<int> hsla(lua_State* L, const SrgbaTuple& self, const MethodArgs&) {
  const color::Hsla v = self.to_hsla();
  return push_numbers(L, {v[0], v[1], v[2], v[3]});
}

errors::Result<int> laba(lua_State* L, const SrgbaTuple& self, const MethodArgs&) {
  const color::Laba v = self.to_laba();
  return push_numbers(L, {v[0], v[1], v[2], v[3]});
}

errors::Result<int> contrast_ratio(lua_State* L, const SrgbaTuple& self, const MethodArgs& args) {
  return push_numbers(L, {self.contrast_ratio(args.other)});
}

errors::Result<int> delta_e(lua_State* L, const SrgbaTuple& self, const MethodArgs& args) {
  return push_numbers(L, {self.delta_e(args.other)});
}

errors::Result<int> tostring(lua_State* L, const SrgbaTuple& self, const MethodArgs&) {
  const std::string text = self.to_string();
  lua_pushlstring(L, text.data(), text.size());
  return 1;
}

// Lua consults __eq only for two different objects of which both are userdata. An object compared
// with itself is equal without this call, and a comparison with a string or number is false
// without it. Another type of userdata does get here and fails in color_at, so that comparison
// raises.
errors::Result<int> equal(lua_State* L, const SrgbaTuple& self, const MethodArgs& args) {
  // Component by component as floats, so a NaN is never equal.
  lua_pushboolean(L, self.r == args.other.r && self.g == args.other.g && self.b == args.other.b &&
                         self.a == args.other.a);
  return 1;
}

// Kept apart from kMethods because these go straight into the metatable; reading `c.__eq` from a
// script therefore ends in the unknown-field error.
constexpr ColorMethod kMetamethods[] = {
    {"__tostring", Takes::Nothing, tostring},
    {"__eq", Takes::Color, equal},
};

constexpr ColorMethod kMethods[] = {
    {"complement", Takes::Nothing, unary<&SrgbaTuple::complement>},
    {"complement_ryb", Takes::Nothing, unary<&SrgbaTuple::complement_ryb>},
    {"triad", Takes::Nothing, triad},
    {"square", Takes::Nothing, square},
    {"saturate", Takes::Amount, with_amount<&SrgbaTuple::saturate, 1>},
    {"desaturate", Takes::Amount, with_amount<&SrgbaTuple::saturate, -1>},
    {"saturate_fixed", Takes::Amount, with_amount<&SrgbaTuple::saturate_fixed, 1>},
    {"desaturate_fixed", Takes::Amount, with_amount<&SrgbaTuple::saturate_fixed, -1>},
    {"lighten", Takes::Amount, with_amount<&SrgbaTuple::lighten, 1>},
    {"darken", Takes::Amount, with_amount<&SrgbaTuple::lighten, -1>},
    {"lighten_fixed", Takes::Amount, with_amount<&SrgbaTuple::lighten_fixed, 1>},
    {"darken_fixed", Takes::Amount, with_amount<&SrgbaTuple::lighten_fixed, -1>},
    {"adjust_hue_fixed", Takes::Amount, with_amount<&SrgbaTuple::adjust_hue_fixed, 1>},
    {"adjust_hue_fixed_ryb", Takes::Amount, with_amount<&SrgbaTuple::adjust_hue_fixed_ryb, 1>},
    {"srgba_u8", Takes::Nothing, srgba_u8},
    {"linear_rgba", Takes::Nothing, linear_rgba},
    {"hsla", Takes::Nothing, hsla},
    {"laba", Takes::Nothing, laba},
    {"contrast_ratio", Takes::Color, contrast_ratio},
    {"delta_e", Takes::Color, delta_e},
};

errors::Result<int> invoke(lua_State* L) {
  // Upvalue 1 is the row that push_method bound to this closure, which is how a single entry
  // function serves every method.
  const auto* method = static_cast<const ColorMethod*>(lua_touserdata(L, lua_upvalueindex(1)));
  const std::string name = fmt::format("{}.{}", kTypeName, method->name);
  // Reached when a script writes `c.lighten()` with a dot instead of a colon, so no receiver is
  // passed.
  if (lua_gettop(L) == 0) {
    return errors::failf("bad argument `self` to `{}`: {}", name,
                         lua_support::conversion_error("missing argument", "userdata").to_string());
  }
  auto self = color_at(L, 1);
  if (!self) {
    // Only a userdata of another type reaches here with a cause of its own;
    // any other receiver is "not expected type" as well.
    return errors::failf("bad argument `self` to `{}`: userdata is not expected type", name);
  }
  MethodArgs args;
  if (method->takes == Takes::Amount) {
    // The receiver holds position 1, so the method's own argument is at 2.
    auto amount = time_funcs::float_argument(L, 2, name);
    if (!amount) return std::unexpected(std::move(amount.error()));
    args.amount = *amount;
  } else if (method->takes == Takes::Color) {
    auto other = color_at(L, 2);
    if (!other) return std::unexpected(time_funcs::argument_error(2, name, other.error()));
    args.other = *other;
  }
  return method->body(L, *self, args);
}

int entry(lua_State* L) {
  int count = 0;
  // lua_error does not return and may jump past C++ destructors. The Result of invoke is a
  // temporary of this condition, so it is already destroyed when the error is raised.
  if (lua_support::detail::run_body(L, invoke(L), count)) return lua_error(L);
  return count;
}

void push_method(lua_State* L, const ColorMethod& method) {
  // The const_cast only satisfies the void* parameter; invoke reads the row back as const.
  lua_pushlightuserdata(L, const_cast<ColorMethod*>(&method));
  lua_pushcclosure(L, entry, 1);
}

// __index: a method, else the unknown-field error. Upvalue 1 is the method table.
int index_metamethod(lua_State* L) {
  // lua_rawget replaces the key on top with the value found, so a copy is looked up and the
  // original stays at 2 for the message.
  lua_pushvalue(L, 2);
  if (lua_rawget(L, lua_upvalueindex(1)) != LUA_TNIL) return 1;
  lua_pop(L, 1);
  {
    const std::string key(luaL_tolstring(L, 2, nullptr));
    const std::string message = fmt::format("attempt to get an unknown field '{}'", key);
    lua_pushlstring(L, message.data(), message.size());
  }
  // The strings above are confined to their block so that their destructors have run before this
  // jump.
  return lua_error(L);
}

// A userdata has no fields of its own, so Lua sends each assignment here, even one to the name of
// an existing method.
int newindex_metamethod(lua_State* L) {
  {
    const std::string key(luaL_tolstring(L, 2, nullptr));
    const std::string message = fmt::format("attempt to set field '{}' of a ColorWrap, which is immutable", key);
    lua_pushlstring(L, message.data(), message.size());
  }
  return lua_error(L);
}

void push_metatable(lua_State* L) {
  // luaL_newmetatable pushes the table in both cases and returns 0 when it already existed, so the
  // early return also leaves a finished metatable on top.
  if (!luaL_newmetatable(L, kTypeName)) return;
  for (const ColorMethod& m : kMetamethods) {
    push_method(L, m);
    lua_setfield(L, -2, m.name);
  }
  lua_createtable(L, 0, static_cast<int>(std::size(kMethods)));
  for (const ColorMethod& m : kMethods) {
    push_method(L, m);
    lua_setfield(L, -2, m.name);
  }
  // Takes the method table off the stack and makes it the closure's upvalue 1, where
  // index_metamethod looks.
  lua_pushcclosure(L, index_metamethod, 1);
  lua_setfield(L, -2, "__index");
  lua_pushcfunction(L, newindex_metamethod);
  lua_setfield(L, -2, "__newindex");
  // With this field set, getmetatable(c) returns false, so it does not hand scripts the metatable
  // that all colours share.
  lua_pushboolean(L, 0);
  lua_setfield(L, -2, "__metatable");
}

}  // namespace

errors::Result<void> push_color(lua_State* L, const color::SrgbaTuple& color) {
  // The first push goes deepest: the userdata, its metatable, the method table and the entry being
  // set.
  if (auto room = lua_support::ensure_stack(L, 6); !room) return room;
  // The metatable has no __gc, so nothing destroys the tuple when Lua frees the block; SrgbaTuple
  // must stay a type that needs no destructor.
  auto* slot = static_cast<SrgbaTuple*>(lua_newuserdatauv(L, sizeof(SrgbaTuple), 0));
  *slot = color;
  push_metatable(L);
  lua_setmetatable(L, -2);
  return {};
}

errors::Result<color::SrgbaTuple> color_at(lua_State* L, int position) {
  const int type = lua_type(L, position);
  if (type != LUA_TUSERDATA) {
    return std::unexpected(lua_support::conversion_error(
        lua_support::kind_name(L, position), "userdata",
        fmt::format("expected userdata of type {}", kColorWrapLabel)));
  }
  // Compares the value's metatable with the one registered under kTypeName, which is what
  // justifies the cast below. The colour is returned by value, so it does not depend on the Lua
  // object staying alive.
  const void* data = luaL_testudata(L, position, kTypeName);
  if (data == nullptr) return errors::fail("userdata is not expected type");
  return *static_cast<const SrgbaTuple*>(data);
}

}  // namespace lua_api::color_funcs
