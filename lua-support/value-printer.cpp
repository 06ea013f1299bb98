// Rendering Lua values as text.

#include "lua-support/value-printer.h"

#include <cctype>
#include <map>
#include <unordered_set>
#include <vector>

#include <fmt/format.h>

#include "dynamic-value/number-text.h"
#include "dynamic-value/value.h"
#include "lua-support/lua-convert.h"
#include "utf8/validate.h"

namespace lua_support {

namespace {

// Turns a value on the Lua stack into text by a recursive walk that appends to one string. write
// chooses the form by type and sends tables and userdata through nested, which bounds the depth
// and restores the Lua stack. A table is recorded as visited on entry, and its parent tells write
// whether a value was met before, which ends cycles. Each call of render has its own Renderer, so
// nothing is remembered between renderings.
constexpr std::string_view kTooDeepMarker = "<value nested deeper than 512 levels>";

// luaL_tolstring may run a __tostring that raises. As a C function this can go through
// call_protected, so the error comes back as a result instead of jumping over C++ frames.
int to_display_string(lua_State* L) {
  luaL_tolstring(L, 1, nullptr);
  return 1;
}

class Renderer {
 public:
  Renderer(lua_State* L, PrintForm form) : L_(L), pretty_(form == PrintForm::Pretty) {}

  // The caller passes seen because the moment of the check matters: a list looks just before each
  // element, a map before it writes any value.
  void write(int index, bool seen, std::size_t indent) {
    // Made absolute because the code below pushes values, which would shift a negative index.
    index = lua_absindex(L_, index);
    switch (lua_type(L_, index)) {
      case LUA_TSTRING:
        write_string(index);
        return;
      case LUA_TTABLE:
        if (seen) {
          out += fmt::format("table: {}", lua_topointer(L_, index));
          return;
        }
        nested([&] { write_table(index, indent); });
        return;
      case LUA_TUSERDATA:
        nested([&] { write_userdata(index, indent); });
        return;
      case LUA_TNIL:
      case LUA_TNONE:
        out += "nil";
        return;
      case LUA_TBOOLEAN:
        out += lua_toboolean(L_, index) ? "true" : "false";
        return;
      case LUA_TLIGHTUSERDATA: {
        void* p = lua_touserdata(L_, index);
        out += p == nullptr ? std::string("null") : fmt::format("lightuserdata: {}", p);
        return;
      }
      case LUA_TNUMBER:
        if (lua_isinteger(L_, index)) {
          out += std::to_string(lua_tointeger(L_, index));
        } else {
          out += dynamic_value::format_decimal(static_cast<double>(lua_tonumber(L_, index)));
        }
        return;
      default:
        out += fmt::format("{}: {}", luaL_typename(L_, index), lua_topointer(L_, index));
        return;
    }
  }

  std::string out;

 private:
  template <class F>
  void nested(F&& body) {
    // Lua promises only a small number of free slots, so each level asks for its own.
    // lua_checkstack reports failure instead of raising, and the value is then cut short in the
    // same way as at the depth limit.
    if (depth_ >= dynamic_value::kMaxNestingDepth || !lua_checkstack(L_, 8)) {
      out += kTooDeepMarker;
      return;
    }
    // Lets a body return early with values still on the stack, as write_userdata does.
    StackGuard guard(L_);
    ++depth_;
    body();
    --depth_;
  }

  void newline(std::size_t indent) {
    out += '\n';
    out.append(indent, ' ');
  }

  void write_string(int index) {
    std::size_t len = 0;
    const char* s = lua_tolstring(L_, index, &len);
    std::string_view bytes(s, len);
    if (utf8::is_valid(bytes)) {
      std::string quoted;
      dynamic_value::append_quoted(quoted, bytes);
      // Single quotes get a backslash on top of the usual quoting, so it's comes out as "it\'s".
      for (char c : quoted) {
        if (c == '\'') out += '\\';
        out += c;
      }
      return;
    }
    out += "b\"";
    for (unsigned char c : bytes) {
      // The range test comes first so that no locale can count a high byte as a letter. The
      // unsigned type matters too, since a negative argument to isalnum is undefined.
      if (c < 0x80 && (std::isalnum(c) || std::ispunct(c) || c == ' ')) {
        out += static_cast<char>(c);
      } else {
        out += fmt::format("\\x{:02x}", c);
      }
    }
    out += '"';
  }

  bool is_visited(int index) {
    return lua_type(L_, index) == LUA_TTABLE && visited_.contains(lua_topointer(L_, index));
  }

  // Whether the keys are exactly 1..n.
  bool is_sequence(int index, lua_Integer& length) {
    // Keys are distinct, so if all are integers of at least 1, a count equal to the largest means
    // exactly 1..n. Keys 1 and 3 give count 2 and maximum 3, so no list; an empty table gives 0
    // and 0 and prints as [].
    lua_Integer count = 0;
    lua_Integer max = 0;
    bool sequence = true;
    lua_pushnil(L_);
    while (lua_next(L_, index) != 0) {
      // Drops the value and leaves the key, which is tested next and which lua_next needs to go
      // on.
      lua_pop(L_, 1);
      if (!lua_isinteger(L_, -1) || lua_tointeger(L_, -1) < 1) {
        sequence = false;
        // Leaving the loop early means lua_next will not consume the key, so it has to be removed
        // here.
        lua_pop(L_, 1);
        break;
      }
      ++count;
      max = std::max(max, lua_tointeger(L_, -1));
    }
    length = count;
    return sequence && count == max;
  }

