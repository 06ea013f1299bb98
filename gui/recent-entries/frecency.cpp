/*
 * Decays a stored score on demand; register_access must take that decayed value before it moves
 * last_accessed, because score measures the elapsed time from that field.
 */
#include "gui/recent-entries/frecency.h"

#include <cmath>

namespace gui::recent_entries {

namespace {

double seconds_of(std::chrono::nanoseconds d) {
  return static_cast<double>(std::chrono::duration_cast<std::chrono::milliseconds>(d).count()) / 1000.0;
}

}  // namespace

double Frecency::score(Clock::time_point now) const {
  return frecency / std::exp2(seconds_of(now - last_accessed) / seconds_of(half_life));
}

void Frecency::register_access(Clock::time_point now) {
  frecency = score(now) + 1;
  last_accessed = now;
  ++num_accesses;
}

}  // namespace gui::recent_entries
