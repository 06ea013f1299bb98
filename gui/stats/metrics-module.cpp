/*
 * Publishes four Lua functions that each take a fresh snapshot of the shared statistics. A call
 * runs one reader, which copies the values into a dynamic object under the state's mutex, and then
 * converts that object to a Lua value. The closures share ownership of the state, so it lives as
 * long as any of them does.
 */
#include "gui/stats/metrics-module.h"

#include "dynamic-value/value.h"
#include "gui/stats/duration-text.h"
#include "lua-support/lua-convert.h"
#include "lua-support/lua-function.h"
#include "lua-support/module-registry.h"

namespace gui::stats {
namespace {

using dynamic_value::Object;
using dynamic_value::Value;

Object counters(StatsInner& inner) {
  std::lock_guard lock(inner.mutex);
  Object table;
  for (const auto& [key, cell] : inner.counters) table.insert(key.name, cell->value());
  return table;
}

Object throughput(StatsInner& inner) {
  std::lock_guard lock(inner.mutex);
  Object table;
  for (const auto& [key, rate] : inner.throughput) {
    const Throughput::Reading r = rate->read();
    table.insert(key.name, Object{{"current", r.current}, {"p50", r.p50}, {"p75", r.p75}, {"p95", r.p95}});
  }
  return table;
}

// Serves two functions from one map: is_size_name decides which of them a histogram belongs to, so
// none appears in both. Sizes stay numbers, while latencies become text, 1500000 ns being "1.5ms".
Object histograms(StatsInner& inner, bool sizes) {
  std::lock_guard lock(inner.mutex);
  Object table;
  for (const auto& [key, histogram] : inner.histograms) {
    if (is_size_name(key.name) != sizes) continue;
    const ScaledHistogram::Quantiles q = histogram->quantiles();
    if (sizes) {
      table.insert(key.name, Object{{"p50", q.p50}, {"p75", q.p75}, {"p95", q.p95}});
    } else {
      table.insert(key.name, Object{{"p50", duration_text(q.p50)},
                                    {"p75", duration_text(q.p75)},
                                    {"p95", duration_text(q.p95)}});
    }
  }
  return table;
}

// Expects the module table on top of the Lua stack and leaves it there: the closure is pushed
// above it, hence index -2, and lua_setfield pops it.
void add_function(lua_State* L, const char* name, std::shared_ptr<StatsInner> inner,
                  Object (*read)(StatsInner&)) {
  lua_support::push_closure(L, [inner = std::move(inner), read](lua_State* L) -> errors::Result<int> {
    // read returns its object by value and drops the mutex on return, so the conversion into Lua
    // runs without holding up other users of the state.
    if (auto pushed = lua_support::dynamic_to_lua_value(L, Value(read(*inner))); !pushed) {
      return std::unexpected(std::move(pushed.error()));
    }
    return 1;
  });
  lua_setfield(L, -2, name);
}

}  // namespace

errors::Result<void> register_metrics_module_reading(lua_State* L, std::shared_ptr<StatsInner> inner) {
  lua_support::StackGuard guard(L);
  if (auto module = lua_support::get_or_create_sub_module(L, "metrics"); !module) return module;
  add_function(L, "get_counters", inner, counters);
  add_function(L, "get_throughput", inner, throughput);
  // The lambdas fix the `sizes` argument and capture nothing, which lets them convert to the plain
  // function pointer add_function takes.
  add_function(L, "get_sizes", inner, [](StatsInner& state) { return histograms(state, true); });
  add_function(L, "get_latency", inner, [](StatsInner& state) { return histograms(state, false); });
  return {};
}

errors::Result<void> register_metrics_module(lua_State* L) {
  return register_metrics_module_reading(L, shared_stats_inner());
}

}  // namespace gui::stats
