// The exit outcome of a local pane and its message in each messaging mode.

#include "mux/local/exit-message.h"

#include <algorithm>
#include <optional>

#include <fmt/format.h>

namespace mux {
namespace {

// An exit status, the configured behaviour and the kill flag become either an immediate close or a
// held pane with text. exit_outcome decides which and gathers headline, detail and hint; render
// then lays them out for the messaging mode. No state is kept between calls.
constexpr std::string_view kCrLf = "\r\n";

std::string failed_headline(std::string_view command) {
  return fmt::format("⚠️  Process {} didn't exit cleanly", command);
}

std::string behavior_hint(std::string_view documentation, std::string_view behavior) {
  return fmt::format("{}=\"{}\"", exit_hint(documentation), behavior);
}

std::string render(config::ExitBehaviorMessaging messaging, const std::string& headline,
                   const std::string& detail, const std::string& hint) {
  using M = config::ExitBehaviorMessaging;
  // "done" marks a clean exit, whose headline already says so; Verbose and Brief leave it out,
  // while Terse prints it as [done].
  const bool done = detail == "done";
  switch (messaging) {
    case M::Verbose:
      if (done) return fmt::format("{}{}{}{}", kCrLf, headline, kCrLf, hint);
      return fmt::format("{}{}{}{}{}{}", kCrLf, headline, kCrLf, detail, kCrLf, hint);
    case M::Brief:
      if (done) return fmt::format("{}{}", kCrLf, headline);
      return fmt::format("{}{}{}{}", kCrLf, headline, kCrLf, detail);
    case M::Terse:
      return fmt::format("{}[{}]", kCrLf, detail);
    case M::None:
      return {};
  }
  return {};
}

}  // namespace

// With 130 listed, a status of code 130 is clean although success() is false.
bool exit_is_clean(const pty::ExitStatus& status, std::span<const std::uint32_t> clean_exit_codes) {
  return status.success() || std::ranges::find(clean_exit_codes, status.code) != clean_exit_codes.end();
}

std::string exit_hint(std::string_view documentation) {
  // OSC 8 sequences make the link: the first carries the address, and the one with an empty
  // address ends it.
  return fmt::format("This message is shown because \x1b]8;;{}\x1b\\exit_behavior\x1b]8;;\x1b\\",
                     documentation);
}

ExitOutcome exit_outcome(const ExitRules& rules, const pty::ExitStatus& status, bool killed,
                         std::string_view command) {
  const bool clean = exit_is_clean(status, rules.clean_exit_codes);
  std::string headline;
  std::string detail;
  std::string hint;
  switch (rules.behavior) {
    case config::ExitBehavior::Close:
      // A default outcome means dead with no message.
      return {};
    case config::ExitBehavior::CloseOnCleanExit:
      // Killed or not: a failed exit is always shown.
      if (clean) return {};
      headline = failed_headline(command);
      detail = status.to_string() + ".";
      hint = behavior_hint(rules.documentation, "CloseOnCleanExit");
      break;
    case config::ExitBehavior::Hold:
      if (killed) return {};
      hint = behavior_hint(rules.documentation, "Hold");
      if (clean) {
        headline = fmt::format("👍 Process {} completed.", command);
        detail = "done";
      } else {
        headline = failed_headline(command);
        detail = status.to_string();
      }
      break;
  }
  // The pane is held even when messaging is None and the text is empty.
  return {false, render(rules.messaging, headline, detail, hint)};
}

}  // namespace mux
