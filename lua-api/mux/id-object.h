#pragma once

// The shape shared by the Lua handles of multiplexer things (panes, tabs,
// windows, domains): a full userdata holding one id and nothing else, one
// metatable per Lua state and kind (`__name`, `__index` with the kind's
// methods, `__tostring` "{name}({id_label}:{id}, pid:{pid})"), no equality.
//
// A kind is described once, statically, with its method table:
//
//   constexpr IdMethod kMethods[] = {{"pane_id", pane_id}, ...};
//   constexpr IdObjectKind kMuxPaneKind{"MuxPane", "mux_lua::pane::MuxPane", "pane_id", kMethods};
//   push_id_object(L, kMuxPaneKind, id);
//
// A method body receives a MethodCall: the object's id (already checked
// as argument 1, `self`) and the argument readers, whose failures name the
// argument's position and the method ("bad argument #2 to `MuxPane.send_text`:
// error converting Lua table to String (expected string or number)").

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "errors/error.h"
#include "lua-support/lua-state.h"

namespace lua_api {

using ObjectId = std::uint64_t;

class MethodCall;

struct IdMethod {
  const char* name;
  errors::Result<int> (*body)(const MethodCall& call);
  // Instead of `body`: a Lua function of its own that checks `self` itself,
  // for methods that suspend the calling coroutine (no C++ frame of the
  // dispatch may lie between a suspension and Lua).
  lua_CFunction raw = nullptr;
};

struct IdObjectKind {
  std::string_view name;       // the metatable's __name, the prefix of method names
  std::string_view full_name;  // the target named in conversion failures
  std::string_view id_label;   // the id's label in the tostring text
  std::span<const IdMethod> methods;
};

// Pushes a new userdata of `kind` holding `id`; fails only when the stack
// cannot grow.
errors::Result<void> push_id_object(lua_State* L, const IdObjectKind& kind, ObjectId id);

// The id of the `kind` object at `position` (none counts as nil). Other
// values fail with "error converting Lua {kind} to userdata (expected
// userdata of type {full_name})"; userdata of another type with
// "userdata is not expected type". The caller names the position.
errors::Result<ObjectId> id_object_at(lua_State* L, int position, const IdObjectKind& kind);

// The id that `self` (argument 1) of a call of `method` holds, checked as
// the method dispatch checks it; fails with "bad argument `self` to
// `{kind}.{method}`: {cause}" when it is missing or not a `kind` object.
errors::Result<ObjectId> self_id(lua_State* L, const IdObjectKind& kind, const IdMethod& method);

// "bad argument #{position} to `{method}`: {cause}".
errors::Error method_argument_error(int position, std::string_view method,
                                    const errors::Error& cause);

class MethodCall {
 public:
  MethodCall(lua_State* L, ObjectId id, const IdObjectKind& kind, const IdMethod& method)
      : L(L), id(id), kind_(&kind), method_(&method) {}

  lua_State* const L;
  const ObjectId id;

  // "{kind}.{method}", as argument failures name it.
  std::string method_name() const;
  errors::Error argument_error(int position, const errors::Error& cause) const;

  // A string, or a number in its text form; must be valid UTF-8.
  errors::Result<std::string> text(int position) const;
  // Integers, floats truncated toward zero, and strings Lua reads as numbers.
  errors::Result<std::size_t> unsigned_integer(int position) const;
  errors::Result<std::int64_t> signed_integer(int position) const;
  // None or nil: none.
  errors::Result<std::optional<std::size_t>> optional_unsigned_integer(int position) const;
  // The id of an object of `kind` (see id_object_at).
  errors::Result<ObjectId> object(int position, const IdObjectKind& kind) const;

 private:
  const IdObjectKind* kind_;
  const IdMethod* method_;
};

}  // namespace lua_api
