// The process-wide map of saved patterns, behind its own lock.

#include "gui/copy-mode/saved-patterns.h"

#include <map>
#include <mutex>

namespace gui::copy_mode {
namespace {

struct Saved {
  std::mutex mutex;
  std::map<mux::TabId, mux::Pattern> patterns;
};

Saved& saved() {
  static Saved* s = new Saved();  // never destroyed: used until the process ends
  return *s;
}

}  // namespace

void save_tab_pattern(mux::TabId tab, const mux::Pattern& pattern) {
  std::lock_guard lock(saved().mutex);
  saved().patterns.insert_or_assign(tab, pattern);
}

std::optional<mux::Pattern> saved_tab_pattern(mux::TabId tab) {
  std::lock_guard lock(saved().mutex);
  const auto found = saved().patterns.find(tab);
  if (found == saved().patterns.end()) return std::nullopt;
  return found->second;
}

}  // namespace gui::copy_mode
