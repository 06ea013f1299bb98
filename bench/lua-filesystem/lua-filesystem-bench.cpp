// The file system functions of the corvane module on a generated tree:
// glob's walk and matcher alone, and read_dir as a script calls it, where
// every entry is one hand-off to the pool and back. No goal is set yet;
// these show what a change to the walk or the hand-off costs.

#include <benchmark/benchmark.h>

#include <string>

#include "lua-api/filesystem/filesystem-functions.h"
#include "lua-api/filesystem/glob-pattern.h"
#include "lua-api/filesystem/glob-search.h"
#include "test-support/lua-chunk.h"
#include "test-support/lua-coroutine.h"
#include "test-support/temp-dir.h"

namespace {

using lua_api::filesystem::GlobPattern;

// 20 directories of 100 files, half of them Lua files, two levels deep.
const test_support::TempDir& tree() {
  static const test_support::TempDir dir;  // removed at exit
  static const bool filled = [] {
    for (int d = 0; d < 20; ++d) {
      const std::string sub = "d" + std::to_string(d % 4) + "/e" + std::to_string(d);
      for (int f = 0; f < 100; ++f) {
        dir.file(sub + "/f" + std::to_string(f) + (f % 2 ? ".lua" : ".txt"), "");
      }
    }
    return true;
  }();
  (void)filled;
  return dir;
}

void BM_GlobSearchEveryDepth(benchmark::State& state) {
  auto pattern = GlobPattern::compile("**/*.lua");
  const std::string root = tree().path().string();
  for (auto _ : state) {
    auto found = lua_api::filesystem::glob_search(*pattern, root);
    if (found.size() != 1000) {
      state.SkipWithError("unexpected match count");
      break;
    }
    benchmark::DoNotOptimize(found);
  }
}
BENCHMARK(BM_GlobSearchEveryDepth)->Unit(benchmark::kMillisecond);

void BM_ReadDirFromLua(benchmark::State& state) {
  auto lua = lua_support::LuaState::create();
  lua_State* L = (*lua)->get();
  if (!lua_api::filesystem::register_module(L) ||
      !test_support::run_lua_chunk(L, "corvane = require('corvane')")) {
    state.SkipWithError("no Lua context");
    return;
  }
  const std::string call =
      "return #corvane.read_dir('" + (tree().path() / "d0" / "e0").string() + "')";
  for (auto _ : state) {
    if (!test_support::run_lua_coroutine(L, call, 1) || lua_tointeger(L, -1) != 100) {
      state.SkipWithError("read_dir failed");
      break;
    }
    lua_pop(L, 1);
  }
}
BENCHMARK(BM_ReadDirFromLua)->Unit(benchmark::kMicrosecond);

}  // namespace
