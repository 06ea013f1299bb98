// corvane.metrics from Lua: each getter's table by metric name.

#include "gui/stats/metrics-module.h"

#include <gtest/gtest.h>

#include "gui/stats/stats.h"
#include "lua-support/module-registry.h"
#include "test-support/lua-chunk.h"

namespace gui::stats {
namespace {

// Runs Lua chunks against a module that reads the fixture's own state, not the process's, so tests
// share no metrics. stats_ is built from inner_, which must therefore stay declared before it.
class MetricsModuleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto created = lua_support::LuaState::create();
    ASSERT_TRUE(created);
    lua_ = *created;
    L = lua_->get();
    auto registered = register_metrics_module_reading(L, inner_);
    ASSERT_TRUE(registered) << registered.error().to_string();
    // Stored as a global, so that the chunks run later can use it.
    ASSERT_TRUE(test_support::run_lua_chunk(L, "corvane = require('corvane')"));
  }

  std::string evaluate(const std::string& code) {
    lua_support::StackGuard guard(L);
    auto ran = test_support::run_lua_chunk(L, code, 1);
    EXPECT_TRUE(ran) << code << ": " << ran.error();
    // lua_isstring also accepts numbers; nil and tables give the placeholder, which then shows up
    // in the failed comparison.
    if (!ran || !lua_isstring(L, -1)) return "<no string>";
    return lua_tostring(L, -1);
  }

  std::shared_ptr<StatsInner> inner_ = std::make_shared<StatsInner>();
  Stats stats_{inner_};
  lua_support::LuaContext lua_;
  lua_State* L = nullptr;
};

TEST_F(MetricsModuleTest, EachGetterReadsItsKindByName) {
  // The getter's table is keyed by name alone, so the label does not appear in the lookup below.
  stats_.counter({"rpc.count", {{"method", "a"}}}).increment(4);
  stats_.histogram("pdu.size").record(40);
  // Stored as about 1'500'000 ns; its bucket runs from 1'499'136 to 1'507'327, and the top is what
  // Lua sees.
  stats_.histogram("gui.paint.impl").record(0.0015);
  // No bucket has closed yet, so the 2 is read from current.
  stats_.histogram("gui.paint.impl.rate").record(2);
  const struct {
    const char* code;
    const char* result;
  } cases[] = {
      {"return tostring(corvane.metrics.get_counters()['rpc.count'])", "4"},
      {"return math.type(corvane.metrics.get_counters()['rpc.count'])", "integer"},
      {"return tostring(corvane.metrics.get_sizes()['pdu.size'].p95)", "40"},
      {"return tostring(corvane.metrics.get_sizes()['gui.paint.impl'])", "nil"},
      // 1.5 ms within the histogram's two significant digits.
      {"return corvane.metrics.get_latency()['gui.paint.impl'].p50", "1.507327ms"},
      {"return tostring(corvane.metrics.get_throughput()['gui.paint.impl.rate'].current)", "2"},
  };
  for (const auto& c : cases) EXPECT_EQ(evaluate(c.code), c.result) << c.code;
}

}  // namespace
}  // namespace gui::stats