  void write_table(int index, std::size_t indent) {
    // Recorded before the contents are written, so a table that holds itself is recognised inside
    // its own text.
    visited_.insert(lua_topointer(L_, index));
    lua_Integer length = 0;
    if (is_sequence(index, length)) {
      write_sequence(index, length, indent);
    } else {
      write_map(index, indent);
    }
  }

  void write_sequence(int index, lua_Integer length, std::size_t indent) {
    out += '[';
    for (lua_Integer i = 1; i <= length; ++i) {
      // Metatable functions run for an earlier element can change the table, so an element counted
      // before may be nil by now.
      if (lua_rawgeti(L_, index, i) == LUA_TNIL) {
        lua_pop(L_, 1);
        break;
      }
      if (pretty_) {
        newline(indent + 4);
      } else if (i > 1) {
        out += ", ";
      }
      // In {s, s} the first s is recorded while it is written, so this check finds the second one
      // already visited.
      write(-1, is_visited(-1), indent + 4);
      if (pretty_) out += ',';
      lua_pop(L_, 1);
    }
    if (pretty_ && length > 0) newline(indent);
    out += ']';
  }

  void write_map(int index, std::size_t indent) {
    // The pairs are kept in a scratch table (key at 2i-1, value at 2i) while
    // they are sorted by their keys as dynamic values.
    struct Pair {
      lua_Integer slot;
      bool value_seen;
    };
    std::vector<Pair> pairs;
    std::map<dynamic_value::Value, std::size_t, dynamic_value::ValueLess> order;
    lua_newtable(L_);
    const int scratch = lua_gettop(L_);
    lua_pushnil(L_);
    while (lua_next(L_, index) != 0) {
      // Pair 0 takes slots 1 and 2, pair 1 takes 3 and 4, and so on.
      const lua_Integer slot = static_cast<lua_Integer>(pairs.size()) * 2 + 1;
      // Stores a copy, as the original key must stay on the stack for lua_next.
      lua_pushvalue(L_, -2);
      lua_rawseti(L_, scratch, slot);
      // Looked up while collecting, before any value of this map is written, so siblings that
      // share a table both print it in full.
      const bool seen = is_visited(-1);
      lua_rawseti(L_, scratch, slot + 1);
      auto key = lua_value_to_dynamic(L_, -1);
      order.insert_or_assign(key ? std::move(*key) : dynamic_value::Value(), pairs.size());
      pairs.push_back(Pair{slot, seen});
    }
    out += '{';
    bool first = true;
    for (const auto& [key, position] : order) {
      const Pair& pair = pairs[position];
      if (pretty_) {
        newline(indent + 4);
      } else if (!first) {
        out += ", ";
      }
      first = false;
      lua_rawgeti(L_, scratch, pair.slot);
      // A table used as a key is written out even if it was met before; the depth limit ends a
      // cycle that runs through keys.
      write(-1, false, indent + 4);
      lua_pop(L_, 1);
      out += ": ";
      lua_rawgeti(L_, scratch, pair.slot + 1);
      write(-1, pair.value_seen, indent + 4);
      lua_pop(L_, 1);
      if (pretty_) out += ',';
    }
    if (pretty_ && !order.empty()) newline(indent);
    out += '}';
  }

  void write_userdata(int index, std::size_t indent) {
    if (lua_getmetatable(L_, index)) {
      lua_pushliteral(L_, "__corvane_to_dynamic");
      // A raw read, so a metatable of the metatable is not consulted.
      lua_rawget(L_, -2);
      if (lua_isfunction(L_, -1)) {
        lua_pushvalue(L_, index);
        if (auto called = call_protected(L_, 1, 1); !called) {
          out += fmt::format("Error calling __corvane_to_dynamic: {}", called.error().to_string());
          return;
        }
        // The description counts as new each time, so a userdata whose description leads back to
        // itself ends at the depth limit.
        write(-1, false, indent);
        return;
      }
    }
    // The metatable and the rejected field may still lie on the stack here. That does no harm, as
    // index is absolute and the guard in nested clears them.
    lua_pushcfunction(L_, to_display_string);
    lua_pushvalue(L_, index);
    if (auto called = call_protected(L_, 1, 1); !called) {
      out += fmt::format("userdata ({})", called.error().to_string());
      return;
    }
    std::size_t len = 0;
    const char* s = lua_tolstring(L_, -1, &len);
    // Appended by length, since the text may contain zero bytes.
    out.append(s, len);
  }

  lua_State* L_;
  bool pretty_;
  std::unordered_set<const void*> visited_;
  std::size_t depth_ = 0;
};

}  // namespace

std::string LuaValuePrinter::render(PrintForm form) const {
  Renderer renderer(L_, form);
  renderer.write(index_, false, 0);
  // A member is not moved from implicitly on return, so without std::move the whole text would be
  // copied.
  return std::move(renderer.out);
}

}  // namespace lua_support
