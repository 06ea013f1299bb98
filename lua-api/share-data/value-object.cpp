// The metatable of the script-side objects and its metamethods.
//
// Every metamethod first copies the object's value, so the container it
// works on stays alive even when Lua code that runs during a store releases
// the object itself. Locks are held only around C++ work on a container;
// no Lua function runs and nothing is pushed while one is held.

#include "lua-api/share-data/value-object.h"

#include <cstdint>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include <fmt/format.h>

#include "lua-api/share-data/lua-to-shared-value.h"
#include "lua-support/lua-convert.h"
#include "lua-support/lua-error.h"
#include "lua-support/lua-function.h"
#include "utf8/validate.h"

namespace lua_api::share_data {

namespace {

using lua_support::bad_argument;
using lua_support::conversion_error;
using lua_support::kind_name;

// The target named for the iterators' index argument.
constexpr std::string_view kIndexLabel = "size_t";

// Returns a copy of the handle, not of the container: changes made through it are seen by every
// other holder. A null Value passes here, so callers must check the kind themselves.
errors::Result<Value> object_arg(lua_State* L, int position) {
  if (Value* value = to_value_object(L, position)) return *value;
  return std::unexpected(bad_argument(
      position, conversion_error(kind_name(L, position), "userdata",
                                 fmt::format("expected userdata of type {}", kObjectTypeName))));
}

// Strict about type: the float 1.0 and the string "1" are both refused. The result is still
// one-based, so callers subtract 1 before touching the elements.
errors::Result<lua_Integer> array_index(lua_State* L, int index) {
  if (!lua_isinteger(L, index)) return errors::fail("can only index arrays using integer values");
  const lua_Integer k = lua_tointeger(L, index);
  if (k < 1) return errors::failf("invalid array index {}", k);
  return k;
}

errors::Result<std::string> object_key(lua_State* L, int index) {
  // The type is tested first because lua_tolstring would also accept a number and turn it into a
  // string in place. So S[1] on an object is an error rather than a lookup of "1".
  if (lua_type(L, index) != LUA_TSTRING) {
    return errors::fail("can only index objects using string values");
  }
  std::size_t len = 0;
  const char* s = lua_tolstring(L, index, &len);
  const std::string_view bytes(s, len);
  if (auto bad = utf8::check(bytes)) {
    return errors::failf(
        "can only index objects using unicode strings: {}",
        lua_support::conversion_error_text("string", lua_support::kTextLabel, bad->to_string()));
  }
  return std::string(bytes);
}

// An element as v[k] gives it: containers as new objects, the rest plain.
void push_read_out(lua_State* L, Value element) {
  // Null becomes nil, so a script can't tell a stored null from an absent key or an index past the
  // end.
  switch (element.kind()) {
    case Value::Kind::Null:
      lua_pushnil(L);
      return;
    case Value::Kind::Bool:
      lua_pushboolean(L, *element.as_bool());
      return;
    case Value::Kind::String:
      lua_pushlstring(L, element.as_string()->data(), element.as_string()->size());
      return;
    case Value::Kind::Integer:
      lua_pushinteger(L, *element.as_integer());
      return;
    case Value::Kind::Number:
      lua_pushnumber(L, *element.as_number());
      return;
    case Value::Kind::Array:
    case Value::Kind::Object:
      push_value_object(L, std::move(element));
      return;
  }
}

errors::Result<int> index_value(lua_State* L) {
  auto self = object_arg(L, 1);
  if (!self) return std::unexpected(std::move(self.error()));
  // Stays null when nothing is found, which the final push turns into nil. It takes a copy under
  // the lock, so the push can run after the lock is gone.
  Value element;
  if (ArrayRecord* array = self->as_array()) {
    auto k = array_index(L, 2);
    if (!k) return std::unexpected(std::move(k.error()));
    std::lock_guard lock(array->mutex);
    // The index is at least 1 here, so the cast to unsigned loses nothing. With three elements,
    // index 3 reads slot 2 and index 4 gives nil, while index 0 has already failed in array_index.
    if (static_cast<std::uint64_t>(*k) <= array->elements.size()) {
      element = array->elements[static_cast<std::size_t>(*k - 1)];
    }
  } else if (ObjectRecord* object = self->as_object()) {
    auto key = object_key(L, 2);
    if (!key) return std::unexpected(std::move(key.error()));
    std::lock_guard lock(object->mutex);
    if (auto found = object->entries.find(*key); found != object->entries.end()) {
      element = found->second;
    }
  } else {
    return errors::fail("can only index array or object values");
  }
  push_read_out(L, std::move(element));
  return 1;
}

// The length is checked twice because the value is converted between the two locks, where script
// code may run and other threads may change the array. The first check refuses a bad index before
// any conversion work; the second is the one the write relies on.
errors::Result<void> store_in_array(lua_State* L, ArrayRecord& array) {
  auto k = array_index(L, 2);
  if (!k) return std::unexpected(std::move(k.error()));
  const auto position = static_cast<std::uint64_t>(*k);
  auto sparse = [&](std::size_t len) -> errors::Result<void> {
    // One past the end is allowed and means append. With two elements, position 3 appends, while
    // position 4 fails with "inserting at 3 when len is 2", as the message counts from zero.
    if (position <= len + 1) return {};
    return errors::failf("cannot make sparse array by inserting at {} when len is {}", *k - 1, len);
  };
  std::size_t len = 0;
  {
    std::lock_guard lock(array.mutex);
    len = array.elements.size();
  }
  if (auto fits = sparse(len); !fits) return fits;
  auto stored = lua_value_to_value(L, 3);
  if (!stored) return std::unexpected(std::move(stored.error()));
  // Declared before the lock guard so that it is destroyed after it. Below the guard, dropping the
  // last handle to a large subtree would free it while other threads wait.
  Value replaced;  // released after the lock
  std::lock_guard lock(array.mutex);
  // An index that was an append at the first check can be a replacement now: with length 2, a
  // store at 3 overwrites the element another thread has appended meanwhile.
  if (auto fits = sparse(array.elements.size()); !fits) return fits;
  if (position <= array.elements.size()) {
    replaced = std::exchange(array.elements[position - 1], std::move(*stored));
  } else {
    array.elements.push_back(std::move(*stored));
  }
  return {};
}

// The conversion finishes before the lock is taken, since script code it runs may use this same
// object. Entries are replaced or added here, never erased.
errors::Result<void> store_in_object(lua_State* L, ObjectRecord& object) {
  auto key = object_key(L, 2);
  if (!key) return std::unexpected(std::move(key.error()));
  auto stored = lua_value_to_value(L, 3);
  if (!stored) return std::unexpected(std::move(stored.error()));
  Value replaced;  // released after the lock
  std::lock_guard lock(object.mutex);
  if (auto found = object.entries.find(*key); found != object.entries.end()) {
    replaced = std::exchange(found->second, std::move(*stored));
  } else {
    object.entries.emplace(std::move(*key), std::move(*stored));
  }
  return {};
}

errors::Result<int> store_value(lua_State* L) {
  auto self = object_arg(L, 1);
  if (!self) return std::unexpected(std::move(self.error()));
  // Starts as the error, which stands when the value is neither container, such as an object
  // already emptied by collect.
  errors::Result<void> stored = errors::fail("can only index array or object values");
  if (ArrayRecord* array = self->as_array()) {
    stored = store_in_array(L, *array);
  } else if (ObjectRecord* object = self->as_object()) {
    stored = store_in_object(L, *object);
  }
  if (!stored) return std::unexpected(std::move(stored.error()));
  return 0;
}

// Unlike a plain Lua table, an object reports its number of entries. Strings reach this too,
// because iteration hands out scalars wrapped as objects; their length is in bytes.
errors::Result<int> length(lua_State* L) {
  auto self = object_arg(L, 1);
  if (!self) return std::unexpected(std::move(self.error()));
  std::size_t len = 0;
  if (ArrayRecord* array = self->as_array()) {
    std::lock_guard lock(array->mutex);
    len = array->elements.size();
  } else if (ObjectRecord* object = self->as_object()) {
    std::lock_guard lock(object->mutex);
    len = object->entries.size();
  } else if (const std::string* text = self->as_string()) {
    len = text->size();
  } else {
    return errors::fail("invalid type for len operator");
  }
  lua_pushinteger(L, static_cast<lua_Integer>(len));
  return 1;
}

// Looser than array_index: "2" and 2.0 both pass as 2, and zero is valid because a walk starts
// there. 2.5 and -1 are out of range.
errors::Result<std::size_t> index_arg(lua_State* L, int position) {
  auto fail = [&](std::string_view detail) {
    return std::unexpected(
        bad_argument(position, conversion_error(kind_name(L, position), kIndexLabel, detail)));
  };
  if (!lua_isnumber(L, position)) return fail("expected number or string coercible to number");
  int exact = 0;
  const lua_Integer i = lua_tointegerx(L, position, &exact);
  if (!exact || i < 0) return fail("out of range");
  return static_cast<std::size_t>(i);
}

// The control value is the number of elements already visited, which is also the zero-based slot
// of the next one. For two elements, 0 yields 1 and slot 0, 1 yields 2 and slot 1, and 2 returns
// nothing, which ends the loop. The lock is dropped between steps, so elements appended during the
// walk are visited as well.
errors::Result<int> iter_array_next(lua_State* L) {
  auto state = object_arg(L, 1);
  if (!state) return std::unexpected(std::move(state.error()));
  ArrayRecord* array = state->as_array();
  if (array == nullptr) return errors::fail("iter_array_next can only step through arrays");
  auto previous = index_arg(L, 2);
  if (!previous) return std::unexpected(std::move(previous.error()));
  Value element;
  {
    std::lock_guard lock(array->mutex);
    if (*previous >= array->elements.size()) return 0;
    element = array->elements[*previous];
  }
  lua_pushinteger(L, static_cast<lua_Integer>(*previous + 1));
  // Scalars are wrapped too, unlike in v[k], so a loop body receives userdata even for a number or
  // a null.
  push_value_object(L, std::move(element));
  return 2;
}

// Nil or no argument means start at the first entry. A number is taken as its string form, which
// object_key would refuse.
errors::Result<std::optional<std::string>> previous_key_arg(lua_State* L, int position) {
  switch (lua_type(L, position)) {
    case LUA_TNIL:
    case LUA_TNONE:
      return std::nullopt;
    case LUA_TSTRING:
    case LUA_TNUMBER: {
      std::size_t len = 0;
      const char* s = lua_tolstring(L, position, &len);
      return std::string(s, len);
    }
    default:
      return std::unexpected(bad_argument(
          position, conversion_error(kind_name(L, position), "String", "expected string or number")));
  }
}

// Each step finds its place again from the previous key, so no iterator is kept across steps while
// other threads may change the entries.
errors::Result<int> iter_object_next(lua_State* L) {
  auto state = object_arg(L, 1);
  if (!state) return std::unexpected(std::move(state.error()));
  ObjectRecord* object = state->as_object();
  if (object == nullptr) return errors::fail("iter_object_next can only step through objects");
  auto previous = previous_key_arg(L, 2);
  if (!previous) return std::unexpected(std::move(previous.error()));
  std::string key;
  Value entry;
  {
    std::lock_guard lock(object->mutex);
    auto next = object->entries.begin();
    if (*previous) {
      next = object->entries.find(**previous);
      // An unknown previous key ends the walk quietly. The test must come before the increment, as
      // the end iterator can't be advanced.
      if (next == object->entries.end()) return 0;
      ++next;
    }
    if (next == object->entries.end()) return 0;
    key = next->first;
    entry = next->second;
  }
  lua_pushlstring(L, key.data(), key.size());
  push_value_object(L, std::move(entry));
  return 2;
}

// Returns the step function, the state and the first control value that a generic for expects. The
// state is a new object sharing the container, so the walk goes on even if the original is
// collected.
errors::Result<int> pairs(lua_State* L) {
  auto self = object_arg(L, 1);
  if (!self) return std::unexpected(std::move(self.error()));
  if (self->as_array() != nullptr) {
    lua_pushcfunction(L, lua_support::lua_function<iter_array_next>);
    push_value_object(L, std::move(*self));
    lua_pushinteger(L, 0);
    return 3;
  }
  if (self->as_object() != nullptr) {
    lua_pushcfunction(L, lua_support::lua_function<iter_object_next>);
    push_value_object(L, std::move(*self));
    lua_pushnil(L);
    return 3;
  }
  return errors::fail("invalid type for __ipairs metamethod");
}

// Works in two stages: to_dynamic takes a detached copy, then Lua tables are built from that copy
// with no container locked. Nesting beyond the depth limit fails in the first stage.
errors::Result<int> to_plain_lua(lua_State* L) {
  auto self = object_arg(L, 1);
  if (!self) return std::unexpected(std::move(self.error()));
  auto copy = to_dynamic(*self);
  if (!copy) return std::unexpected(std::move(copy.error()));
  if (auto pushed = lua_support::dynamic_to_lua_value(L, *copy); !pushed) {
    return std::unexpected(std::move(pushed.error()));
  }
  return 1;
}

// Assigns null instead of running the destructor, so a second call finds a valid Value and does
// nothing more. Other userdata is ignored.
int collect(lua_State* L) {
  // Also safe when called by hand: the object is left holding null.
  if (Value* value = to_value_object(L, 1)) *value = Value();
  return 0;
}

void push_metatable(lua_State* L) {
  // The table is left on the stack in both cases; zero only means this Lua state already has it
  // filled in.
  if (luaL_newmetatable(L, kObjectTypeName) == 0) return;
  // Replaces the name luaL_newmetatable has set. Type checks are unaffected, since they look the
  // table up in the registry under kObjectTypeName.
  lua_pushliteral(L, "Value");
  lua_setfield(L, -2, "__name");
  const luaL_Reg methods[] = {
      {"__index", lua_support::lua_function<index_value>},
      {"__newindex", lua_support::lua_function<store_value>},
      {"__len", lua_support::lua_function<length>},
      {"__pairs", lua_support::lua_function<pairs>},
      {"__corvane_to_dynamic", lua_support::lua_function<to_plain_lua>},
      {"__gc", collect},
      {nullptr, nullptr},
  };
  luaL_setfuncs(L, methods, 0);
}

}  // namespace

// Leaves one new userdata on the stack. Pushing the same container twice gives two userdata that
// compare unequal in Lua, as there is no __eq.
void push_value_object(lua_State* L, Value value) {
  // Null until the metatable with __gc is in place, so that a failure in
  // between leaves nothing that is never released.
  auto* slot = new (lua_newuserdatauv(L, sizeof(Value), 0)) Value();
  // The table must already contain __gc when it is attached, because Lua marks an object for
  // finalization only at that moment.
  push_metatable(L);
  lua_setmetatable(L, -2);
  *slot = std::move(value);
}

// Gives null for anything without this metatable. The pointer is into memory Lua owns, so it must
// not outlive the userdata.
Value* to_value_object(lua_State* L, int index) {
  return static_cast<Value*>(luaL_testudata(L, index, kObjectTypeName));
}

}  // namespace lua_api::share_data
