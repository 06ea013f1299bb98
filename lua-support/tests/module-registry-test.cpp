// Module tables, setup functions and the built-in module texts.

#include "lua-support/module-registry.h"

#include <gtest/gtest.h>

#include <vector>

#include "lua-support/builtin-modules.h"
#include "test-support/lua-chunk.h"

namespace lua_support {
namespace {

// Checks how module tables land in package.loaded, how setup functions are chained, and how
// built-in module texts are compiled, kept and required. Every test gets a fresh Lua state, but
// the texts given to add_builtin_lua_module belong to the process and are seen by states made
// later. A text is added first, register_builtin_lua_modules then makes it available in one state,
// and a Lua chunk run in that state asserts on what require returns.
class ModuleRegistryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto created = LuaState::create();
    ASSERT_TRUE(created);
    lua_ = *created;
    L = lua_->get();
  }
  LuaContext lua_;
  lua_State* L = nullptr;
};

TEST_F(ModuleRegistryTest, ModulesAreTablesInPackageLoaded) {
  // Success leaves the module table on top of the stack. The global pushed next is compared with
  // it by identity, so a library that is already loaded must come back as the same table and not
  // as a copy.
  ASSERT_TRUE(get_or_create_module(L, "string"));
  lua_getglobal(L, "string");
  EXPECT_TRUE(lua_rawequal(L, -1, -2));
  lua_pop(L, 2);

  ASSERT_TRUE(get_or_create_module(L, "fresh"));
  lua_pushinteger(L, 1);
  lua_setfield(L, -2, "marker");
  lua_pop(L, 1);
  // require looks in package.loaded before it tries any searcher, so the table is found although
  // no file or text named fresh exists.
  EXPECT_TRUE(test_support::run_lua_chunk(L, "assert(require('fresh').marker == 1)"));

  ASSERT_TRUE(get_or_create_sub_module(L, "time"));
  lua_pop(L, 1);
  EXPECT_TRUE(test_support::run_lua_chunk(L, "assert(type(require('corvane').time) == 'table')"));
  // The pops above account for one table per successful call, so anything left here would be a
  // value the calls leaked.
  EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(ModuleRegistryTest, ValuesInTheWayAreNamed) {
  ASSERT_TRUE(test_support::run_lua_chunk(L, "package.loaded.x = 5"));
  auto module = get_or_create_module(L, "x");
  ASSERT_FALSE(module);
  // The type is given as integer, where lua_typename would only say number.
  EXPECT_EQ(module.error().to_string(),
            "cannot register module x as package.loaded.x is already set to a value of type "
            "integer");
  ASSERT_TRUE(get_or_create_module(L, "corvane"));
  lua_pushliteral(L, "no");
  lua_setfield(L, -2, "gui");
  lua_pop(L, 1);
  auto sub = get_or_create_sub_module(L, "gui");
  ASSERT_FALSE(sub);
  EXPECT_EQ(sub.error().to_string(),
            "cannot register module corvane.gui as it is already set to a value of type string");
  // Only the successful corvane call needed a pop, so an empty stack shows that both refusals left
  // nothing behind.
  EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(ModuleRegistryTest, SetupFunctionsRunInOrderUntilOneFails) {
  std::vector<int> calls;
  add_context_setup_func([&](lua_State*) -> errors::Result<void> {
    calls.push_back(1);
    return {};
  });
  add_context_setup_func([&](lua_State*) -> errors::Result<void> {
    calls.push_back(2);
    return {};
  });
  ASSERT_TRUE(run_context_setup_funcs(L));
  EXPECT_EQ(calls, (std::vector<int>{1, 2}));

  // Added after the two recorders and before the one that pushes 4, so the next run must stop
  // between them.
  add_context_setup_func([](lua_State*) -> errors::Result<void> { return errors::fail("nope"); });
  add_context_setup_func([&](lua_State*) -> errors::Result<void> {
    calls.push_back(4);
    return {};
  });
  calls.clear();
  auto failed = run_context_setup_funcs(L);
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error().to_string(), "nope");
  // The first two functions stay registered and run again; 4 is absent because the failure ended
  // the chain before its function was reached.
  EXPECT_EQ(calls, (std::vector<int>{1, 2}));
}

TEST_F(ModuleRegistryTest, BuiltinModulesAreRequiredLazily) {
  // The global counter goes up each time the body runs. It must be nil after registration, which
  // only compiles, and still 1 after several requires, as the result is cached.
  add_builtin_lua_module("layer.core", "ran_core = (ran_core or 0) + 1 return {answer = 42}");
  add_builtin_lua_module("layer", "local core = require 'layer.core' return {core = core}");
  add_builtin_lua_module("layer.broken", "function(");
  // A broken text fails the whole registration, naming the module.
  auto broken = register_builtin_lua_modules(L);
  ASSERT_FALSE(broken);
  EXPECT_EQ(broken.error().contexts(),
            std::vector<std::string>{"compiling the built-in module layer.broken"});
  // Lua's own syntax error keeps the chunk name and line, while the module's name is added as a
  // separate context.
  EXPECT_NE(broken.error().root_message().find("tondrel-tty/layer.broken.lua:1:"),
            std::string::npos);

  // The same name replaces the broken text. This one compiles, so registration succeeds and the
  // error comes only when require runs it; level 1 puts the chunk name and line in front.
  add_builtin_lua_module("layer.broken", "error('raised inside', 1)");
  ASSERT_TRUE(register_builtin_lua_modules(L));
  EXPECT_TRUE(test_support::run_lua_chunk(L, R"(
    assert(ran_core == nil)
    assert(require('layer').core.answer == 42)
    assert(require('layer.core') == require('layer').core)
    assert(ran_core == 1)
    local ok, err = pcall(require, 'layer.broken')
    assert(not ok and err:find('tondrel%-tty/layer%.broken%.lua:1: raised inside'), err)
  )"));
}

TEST_F(ModuleRegistryTest, LaterContextsLoadTheKeptCompiledTextAndSeeANewText) {
  add_builtin_lua_module("kept.mod", "local t = {}\n\nfunction t.fail() error('from kept', 1) end\nreturn t");
  ASSERT_TRUE(register_builtin_lua_modules(L));  // compiles the text
  constexpr std::string_view kCheck = R"(
    local ok, err = pcall(require('kept.mod').fail)
    assert(not ok and err == 'tondrel-tty/kept.mod.lua:3: from kept', err)
  )";
  ASSERT_TRUE(test_support::run_lua_chunk(L, kCheck));

  // A second context gets the chunk from the kept form: same names and
  // lines in its errors.
  auto second = LuaState::create();
  ASSERT_TRUE(second);
  ASSERT_TRUE(register_builtin_lua_modules((*second)->get()));
  EXPECT_TRUE(test_support::run_lua_chunk((*second)->get(), kCheck));

  // A new text for the name replaces the kept form; a broken one fails again.
  add_builtin_lua_module("kept.mod", "return {replaced = true}");
  auto third = LuaState::create();
  ASSERT_TRUE(third);
  ASSERT_TRUE(register_builtin_lua_modules((*third)->get()));
  EXPECT_TRUE(test_support::run_lua_chunk((*third)->get(), "assert(require('kept.mod').replaced)"));
  add_builtin_lua_module("kept.mod", "return {");
  // The state already holds a working kept.mod from the registration above, yet the new text is
  // still compiled and its error reported.
  auto broken = register_builtin_lua_modules((*third)->get());
  ASSERT_FALSE(broken);
  EXPECT_EQ(broken.error().contexts(),
            std::vector<std::string>{"compiling the built-in module kept.mod"});
  // A broken text left in place would make registration fail in tests that run later in the same
  // process.
  add_builtin_lua_module("kept.mod", "return {}");  // the table is the process's
}

// Writer for lua_dump, which hands over the chunk in several pieces. Returning 0 asks for the next
// piece; any other value would stop the dump and become its result.
int append_chunk(lua_State*, const void* bytes, std::size_t size, void* out) {
  static_cast<std::string*>(out)->append(static_cast<const char*>(bytes), size);
  return 0;
}

TEST_F(ModuleRegistryTest, AFormCompiledAtBuildTimeIsLoadedInsteadOfTheText) {
  // The two forms return different values on purpose, so the from field tells which of them was
  // loaded.
  const std::string text = "return {from = 'compiled'}";
  ASSERT_EQ(luaL_loadbufferx(L, text.data(), text.size(), "=tondrel-tty/pre.mod.lua", "t"), LUA_OK);
  std::string compiled;
  // A strip argument of 0 keeps the debug information. lua_dump leaves the function on the stack,
  // hence the pop that follows.
  ASSERT_EQ(lua_dump(L, append_chunk, &compiled, 0), 0);
  lua_pop(L, 1);
  add_builtin_lua_module("pre.mod", "return {from = 'text'}", compiled);
  // Another Lua's chunk (its version byte differs), or none at all: the text.
  add_builtin_lua_module("pre.other", "return {from = 'text'}", std::string("\x1bLua\x53\0", 6));
  add_builtin_lua_module("pre.none", "return {from = 'text'}", "return {from = 'not a chunk'}");
  ASSERT_TRUE(register_builtin_lua_modules(L));
  EXPECT_TRUE(test_support::run_lua_chunk(L, R"(
    assert(require('pre.mod').from == 'compiled')
    assert(require('pre.other').from == 'text')
    assert(require('pre.none').from == 'text')
  )"));
}

}  // namespace
}  // namespace lua_support
