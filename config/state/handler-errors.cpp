// The texts told under the current generation.

#include "config/state/handler-errors.h"

#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_set>

#include "config/state/config-state.h"
#include "config/state/error-callback.h"

namespace config::state {
namespace {

// More different errors than anyone reads under one configuration: past it
// the set starts over rather than grow.
constexpr std::size_t kMaxRemembered = 256;

struct Told {
  std::mutex mutex;
  std::uint64_t generation = 0;
  std::unordered_set<std::string> texts;
};

Told& told() {
  static Told* value = new Told();  // lives until exit
  return *value;
}

// Whether `text` is new under `generation`; remembers it.
bool first_time(std::string_view text, std::uint64_t generation) {
  Told& t = told();
  std::lock_guard lock(t.mutex);
  if (t.generation != generation || t.texts.size() >= kMaxRemembered) {
    t.texts.clear();
    t.generation = generation;
  }
  return t.texts.emplace(text).second;
}

}  // namespace

void report_handler_error(std::string_view text) {
  if (first_time(text, current_config().generation)) show_config_error(text);
}

}  // namespace config::state
