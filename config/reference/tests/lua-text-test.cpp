// Values written as the Lua that gives them back.

#include <string>

#include <gtest/gtest.h>

#include "config/reference/lua-text.h"
#include "dynamic-value/value.h"

namespace config::reference {
namespace {

using dynamic_value::Array;
using dynamic_value::Object;
using dynamic_value::Value;

Value object_of(std::initializer_list<std::pair<std::string, Value>> entries) {
  Object object;
  for (const auto& [key, value] : entries) object.insert(Value(key), value.clone());
  return Value(std::move(object));
}

TEST(LuaText, WritesEachKindAsLua) {
  const struct {
    Value value;
    std::string lua;
  } cases[] = {
      {Value(), "nil"},
      {Value(true), "true"},
      {Value(std::uint64_t{3500}), "3500"},
      {Value(std::int64_t{-1}), "-1"},
      {Value(12.0), "12"},
      {Value(static_cast<double>(0.9f)), "0.9"},
      {Value(0.1), "0.1"},
      {Value("it's \\ \n\t\x01"), "'it\\'s \\\\ \\n\\t\\001'"},
      {Value(Array{}), "{}"},
      {Value(Array{{Value("a"), Value(std::uint64_t{2})}}), "{ 'a', 2 }"},
      {object_of({{"b", Value(false)}, {"a", Value("x")}, {"odd key", Value()}}),
       "{ a = 'x', b = false, ['odd key'] = nil }"},
      {object_of({{"2x", Value(Array{})}}), "{ ['2x'] = {} }"},
  };
  for (const auto& c : cases) EXPECT_EQ(lua_text(c.value), c.lua) << c.value.debug_string();
}

}  // namespace
}  // namespace config::reference
