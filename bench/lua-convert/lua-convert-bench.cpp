// Converting a configuration-sized Lua table to a dynamic value and back:
// 10,000 keys, each holding a small record.

#include <benchmark/benchmark.h>

#include "lua-support/lua-convert.h"

namespace {

// Both benchmarks start from one table, built by this chunk in a new Lua context and left on top
// of its stack. The first times reading that table into a dynamic value; the second reads it once
// beforehand and times only the way back.
constexpr const char* kMakeTable = R"(
  local t = {}
  for i = 1, 10000 do
    t['key' .. i] = {size = i, name = 'entry ' .. i, on = i % 2 == 0, list = {1.5, 2, 'x'}}
  end
  return t
)";

lua_support::LuaContext make_table() {
  auto lua = lua_support::LuaState::create();
  lua_State* L = (*lua)->get();
  luaL_loadstring(L, kMakeTable);
  lua_call(L, 0, 1);
  return *lua;
}

void BM_LuaToDynamic(benchmark::State& state) {
  auto lua = make_table();
  lua_State* L = lua->get();
  for (auto _ : state) {
    auto value = lua_support::lua_value_to_dynamic(L, -1);
    benchmark::DoNotOptimize(value);
  }
  // Items are the table's top-level keys; the fields inside each record are not counted.
  state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_LuaToDynamic)->Unit(benchmark::kMillisecond);

void BM_DynamicToLua(benchmark::State& state) {
  auto lua = make_table();
  lua_State* L = lua->get();
  const auto value = lua_support::lua_value_to_dynamic(L, -1);
  for (auto _ : state) {
    auto pushed = lua_support::dynamic_to_lua_value(L, *value);
    benchmark::DoNotOptimize(pushed);
    // Takes the pushed value off again, or the stack would grow by one with every iteration.
    lua_pop(L, 1);
  }
  state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_DynamicToLua)->Unit(benchmark::kMillisecond);

}  // namespace
