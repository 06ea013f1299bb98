// run_child_process from Lua, through the blocking driver: the round trip of
// a child that prints nothing, and a child whose output is large.

#include <benchmark/benchmark.h>

#include <string>

#include "lua-api/spawn-funcs/spawn-funcs.h"
#include "lua-support/async-function.h"

namespace {

lua_support::LuaContext make_context() {
  auto lua = lua_support::LuaState::create();
  lua_State* L = (*lua)->get();
  if (!lua_api::spawn_funcs::register_module(L)) std::abort();
  return *lua;
}

// Runs `code` as a coroutine; its first result must be true.
void run(lua_State* L, const std::string& code, benchmark::State& state) {
  luaL_loadstring(L, code.c_str());
  auto called = lua_support::call_blocking(L, 0, 1);
  if (!called || !lua_toboolean(L, -1)) state.SkipWithError("the child failed");
  lua_pop(L, 1);
}

void BM_RunTrue(benchmark::State& state) {
  auto lua = make_context();
  for (auto _ : state) {
    run(lua->get(), "return require('corvane').run_child_process { 'true' }", state);
  }
}
BENCHMARK(BM_RunTrue)->Unit(benchmark::kMicrosecond);

void BM_RunLargeOutput(benchmark::State& state) {
  auto lua = make_context();
  const std::string code = "return require('corvane').run_child_process { 'head', '-c', '" +
                           std::to_string(state.range(0)) + "', '/dev/zero' }";
  for (auto _ : state) run(lua->get(), code, state);
  state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_RunLargeOutput)->Arg(1 << 20)->Arg(64 << 20)->Unit(benchmark::kMillisecond);

}  // namespace
