/*
 * Keeps each entry's level, override and isolate flag at the same index of three arrays; popping
 * only lowers the count.
 */
#include "bidi/level-stack.h"

#include "bidi/log-targets.h"
#include "logging/log.h"

namespace bidi {

void DirectionalStatusStack::push(Level level, OverrideStatus override_status, bool isolate) {
  // Traced before the capacity check, so an ignored push is logged too.
  logging::trace(kLevelStackLogTarget, "pushing level={} override={} isolate={} at depth={}", level,
                 override_status, isolate, count_);
  if (count_ == capacity) return;
  levels_[count_] = level;
  overrides_[count_] = override_status;
  isolates_[count_] = isolate;
  ++count_;
}

void DirectionalStatusStack::pop() {
  if (count_ > 0) --count_;
}

}  // namespace bidi
