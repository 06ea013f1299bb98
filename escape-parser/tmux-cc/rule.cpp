/*
 * Gives grammar rules their printed names, which failure reports and the fmt formatter use, and
 * tells line kinds from the other rules. Both lookups depend on the enum's declaration order.
 */
#include "escape-parser/tmux-cc/rule.h"

#include <array>

namespace escape_parser::tmux_cc {
namespace {

// Indexed by enum value, so a new rule needs its name at the same place. The array size rejects
// surplus names, but not swapped ones, and a missing one leaves an empty name at the end.
constexpr std::array<std::string_view, kRuleCount> kRuleNames = {
    "EOI",
    "any_text",
    "number",
    "word",
    "client_name",
    "pane_id",
    "session_id",
    "window_id",
    "window_layout",
    "begin",
    "end",
    "error",
    "client_session_changed",
    "client_detached",
    "config_error",
    "continue",
    "exit",
    "extended_output",
    "layout_change",
    "message",
    "output",
    "pane_mode_changed",
    "paste_buffer_changed",
    "paste_buffer_deleted",
    "pause",
    "session_changed",
    "session_renamed",
    "session_window_changed",
    "sessions_changed",
    "subscription_changed",
    "unlinked_window_add",
    "unlinked_window_close",
    "unlinked_window_renamed",
    "window_add",
    "window_close",
    "window_pane_changed",
    "window_renamed",
    "line",
    "line_entire",
    "layout_pane",
    "layout_split_horizontal",
    "layout_split_pane",
    "layout_split_vertical",
    "layout_window",
};

}  // namespace

std::string_view rule_name(Rule rule) {
  auto index = static_cast<std::size_t>(rule);
  return index < kRuleNames.size() ? kRuleNames[index] : std::string_view("?");
}

// A range test, so new line kinds belong between these two enumerators.
bool is_line_rule(Rule rule) { return rule >= Rule::begin && rule <= Rule::window_renamed; }

}  // namespace escape_parser::tmux_cc
