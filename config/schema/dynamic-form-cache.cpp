#include "config/schema/dynamic-form-cache.h"

namespace config {

std::shared_ptr<const dynamic_value::Value> DynamicFormCache::get(std::uint64_t generation,
                                                                  const Config& config) {
  std::lock_guard lock(mutex_);
  if (!form_ || generation != generation_) {
    form_ = std::make_shared<const dynamic_value::Value>(config.to_dynamic());
    generation_ = generation;
  }
  return form_;
}

}  // namespace config
