// corvane.GLOBAL from Lua: storing a table of 1,000 records (each store is
// a deep copy), the read-then-change pattern of a Tondrel section, and a
// pairs loop over 1,000 entries (every step makes a new object).

#include <benchmark/benchmark.h>

#include <cstdlib>

#include "lua-api/share-data/share-data.h"
#include "lua-support/lua-state.h"

namespace {

// Each benchmark gets a new Lua state in which this script has left two globals: `G`, the shared
// table, and `records`, the plain Lua table it was filled from. The timed code is one chunk,
// compiled once and called once per iteration; a failure during set-up aborts the program.
constexpr const char* kSetup = R"(
  G = require('corvane').GLOBAL
  records = {}
  for i = 1, 1000 do records['key' .. i] = { size = i, name = 'entry ' .. i, on = i % 2 == 0 } end
  G.bench_records = records
)";

lua_support::LuaContext context() {
  auto lua = lua_support::LuaState::create();
  if (!lua) std::abort();
  lua_State* L = (*lua)->get();
  if (!lua_api::share_data::register_module(L)) std::abort();
  if (luaL_dostring(L, kSetup) != LUA_OK) std::abort();
  return *lua;
}

void run_chunk(benchmark::State& state, const char* code) {
  auto lua = context();
  lua_State* L = lua->get();
  if (luaL_loadstring(L, code) != LUA_OK) std::abort();
  const int chunk = lua_gettop(L);
  for (auto _ : state) {
    // lua_pcall pops the function it calls, so each run uses a copy and the compiled chunk stays
    // at its index.
    lua_pushvalue(L, chunk);
    if (lua_pcall(L, 0, 0, 0) != LUA_OK) {
      state.SkipWithError(lua_tostring(L, -1));
      break;
    }
  }
}

void BM_StoreThousandRecords(benchmark::State& state) {
  run_chunk(state, "G.bench_copy = records");
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_StoreThousandRecords)->Unit(benchmark::kMicrosecond);

void BM_SectionReadAndChange(benchmark::State& state) {
  // After storing `{}` the chunk reads the section back, because the store made a copy. `p1` goes
  // nil, true, false, true, so each run makes a real change.
  run_chunk(state, R"(
    local s = G.bench_section
    if s == nil then G.bench_section = {}; s = G.bench_section end
    s.p1 = s.p1 ~= true
  )");
}
BENCHMARK(BM_SectionReadAndChange);

void BM_PairsOverThousandEntries(benchmark::State& state) {
  run_chunk(state, "for k, v in pairs(G.bench_records) do end");
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_PairsOverThousandEntries)->Unit(benchmark::kMicrosecond);

}  // namespace
