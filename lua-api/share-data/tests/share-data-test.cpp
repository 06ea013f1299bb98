// corvane.GLOBAL through Lua: one tree for every context of the process,
// live views of stored tables, copies on every store, and the exact errors
// of bad keys and values.

#include "lua-api/share-data/share-data.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lua-api/share-data/tests/share-data-context.h"
#include "lua-support/lua-convert.h"

namespace lua_api::share_data::test {
namespace {

TEST(SharedDataTest, EveryContextAndEveryLaterContextSeesTheSameTree) {
  // Both contexts get the same K, since the key comes from the name of the running test, so they
  // work on one entry of the tree.
  auto first = for_test();
  auto second = for_test();
  // The tree lives as long as the process; a repeated run starts afresh.
  run(first, R"(
    G[K] = nil
    G[K] = {}
    G[K].n = 1
  )");
  run(second, "assert(G[K].n == 1)");
  first.reset();  // as a reload drops the old configuration's context
  run(second, "G[K].m = 'from the second'");
  second.reset();
  // Both earlier handles have been dropped, so the two fields can come only from the root that the
  // process keeps.
  auto later = for_test();
  run(later, R"(
    assert(G[K].n == 1 and G[K].m == 'from the second')
    assert(type(G) == 'userdata' and tostring(G):find('^Value: ') == 1)
    assert(getmetatable(G).__name == 'Value')
    -- Replacing the module field is this context's own business.
    require('corvane').GLOBAL = 'mine'
  )");
  // `later` is still alive with 'mine' in its module table. A new context finds the shared object
  // all the same, because register_module writes GLOBAL into the module table of the context being
  // set up.
  run(for_test(), "assert(type(G) == 'userdata' and G[K].n == 1)");
}

TEST(SharedDataTest, TheSetupFunctionFailsWhenTheModuleCannotBeMade) {
  // A bare state instead of a context from `for_test`, so that package.loaded.corvane can be
  // occupied before register_module runs.
  auto lua = lua_support::LuaState::create();
  ASSERT_TRUE(lua);
  lua_State* L = (*lua)->get();
  ASSERT_TRUE(test_support::run_lua_chunk(L, "package.loaded.corvane = 7"));
  // get_or_create_module meets the number 7 and fails; register_module passes that error on
  // unchanged and does not go on to the root or the store.
  auto registered = register_module(L);
  ASSERT_FALSE(registered);
  EXPECT_EQ(registered.error().to_string(),
            "cannot register module corvane as package.loaded.corvane is already set to a value "
            "of type integer");
  // A failed setup must leave nothing pushed; the StackGuard at the top of register_module sees to
  // it.
  EXPECT_EQ(lua_gettop(L), 0);
}

// Each case runs in a fresh context under the test's own key; `S` is G[K]
// after `G[K] = {}`.
struct Case {
  // Labels a failure and becomes the last part of the key, as in 'SharedDataTest.Behaviour/stored
  // tables are copies'.
  const char* name;
  const char* code;
};

// Reading by index gives plain scalars, while pairs hands out userdata for scalars too, so some
// cases unwrap them with __corvane_to_dynamic. The length of an object counts its keys, null ones
// included: after `S.gone = nil` it is 1. For { a = shared, b = shared } either field may be the
// null one, since the visiting order of text keys is not fixed; in a list it is the second
// element. An old view stays usable after a replacement, because it holds the container itself and
// not the path to it.
const Case kBehaviour[] = {
    {"stored tables are copies", R"(
      local t = { a = 1 }
      S.t = t
      t.a = 2
      t.b = 3
      assert(S.t.a == 1 and S.t.b == nil)
    )"},
    {"read containers are live views, each a new object", R"(
      S.t = { a = 1 }
      local view = S.t
      view.a = 5
      view.b = { c = true }
      assert(S.t.a == 5 and S.t.b.c == true)
      assert(S.t ~= S.t and not rawequal(S.t, S.t))
    )"},
    {"nil is stored as a key that reads nil", R"(
      S.gone = nil
      assert(S.gone == nil and #S == 1)
      local seen = {}
      for k in pairs(S) do seen[#seen + 1] = k end
      assert(#seen == 1 and seen[1] == 'gone')
      assert(next(getmetatable(S).__corvane_to_dynamic(S)) == nil)
    )"},
    {"an empty table is an object, a sequence an array", R"(
      S.empty = {}
      S.list = { 'x', 'y' }
      assert(#S.empty == 0 and #S.list == 2)
      local ok, err = pcall(function() S.empty[1] = 'x' end)
      assert(not ok and err == 'can only index objects using string values', err)
    )"},
    {"arrays append, replace, and refuse holes", R"(
      S.a = { 'x', 'y' }
      local a = S.a
      a[3] = 'z'
      a[2] = 'Y'
      assert(#a == 3 and a[1] == 'x' and a[2] == 'Y' and a[3] == 'z' and a[9] == nil)
    )"},
    {"numbers keep their kind and range", R"(
      S.n = { i = 3, f = 3.0, max = math.maxinteger, min = math.mininteger, half = 0.5 }
      local n = S.n
      assert(math.type(n.i) == 'integer' and math.type(n.f) == 'float')
      assert(n.max == math.maxinteger and n.min == math.mininteger and n.half == 0.5)
      S.top = math.mininteger
      assert(S.top == math.mininteger)
    )"},
    {"integer and float keys of objects become their text", R"(
      S.two = { [2] = 'b' }
      S.half = { [1.5] = 'h' }
      assert(S.two['2'] == 'b' and S.half['1.5'] == 'h')
    )"},
    {"a table met twice in one store is stored once", R"(
      local t = { name = 'me' }
      t.self = t
      S.cycle = t
      assert(S.cycle.name == 'me' and S.cycle.self == nil and #S.cycle == 2)
      local shared = {}
      S.twice = { a = shared, b = shared }
      local a, b = S.twice.a, S.twice.b
      assert((a == nil) ~= (b == nil), 'exactly one of them is null')
      assert(#(a or b) == 0)
      S.twice_in_list = { shared, shared }
      assert(#S.twice_in_list == 2 and S.twice_in_list[2] == nil)
    )"},
    {"pairs over an object: sorted bytewise keys, objects as values", R"(
      S.o = { a = true, ab = 1, B = 'text', ['é'] = 2.5, z = { 1 } }
      local o = S.o
      local keys = {}
      for k, v in pairs(o) do
        keys[#keys + 1] = k
        assert(type(v) == 'userdata', k)
      end
      assert(table.concat(keys, ' ') == 'B a ab z é', table.concat(keys, ' '))
      for k, v in pairs(o) do
        if k == 'a' then
          assert(o[k] == true)
          assert(not pcall(function() return #v end))
          assert(getmetatable(v).__corvane_to_dynamic(v) == true)
        elseif k == 'B' then
          assert(#v == 4)
        elseif k == 'z' then
          assert(v[1] == 1)
        end
      end
    )"},
    {"pairs over an array gives indexes and objects", R"(
      S.a = { 10, 'x' }
      local got = {}
      for i, v in pairs(S.a) do got[#got + 1] = i .. '=' .. tostring(getmetatable(v).__corvane_to_dynamic(v)) end
      assert(table.concat(got, ' ') == '1=10 2=x', table.concat(got, ' '))
    )"},
    {"ipairs reads plain values and stops at the first null", R"(
      S.a = { 1, 'two', 3 }
      S.a[2] = nil
      local got = {}
      for i, v in ipairs(S.a) do got[#got + 1] = v end
      assert(#got == 1 and got[1] == 1 and #S.a == 3)
    )"},
    {"a kept view of a replaced container works on the old one", R"(
      S.t = { a = 1 }
      local old = S.t
      S.t = { a = 2 }
      old.a = 3
      assert(old.a == 3 and S.t.a == 2)
    )"},
    {"storing a view stores an independent copy", R"(
      S.from = { list = { 1 } }
      S.to = S.from
      S.to.list[2] = 2
      S.from.extra = true
      assert(#S.from.list == 1 and #S.to.list == 2 and S.to.extra == nil)
    )"},
    {"storing a view keeps the nulls inside it", R"(
      S.a = { 1, 2, 3 }
      S.a[2] = nil
      S.o = { x = 1 }
      S.o.gone = nil
      S.both = { list = S.a, map = S.o }
      local list, map = S.both.list, S.both.map
      assert(#list == 3 and list[2] == nil and list[3] == 3)
      assert(#map == 2 and map.x == 1)
    )"},
    {"strings keep NUL bytes and are measured in bytes", R"(
      S.s = 'a\0b'
      assert(S.s == 'a\0b')
      S.w = 'ü'
      for k, v in pairs(S) do if k == 'w' then assert(#v == 2) end end
    )"},
    {"other userdata are stored as their text", R"(
      S.file = io.stdout
      assert(type(S.file) == 'string' and S.file:find('^file %(') == 1, S.file)
    )"},
    {"the deep copy is plain Lua data with holes for nulls", R"(
      S.d = { list = { 1, 2, 3 }, flag = false, inner = { x = 'y' } }
      S.d.list[2] = nil
      S.d.gone = nil
      local plain = getmetatable(S.d).__corvane_to_dynamic(S.d)
      assert(type(plain) == 'table' and getmetatable(plain) == nil)
      assert(plain.list[1] == 1 and plain.list[2] == nil and plain.list[3] == 3)
      assert(plain.flag == false and plain.inner.x == 'y')
      local count = 0
      for _ in pairs(plain) do count = count + 1 end
      assert(count == 3)
    )"},
    {"storing a container's view into itself or its parents completes", R"(
      S.a = {}
      S.a.self = S.a
      assert(#S.a.self == 0)
      S.list = { 1 }
      S.list[2] = S.list
      assert(#S.list == 2 and S.list[2][1] == 1 and #S.list[2] == 1)
      S.parent = { child = { v = 1 } }
      S.parent.child.up = S.parent
      assert(S.parent.child.up.child.v == 1 and S.parent.child.up.child.up == nil)
      G[K .. '.root'] = G
      assert(G[K .. '.root'][K].a ~= nil)
    )"},
};

TEST(SharedDataTest, Behaviour) {
  for (const Case& c : kBehaviour) {
    SCOPED_TRACE(c.name);
    auto lua = for_test();
    // Passed as a value instead of being pasted into the chunk, because a name may hold an
    // apostrophe, as in "storing a container's view", which would end a single-quoted Lua string.
    lua_pushstring(lua->get(), c.name);
    lua_setglobal(lua->get(), "CASE");
    // K and S are globals, so they outlive this chunk and reach the case's code. S is a live view
    // of the new empty object, so a write through S lands in the tree.
    run(lua, "K = K .. '/' .. CASE; G[K] = {}; S = G[K]");
    // The ASSERT inside `run` ends that helper and not this loop, so later cases still run after a
    // failure.
    run(lua, c.code);
  }
}

// `setup` runs first; then `code` must raise exactly `error`.
struct ErrorCase {
  // Runs once G[K] and S are new. It may leave globals for `code`, such as F for an iterator or V
  // for the object of a scalar.
  const char* setup;
  const char* code;
  // Compared whole, so the wrapping, the quoting and the lack of a chunk position in front all
  // count.
  const char* error;
};

// The sparse-array message counts from 0 where Lua counts from 1: writing S.a[5] with three
// elements reads "inserting at 4 when len is 3". The doubled backslashes leave the escape to Lua,
// which makes a single byte of it. Each table refused for its contents has one bad key or value,
// so the message does not hang on the order in which lua_next visits them. Nested objects add one
// "while processing" part each, the outermost first. In the last group F is the step function that
// pairs returned, called with a wrong state or key.
const ErrorCase kErrors[] = {
    // Keys of arrays.
    {"S.a = { 'x', 'y', 'z' }", "S.a[5] = 'w'",
     "cannot make sparse array by inserting at 4 when len is 3"},
    {"S.a = { 'x' }", "return S.a[0]", "invalid array index 0"},
    {"S.a = { 'x' }", "S.a[-3] = 1", "invalid array index -3"},
    {"S.a = { 'x' }", "return S.a[1.0]", "can only index arrays using integer values"},
    {"S.a = { 'x' }", "return S.a['1']", "can only index arrays using integer values"},
    {"S.a = { 'x' }", "S.a.name = 1", "can only index arrays using integer values"},
    // The sparse check comes before the value is looked at.
    {"S.a = { 'x' }", "S.a[3] = print",
     "cannot make sparse array by inserting at 2 when len is 1"},
    // Keys of objects.
    {"", "return S[1]", "can only index objects using string values"},
    {"", "S[true] = 1", "can only index objects using string values"},
    {"", "return S['\\xff']",
     "can only index objects using unicode strings: error converting Lua string to UTF-8 text "
     "(invalid utf-8 sequence of 1 bytes from index 0)"},
    {"", "S['ab\\xe2\\x82'] = 1",
     "can only index objects using unicode strings: error converting Lua string to UTF-8 text "
     "(incomplete utf-8 byte sequence from index 2)"},
    {"S.o = {}", "for _ in ipairs(S.o) do end", "can only index objects using string values"},
    // An empty table is an object, so this fails on its key and never waits.
    {"S.a = {}", "S.a[1] = S.a", "can only index objects using string values"},
    // Values.
    {"", "S.f = print", "error converting Lua function to Value"},
    {"", "S.c = coroutine.create(print)", "error converting Lua thread to Value"},
    {"", "S.s = 'ok\\xc3'",
     "error converting Lua string to UTF-8 text (incomplete utf-8 byte sequence from index 2)"},
    {"", "S.t = { f = print }",
     "error converting Lua function to value (while processing \"f\": error converting Lua "
     "function to Value)"},
    {"", "S.t = { a = { ['q\"'] = print } }",
     "error converting Lua table to value (while processing \"a\": error converting Lua function "
     "to value (while processing \"q\\\"\": error converting Lua function to Value))"},
    {"", "S.t = { 1, print }", "error converting Lua function to Value"},
    {"", "S.t = { 1, 2, nil, 4 }",
     "error converting Lua integer to numeric array index (Unexpected key Integer(4) for array "
     "style table)"},
    {"", "S.t = { 1, [0] = 0 }",
     "error converting Lua integer to numeric array index (Unexpected key Integer(0) for array "
     "style table)"},
    {"", "S.t = { 1, [1.5] = 0 }",
     "error converting Lua number to numeric array index (Unexpected key Number(1.5) for array "
     "style table)"},
    {"", "S.t = { 1, [true] = 0 }",
     "error converting Lua boolean to numeric array index (Unexpected key Boolean(true) for array "
     "style table)"},
    {"", "S.t = { 1, name = 'x' }",
     "error converting Lua string to numeric array index (Unexpected key String(\"name\") for "
     "array style table)"},
    {"", "S.t = { [true] = 1 }",
     "error converting Lua boolean to String (expected string or number)"},
    {"", "S.t = { x = { [{}] = 1 } }",
     "error converting Lua table to value (while processing \"x\": error converting Lua table to "
     "String (expected string or number))"},
    {"", "S.t = { ['\\xff'] = 1 }",
     "error converting Lua string to UTF-8 text (invalid utf-8 sequence of 1 bytes from index 0)"},
    // Objects that stand for scalars, as pairs gives them.
    {"S.o = { b = true }; for _, v in pairs(S.o) do V = v end", "return V.x",
     "can only index array or object values"},
    {"S.o = { b = true }; for _, v in pairs(S.o) do V = v end", "V.x = 1",
     "can only index array or object values"},
    {"S.o = { n = 1 }; for _, v in pairs(S.o) do V = v end", "return #V",
     "invalid type for len operator"},
    {"S.o = { n = false }; for _, v in pairs(S.o) do V = v end", "return #V",
     "invalid type for len operator"},
    {"S.o = { n = 1 }; for _, v in pairs(S.o) do V = v end", "for _ in pairs(V) do end",
     "invalid type for __ipairs metamethod"},
    // The iterators and metamethods called by hand.
    {"F = pairs(S)", "F(5, nil)",
     "bad argument #1: error converting Lua integer to userdata (expected userdata of type "
     "share_data::Value)"},
    {"S.a = { 1 }; F = pairs(S.a)", "F(io.stdout, 0)",
     "bad argument #1: error converting Lua userdata to userdata (expected userdata of type "
     "share_data::Value)"},
    {"S.a = { 1 }; F, A = pairs(S.a)", "F(A, -1)",
     "bad argument #2: error converting Lua integer to size_t (out of range)"},
    {"S.a = { 1 }; F, A = pairs(S.a)", "F(A, 'x')",
     "bad argument #2: error converting Lua string to size_t (expected number or string "
     "coercible to number)"},
    {"F, O = pairs(S)", "F(O, {})",
     "bad argument #2: error converting Lua table to String (expected string or number)"},
    {"F = pairs(S); S.a = { 1 }", "F(S.a, nil)", "iter_object_next can only step through objects"},
    {"S.a = { 1 }; F = pairs(S.a)", "F(S, 0)", "iter_array_next can only step through arrays"},
    {"", "getmetatable(S).__index({}, 'x')",
     "bad argument #1: error converting Lua table to userdata (expected userdata of type "
     "share_data::Value)"},
};

TEST(SharedDataTest, BadKeysAndValuesRaiseTheirErrorAndChangeNothing) {
  // One context serves all the cases, so globals from earlier setups remain; the tree is what
  // starts anew, through the assignment to G[K] below.
  auto lua = for_test();
  for (const ErrorCase& c : kErrors) {
    SCOPED_TRACE(c.code);
    run(lua, std::string("G[K] = {}; S = G[K]; ") + c.setup);
    // A deep copy into plain Lua tables, taken after the setup. A view kept instead would follow
    // the tree and compare equal whatever `code` did.
    run(lua, "BEFORE = getmetatable(G).__corvane_to_dynamic(G[K])");
    EXPECT_EQ(error_of(lua, c.code), c.error);
    // Compares by content, since the two deep copies are different tables. The first loop finds
    // keys that are gone or changed, the second finds keys that were added.
    run(lua, R"(
      local function same(a, b)
        if type(a) ~= 'table' or type(b) ~= 'table' then return a == b end
        for k, v in pairs(a) do if not same(v, b[k]) then return false end end
        for k in pairs(b) do if a[k] == nil then return false end end
        return true
      end
      assert(same(BEFORE, getmetatable(G).__corvane_to_dynamic(G[K])), 'the tree changed')
    )");
  }
}

// Nested `levels` tables deep: { next = { next = ... {} } }.
constexpr const char* kNest = R"(
  function nest(levels)
    local t = {}
    for _ = 2, levels do t = { next = t } end
    return t
  end
)";

TEST(SharedDataTest, ValuesNestedDeeperThan512LevelsAreRefusedAndTheContextLivesOn) {
  auto lua = for_test();
  run(lua, kNest);
  // `nest` starts with one empty table and wraps it 511 times for 512, so this is the deepest
  // table that one store accepts. The object at G[K] does not count, because the limit applies to
  // the value being stored.
  run(lua, "G[K] = {}; G[K].ok = nest(512)");
  const std::string too_deep = "value nested deeper than 512 levels";
  // The nested tables are objects, yet no "while processing" part is expected around the message:
  // the depth error is handed up unwrapped.
  EXPECT_EQ(error_of(lua, "G[K].deeper = nest(513)"), too_deep);
  // The conversion gives up at the 513th table, so its recursion stays bounded however deep the
  // input is.
  EXPECT_EQ(error_of(lua, "G[K].deepest = nest(10000)"), too_deep);
  // A view counts with what lies below it: one new table and the 512 levels of G[K].ok make 513.
  EXPECT_EQ(error_of(lua, "G[K].view = { y = G[K].ok }"), too_deep);
  // `bottom` starts at level 1 of the 512, so 511 steps reach the innermost empty object. Hanging
  // 100 more tables there is a store of 100 levels and passes. G[K].ok is then 612 deep and G[K]
  // 613, so copying either one fails, while storing a text into G[K] involves no deep copy and
  // works.
  run(lua, R"(
    assert(G[K].deeper == nil and G[K].deepest == nil)
    -- Trees grow deeper than one store allows, through views; the whole copy
    -- then refuses, while reading and storing go on.
    local bottom = G[K].ok
    for _ = 1, 511 do bottom = bottom.next end
    bottom.next = nest(100)
    local ok, err = pcall(getmetatable(G).__corvane_to_dynamic, G[K])
    assert(not ok and err == 'value nested deeper than 512 levels', err)
    ok, err = pcall(function() G[K].copy = G[K].ok end)
    assert(not ok and err == 'value nested deeper than 512 levels', err)
    G[K].after = 'still here'
    assert(G[K].after == 'still here')
  )");
  // Releasing the deep tree must not recurse either.
  run(lua, "G[K] = nil");
}

TEST(SharedDataTest, LightAndForeignUserdataBecomeNullTextOrTheirErrors) {
  auto lua = for_test();
  lua_State* L = lua->get();
  lua_pushlightuserdata(L, nullptr);
  lua_setglobal(L, "NULL");
  static int somewhere = 0;
  lua_pushlightuserdata(L, &somewhere);
  lua_setglobal(L, "POINTER");
  // A full userdata of one byte that gets an empty metatable. It lies at -2 when the metatable is
  // set; that call pops the metatable, and lua_setglobal then takes the userdata.
  lua_newuserdatauv(L, 1, 0);
  lua_newtable(L);
  lua_setmetatable(L, -2);
  lua_setglobal(L, "UD");
  lua_newuserdatauv(L, 1, 0);
  lua_setglobal(L, "BARE");
  // MT is the very table that UD uses, so assigning a field of MT in a case changes how UD
  // converts.
  run(lua, R"(
    G[K] = { null = NULL }
    S = G[K]
    assert(#S == 1 and S.null == nil)
    MT = getmetatable(UD)
  )");
  // The 0 passed to error leaves out the position, so the messages hold the bare text. A bad value
  // inside the table that __corvane_to_dynamic returns is reported like one in an ordinary table,
  // with no mention of the userdata, because that result goes back through the general conversion.
  const ErrorCase cases[] = {
      {"", "S.p = POINTER", "error converting Lua userdata to Value"},
      {"", "S.u = UD",
       "error converting Lua userdata to Value (error getting tostring: error converting Lua nil "
       "to function)"},
      {"MT.__tostring = 5", "S.u = UD",
       "error converting Lua userdata to Value (error getting tostring: error converting Lua "
       "integer to function)"},
      {"MT.__tostring = function() error('no text', 0) end", "S.u = UD",
       "error converting Lua userdata to Value (error calling tostring: no text)"},
      {"MT.__corvane_to_dynamic = function() error('boom', 0) end", "S.u = UD",
       "error converting Lua userdata to Value (error calling __corvane_to_dynamic: boom)"},
      {"MT.__corvane_to_dynamic = function() return { f = print } end", "S.u = UD",
       "error converting Lua function to value (while processing \"f\": error converting Lua "
       "function to Value)"},
      {"", "S.b = BARE",
       "error converting Lua userdata to Value (error getting metatable: the userdata has no "
       "metatable)"},
  };
  for (const ErrorCase& c : cases) {
    SCOPED_TRACE(c.setup);
    // Both fields are cleared first, because MT outlives a case and a __corvane_to_dynamic left
    // behind would be used ahead of __tostring.
    run(lua, std::string("MT.__tostring = nil; MT.__corvane_to_dynamic = nil; ") + c.setup);
    EXPECT_EQ(error_of(lua, c.code), c.error);
  }
  // __tostring is still set when __corvane_to_dynamic is added, so the second store shows which of
  // them comes first. The table it returns has an index 1 and becomes an array of two.
  run(lua, R"(
    MT.__corvane_to_dynamic = nil
    MT.__tostring = function() return 'as text' end
    S.u = UD
    assert(S.u == 'as text')
    MT.__corvane_to_dynamic = function(self) assert(self == UD); return { 1, { k = 'v' } } end
    S.u = UD
    assert(#S.u == 2 and S.u[2].k == 'v')
  )");
}

TEST(SharedDataTest, ViewsBecomeTheirDeepCopyWherePlainDataIsExpected) {
  auto lua = for_test();
  lua_State* L = lua->get();
  run(lua, "G[K] = { list = { 1, 'two' }, flag = true, gone = false }; G[K].gone = nil");
  ASSERT_TRUE(test_support::run_lua_chunk(L, "return G[K]", 1));
  auto tree = lua_support::lua_value_to_dynamic(L, -1);
  // Popped before the check, since a failing ASSERT leaves the test at once.
  lua_pop(L, 1);
  ASSERT_TRUE(tree) << tree.error().to_string();
  // `gone` was set to nil, which keeps its key in the tree with a null; the plain copy has no such
  // key, so the expected object lacks it. The number is spelled as a 64-bit integer to match the
  // kind stored from Lua.
  EXPECT_EQ(tree->debug_string(),
            dynamic_value::Value(dynamic_value::Object{
                                     {"flag", true},
                                     {"list", dynamic_value::Array{{std::int64_t{1}, "two"}}},
                                 })
                .debug_string());
}

TEST(SharedDataTest, ObjectIterationSeesKeysAddedAfterTheCurrentOne) {
  auto lua = for_test();
  // A step looks for the first key above the one it is given and keeps no position. At 'b' the
  // loop adds 'a' and 'c': 'a' sorts below 'b' and is not visited, 'c' comes next and then 'd', so
  // the keys read 'bcd'. The given key need not exist: 'zz' has nothing above it and ends the
  // walk. The number 1 is taken as the text '1', after which comes '2'.
  run(lua, R"(
    G[K] = { b = 1, d = 1 }
    local o = G[K]
    local seen = {}
    for k in pairs(o) do
      seen[#seen + 1] = k
      if k == 'b' then o.a = 1; o.c = 1 end
    end
    assert(table.concat(seen) == 'bcd', table.concat(seen))
    local f, state = pairs(o)
    assert(f(state, 'zz') == nil and f(state, 'd') == nil)
    local key = f(state, 'a')
    assert(key == 'b')
    G[K] = { ['1'] = 'one', ['2'] = 'two' }
    f, state = pairs(G[K])
    assert(f(state, 1) == '2', 'a number is taken as its text')
  )");
}

}  // namespace
}  // namespace lua_api::share_data::test
