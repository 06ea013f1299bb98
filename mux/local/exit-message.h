#pragma once

// What a local pane does when its program ends: whether the pane goes at
// once or stays showing a message, and the message, chosen by the exit
// behaviour, whether the exit counts as clean, whether the pane was killed,
// and the messaging option.
//
//   auto outcome = exit_outcome({.behavior = Hold, ...}, status, "\"bash\" in domain \"local\"");
//   if (!outcome.message.empty()) inject_after_pane_output(pane, outcome.message);

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "config/types/option-enums.h"
#include "pty/system/exit-status.h"

namespace mux {

struct ExitRules {
  config::ExitBehavior behavior = config::ExitBehavior::Close;
  config::ExitBehaviorMessaging messaging = config::ExitBehaviorMessaging::Verbose;
  std::span<const std::uint32_t> clean_exit_codes;
  // The address of the page explaining exit_behavior, linked from the hint.
  std::string_view documentation;
};

struct ExitOutcome {
  // Otherwise the pane waits, showing the message, until it is killed.
  bool dead = true;
  // Bytes for the pane as if its program had written them; may be empty.
  std::string message;
};

// A success, or an exit code listed as clean (even when a signal ended it).
bool exit_is_clean(const pty::ExitStatus& status, std::span<const std::uint32_t> clean_exit_codes);

ExitOutcome exit_outcome(const ExitRules& rules, const pty::ExitStatus& status, bool killed,
                         std::string_view command);

// "This message is shown because exit_behavior" with the last word a link.
std::string exit_hint(std::string_view documentation);

}  // namespace mux
