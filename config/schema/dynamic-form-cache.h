#pragma once

// The dynamic form of one configuration generation, made once and shared.
// Tab and window title refreshes hand the whole configuration to Lua every
// time; converting 220 options each time would cost more than the refresh.
//
//   DynamicFormCache cache;
//   auto form = cache.get(handle.generation, *handle.config);  // converts
//   auto again = cache.get(handle.generation, *handle.config); // same object
//
// A generation names one configuration: the cache never compares records,
// so a caller must not pass two different records under one generation.

#include <cstdint>
#include <memory>
#include <mutex>

#include "config/schema/config.h"
#include "dynamic-value/value.h"

namespace config {

class DynamicFormCache {
 public:
  // The dynamic form of `config`, converted when `generation` differs from
  // the one held. Safe to call from several threads.
  std::shared_ptr<const dynamic_value::Value> get(std::uint64_t generation, const Config& config);

 private:
  std::mutex mutex_;
  std::uint64_t generation_ = 0;
  std::shared_ptr<const dynamic_value::Value> form_;
};

}  // namespace config
