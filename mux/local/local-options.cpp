// The options of the local domain taken from a configuration, and their
// process-wide source.

#include "mux/local/local-options.h"

#include <memory>
#include <mutex>

namespace mux {
namespace {

// Guards the pointer alone; the function behind it is built and called without the lock.
std::mutex source_mutex;
std::shared_ptr<const std::function<LocalOptions()>> source;

const LocalOptions& default_options() {
  // Built on first use and never deleted, so the reference stays valid even while the process
  // exits.
  static const LocalOptions* defaults = new LocalOptions(local_options_from(config::Config{}));
  return *defaults;
}

}  // namespace

LocalOptions local_options_from(const config::Config& config) {
  LocalOptions options;
  options.child = config::child_process_options(config);
  options.default_prog = config.default_prog;
  if (config.default_cwd) options.default_cwd = config.default_cwd->string();
  // An unset list becomes an empty one, so readers need not tell the two apart.
  options.wsl_domains = config.wsl_domains.value_or(std::vector<config::WslDomain>{});
  options.exec_domains = config.exec_domains;
  options.exit_behavior_messaging = config.exit_behavior_messaging;
  options.clean_exit_codes = config.clean_exit_codes;
  options.skip_close_confirmation_for_processes_named =
      config.skip_close_confirmation_for_processes_named;
  options.log_unknown_escape_sequences = config.log_unknown_escape_sequences;
  return options;
}

LocalOptions current_local_options() {
  std::shared_ptr<const std::function<LocalOptions()>> current;
  {
    // The copied pointer keeps this source alive through the call, even if another thread replaces
    // it meanwhile.
    std::lock_guard lock(source_mutex);
    current = source;
  }
  // Called outside the lock: a source may be slow or read other state.
  return current ? (*current)() : default_options();
}

void set_local_options_source(std::function<LocalOptions()> next) {
  // An empty function is stored as null, which current_local_options tests for; wrapped as it is,
  // it would throw std::bad_function_call when called.
  auto stored =
      next ? std::make_shared<const std::function<LocalOptions()>>(std::move(next)) : nullptr;
  std::lock_guard lock(source_mutex);
  source = std::move(stored);
}

}  // namespace mux
