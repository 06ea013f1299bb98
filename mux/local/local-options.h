#pragma once

// The configuration options the local domain and its panes read, at the
// moment they read them: what a spawned program gets, the WSL and exec
// domains, how an ended program is reported and when closing asks first.
// The program installs a source that answers from its current
// configuration (local_options_from); until then, and in tests that
// install none, the defaults of an empty configuration apply. The exit
// behaviour itself is a multiplexer option (mux/options). Safe from any
// thread.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "config/domains/exec-domain.h"
#include "config/schema/child-defaults.h"
#include "config/schema/config.h"
#include "config/types/option-enums.h"

namespace mux {

// The page that explains exit_behavior, linked from the exit messages.
inline constexpr std::string_view kExitBehaviorDocumentation =
    "https://tondrel-tty.org/docs/config/exit_behavior.html";

struct LocalOptions {
  config::ChildProcessOptions child;
  std::optional<std::vector<std::string>> default_prog;
  std::optional<std::string> default_cwd;
  std::vector<config::WslDomain> wsl_domains;
  std::vector<config::ExecDomain> exec_domains;
  config::ExitBehaviorMessaging exit_behavior_messaging = config::ExitBehaviorMessaging::Verbose;
  std::vector<std::uint32_t> clean_exit_codes;
  std::vector<std::string> skip_close_confirmation_for_processes_named;
  bool log_unknown_escape_sequences = false;
  std::string exit_behavior_documentation{kExitBehaviorDocumentation};
};

LocalOptions local_options_from(const config::Config& config);

LocalOptions current_local_options();
// Replaces the source; an empty function restores the defaults.
void set_local_options_source(std::function<LocalOptions()> source);

}  // namespace mux
