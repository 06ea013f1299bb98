#pragma once

// The rules of the tmux control-mode grammar: the tokens of a line, the line
// kinds, and the pieces of a window layout. A parse produces tokens tagged
// with these rules.

#include <cstdint>
#include <string_view>

#include <fmt/format.h>

namespace escape_parser::tmux_cc {

enum class Rule : std::uint8_t {
  EOI,
  any_text,
  number,
  word,
  client_name,
  pane_id,
  session_id,
  window_id,
  window_layout,
  begin,
  end,
  error,
  client_session_changed,
  client_detached,
  config_error,
  continue_,  // "continue" is a keyword; the rule name prints without the underscore
  exit,
  extended_output,
  layout_change,
  message,
  output,
  pane_mode_changed,
  paste_buffer_changed,
  paste_buffer_deleted,
  pause,
  session_changed,
  session_renamed,
  session_window_changed,
  sessions_changed,
  subscription_changed,
  unlinked_window_add,
  unlinked_window_close,
  unlinked_window_renamed,
  window_add,
  window_close,
  window_pane_changed,
  window_renamed,
  line,
  line_entire,
  layout_pane,
  layout_split_horizontal,
  layout_split_pane,
  layout_split_vertical,
  layout_window,
};

inline constexpr int kRuleCount = static_cast<int>(Rule::layout_window) + 1;

// The rule's grammar name, e.g. "window_id", "continue".
std::string_view rule_name(Rule rule);

// True for the rules of one whole control line (begin ... window_renamed).
bool is_line_rule(Rule rule);

}  // namespace escape_parser::tmux_cc

template <>
struct fmt::formatter<escape_parser::tmux_cc::Rule> : fmt::formatter<std::string_view> {
  auto format(escape_parser::tmux_cc::Rule rule, fmt::format_context& ctx) const {
    return fmt::formatter<std::string_view>::format(escape_parser::tmux_cc::rule_name(rule), ctx);
  }
};
