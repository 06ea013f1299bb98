// Lua contexts on two threads working on the same shared containers at
// once: stores into one object, each into its own array, stores of each
// other's containers into their own, iterations and deep copies while the
// other thread changes what they walk. Nothing is lost and nothing waits
// for ever.

#include <gtest/gtest.h>

#include <latch>
#include <string>
#include <thread>

#include "lua-api/share-data/tests/share-data-context.h"

namespace lua_api::share_data::test {
namespace {

constexpr int kRounds = 2000;

constexpr const char* kWorker = R"(
  local me, other, rounds = ME, OTHER, ROUNDS
  local S = G[K]
  local plain = getmetatable(S).__corvane_to_dynamic
  for i = 1, rounds do
    S.mixed[me .. i] = i
    local log = S['log' .. me]
    log[#log + 1] = i
    S[me].x = S[other]
    S[me].x = i
    if i % 50 == 0 then
      local count = 0
      for _ in pairs(S.mixed) do count = count + 1 end
      assert(count >= i)
      assert(type(plain(S)) == 'table')
    end
  end
)";

TEST(SharedDataThreadsTest, ContextsOnTwoThreadsShareOneTree) {
  auto checker = for_test();
  run(checker, "G[K] = { a = {}, b = {}, mixed = {}, loga = { 0 }, logb = { 0 } }");

  const std::string key = test_key();
  std::latch start(2);
  std::string failures[2];
  auto worker = [&](int which) {
    auto made = new_context();
    if (!made) {
      failures[which] = made.error().to_string();
      start.count_down();
      return;
    }
    lua_State* L = (*made)->get();
    lua_pushlstring(L, key.data(), key.size());
    lua_setglobal(L, "K");
    lua_pushstring(L, which == 0 ? "a" : "b");
    lua_setglobal(L, "ME");
    lua_pushstring(L, which == 0 ? "b" : "a");
    lua_setglobal(L, "OTHER");
    lua_pushinteger(L, kRounds);
    lua_setglobal(L, "ROUNDS");
    start.arrive_and_wait();
    auto ran = test_support::run_lua_chunk(L, std::string("G = require('corvane').GLOBAL\n") + kWorker);
    if (!ran) failures[which] = ran.error();
  };
  std::thread first(worker, 0);
  std::thread second(worker, 1);
  first.join();
  second.join();
  EXPECT_EQ(failures[0], "");
  EXPECT_EQ(failures[1], "");

  lua_pushinteger(checker->get(), kRounds);
  lua_setglobal(checker->get(), "ROUNDS");
  run(checker, R"(
    local S = G[K]
    assert(#S.mixed == 2 * ROUNDS, #S.mixed)
    for _, me in ipairs({ 'a', 'b' }) do
      local log = S['log' .. me]
      assert(#log == ROUNDS + 1)
      for i = 1, ROUNDS do assert(log[i + 1] == i) end
      assert(S.mixed[me .. ROUNDS] == ROUNDS and S[me].x == ROUNDS)
    end
  )");
}

}  // namespace
}  // namespace lua_api::share_data::test
