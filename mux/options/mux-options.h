#pragma once

// The configuration options the multiplexer reads, at the moment it reads
// them. The program installs a source that answers from its current
// configuration; until then (and in tests that install none) the defaults
// apply. Safe from any thread: the pane output threads read it between
// passes.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "config/types/option-enums.h"

namespace mux {

struct MuxOptions {
  std::size_t mux_output_parser_buffer_size = 131072;
  std::uint64_t mux_output_parser_coalesce_delay_ms = 3;
  config::ExitBehavior exit_behavior = config::ExitBehavior::Close;
  bool switch_to_last_active_tab_when_closing_tab = false;
  std::optional<std::string> default_workspace{};
  std::optional<std::string> default_ssh_auth_sock{};
  // Keep the ssh-agent link in the runtime directory (read when a Mux is made).
  bool mux_enable_ssh_agent = true;
  bool unzoom_on_switch_pane = true;
};

MuxOptions current_options();
// Replaces the source; an empty function restores the defaults.
void set_options_source(std::function<MuxOptions()> source);

}  // namespace mux
