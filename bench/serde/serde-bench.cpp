// corvane.serde on a configuration-sized table (10,000 keys, each a small
// record): encoding it as JSON, pretty JSON, YAML and TOML, and decoding
// the JSON, YAML and TOML texts back into Lua tables.

#include <benchmark/benchmark.h>

#include <string>

#include "lua-api/serialization/serde-functions.h"
#include "lua-support/lua-state.h"

namespace {

// The chunk leaves `serde`, `value` and `texts` as globals, which is how the one-line chunks below
// reach their data without arguments. The three texts are encoded here, ahead of any timing, so a
// decode benchmark measures decoding alone. Entry 2, for example, is key2 = {size = 2, name =
// 'entry 2', on = true, list = {1.5, 2, 'x'}}.
constexpr const char* kSetUp = R"(
  serde = require('corvane').serde
  value = {}
  for i = 1, 10000 do
    value['key' .. i] = {size = i, name = 'entry ' .. i, on = i % 2 == 0, list = {1.5, 2, 'x'}}
  end
  texts = {
    json = serde.json_encode(value),
    yaml = serde.yaml_encode(value),
    toml = serde.toml_encode(value),
  }
)";

lua_support::LuaContext make_context() {
  auto lua = lua_support::LuaState::create();
  lua_State* L = (*lua)->get();
  (void)lua_api::serialization::register_module(L);
  luaL_loadstring(L, kSetUp);
  lua_call(L, 0, 0);
  return *lua;
}

// Calls serde[function] with the global `argument` (value or texts[format]).
void run_serde(benchmark::State& state, const char* code) {
  auto lua = make_context();
  lua_State* L = lua->get();
  // Compiled once and kept at index `chunk`, so parsing the code stays out of the timed loop.
  luaL_loadstring(L, code);
  const int chunk = lua_gettop(L);
  for (auto _ : state) {
    // lua_call removes the function it calls, so each pass calls a copy and the compiled chunk
    // stays in place.
    lua_pushvalue(L, chunk);
    lua_call(L, 0, 1);
    benchmark::DoNotOptimize(lua_topointer(L, -1));
    // Dropping the result brings the stack back to the chunk on top; otherwise it would grow with
    // each iteration.
    lua_pop(L, 1);
  }
  // Items are table keys, so this number has to follow the loop bound in kSetUp: 3 iterations
  // count as 30,000 items.
  state.SetItemsProcessed(state.iterations() * 10000);
}

void BM_JsonEncode(benchmark::State& state) { run_serde(state, "return serde.json_encode(value)"); }
void BM_JsonEncodePretty(benchmark::State& state) {
  run_serde(state, "return serde.json_encode_pretty(value)");
}
void BM_YamlEncode(benchmark::State& state) { run_serde(state, "return serde.yaml_encode(value)"); }
void BM_TomlEncode(benchmark::State& state) { run_serde(state, "return serde.toml_encode(value)"); }
void BM_JsonDecode(benchmark::State& state) {
  run_serde(state, "return serde.json_decode(texts.json)");
}
void BM_YamlDecode(benchmark::State& state) {
  run_serde(state, "return serde.yaml_decode(texts.yaml)");
}
void BM_TomlDecode(benchmark::State& state) {
  run_serde(state, "return serde.toml_decode(texts.toml)");
}

BENCHMARK(BM_JsonEncode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JsonEncodePretty)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_YamlEncode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TomlEncode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JsonDecode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_YamlDecode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TomlDecode)->Unit(benchmark::kMillisecond);

}  // namespace
