#pragma once

// corvane.metrics: the recorder's values for scripts. get_counters,
// get_throughput, get_sizes and get_latency each return a new table keyed by
// metric name (labels are not part of the key, so metrics that differ only
// in labels overwrite one another).
//
//   lua_support::add_context_setup_func(gui::stats::register_metrics_module);

#include <memory>

#include "errors/error.h"
#include "gui/stats/stats-state.h"
#include "lua-support/lua-state.h"

namespace gui::stats {

// The setup function every Lua context runs; reads the process's state.
errors::Result<void> register_metrics_module(lua_State* L);

// The same over a given state (tests).
errors::Result<void> register_metrics_module_reading(lua_State* L, std::shared_ptr<StatsInner> inner);

}  // namespace gui::stats
