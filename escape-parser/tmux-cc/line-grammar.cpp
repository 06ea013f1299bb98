// The rules of one control line: "%" keyword, then fields separated by single
// spaces, nothing skipped, nothing after the last field.

#include <array>

#include "escape-parser/tmux-cc/grammar-engine.h"

namespace escape_parser::tmux_cc::detail {
namespace {

// Line rules in the order `line` tries them.
constexpr std::array kLineChoice = {
    Rule::begin,
    Rule::end,
    Rule::error,
    Rule::client_detached,
    Rule::client_session_changed,
    Rule::config_error,
    Rule::continue_,
    Rule::exit,
    Rule::extended_output,
    Rule::layout_change,
    Rule::message,
    Rule::output,
    Rule::pane_mode_changed,
    Rule::paste_buffer_changed,
    Rule::paste_buffer_deleted,
    Rule::pause,
    Rule::session_changed,
    Rule::session_renamed,
    Rule::session_window_changed,
    Rule::sessions_changed,
    Rule::subscription_changed,
    Rule::unlinked_window_add,
    Rule::unlinked_window_close,
    Rule::unlinked_window_renamed,
    Rule::window_add,
    Rule::window_close,
    Rule::window_pane_changed,
    Rule::window_renamed,
};

bool tok(Matcher& m, Rule rule) { return match_token_rule(m, rule); }

bool sp(Matcher& m) { return m.space(); }

// Yields three sibling number tokens that only their order tells apart. A doubled space fails,
// because sp() takes one and number accepts digits only.
bool three_numbers(Matcher& m) {
  return tok(m, Rule::number) && sp(m) && tok(m, Rule::number) && sp(m) && tok(m, Rule::number);
}

// keyword followed by a single token.
bool keyword_then(Matcher& m, std::string_view keyword, Rule field) {
  // The keyword adds no token, so the field is the first child of the line's token.
  return m.literal(keyword) && tok(m, field);
}

// keyword, a token, a space, another token.
bool keyword_then_two(Matcher& m, std::string_view keyword, Rule first, Rule second) {
  return m.literal(keyword) && tok(m, first) && sp(m) && tok(m, second);
}

// Does not rewind on failure, so it has to run inside Matcher::rule, which does. Where a keyword
// literal includes its trailing space, a missing space fails the whole literal: "%pause" alone is
// reported at column 1, not at its end.
bool line_body(Matcher& m, Rule rule) {
  switch (rule) {
    case Rule::begin:
      return m.literal("%begin ") && three_numbers(m);
    case Rule::end:
      return m.literal("%end ") && three_numbers(m);
    case Rule::error:
      return m.literal("%error ") && three_numbers(m);
    case Rule::client_detached:
      return keyword_then(m, "%client-detached ", Rule::client_name);
    // The client name ends at the first byte that is not a word byte, while the closing text may
    // hold spaces: "/dev/pts/1 $3 my work" gives "/dev/pts/1", "$3" and "my work".
    case Rule::client_session_changed:
      return keyword_then_two(m, "%client-session-changed ", Rule::client_name, Rule::session_id) &&
             sp(m) && tok(m, Rule::any_text);
    case Rule::config_error:
      return keyword_then(m, "%config-error ", Rule::any_text);
    case Rule::continue_:
      return keyword_then(m, "%continue ", Rule::pane_id);
    // The literal has no trailing space because the text is optional, and the group's result is
    // ignored for the same reason. The failed group still records SP, so under line_entire
    // "%exitx" reports "expected one of SP, EOI at column 6".
    case Rule::exit:
      if (!m.literal("%exit")) return false;
      m.group([&] { return sp(m) && tok(m, Rule::any_text); });
      return true;
    // Everything after the pane id stays in one any_text token; it is not split further here.
    case Rule::extended_output:
      return keyword_then_two(m, "%extended-output ", Rule::pane_id, Rule::any_text);
    case Rule::layout_change:
      // The long form must come first: a lone layout would also match its start and leave the rest
      // unread, and a choice is not revisited later. When only one layout follows, the group fails
      // at the missing space and removes its window_layout token, so the second attempt does not
      // produce a duplicate.
      return keyword_then(m, "%layout-change ", Rule::window_id) && sp(m) && (m.group([&] {
               return tok(m, Rule::window_layout) && sp(m) && tok(m, Rule::window_layout) &&
                      sp(m) && tok(m, Rule::any_text);
             }) || tok(m, Rule::window_layout));
    case Rule::message:
      return keyword_then(m, "%message ", Rule::any_text);
    case Rule::output:
      return keyword_then_two(m, "%output ", Rule::pane_id, Rule::any_text);
    case Rule::pane_mode_changed:
      return keyword_then(m, "%pane-mode-changed ", Rule::pane_id);
    case Rule::paste_buffer_changed:
      return keyword_then(m, "%paste-buffer-changed ", Rule::any_text);
    case Rule::paste_buffer_deleted:
      return keyword_then(m, "%paste-buffer-deleted ", Rule::any_text);
    case Rule::pause:
      return keyword_then(m, "%pause ", Rule::pane_id);
    case Rule::session_changed:
      return keyword_then_two(m, "%session-changed ", Rule::session_id, Rule::any_text);
    case Rule::session_renamed:
      return keyword_then(m, "%session-renamed ", Rule::any_text);
    case Rule::session_window_changed:
      return keyword_then_two(m, "%session-window-changed ", Rule::session_id, Rule::window_id);
    case Rule::sessions_changed:
      return m.literal("%sessions-changed");
    case Rule::subscription_changed:
      return keyword_then(m, "%subscription-changed ", Rule::any_text);
    case Rule::unlinked_window_add:
      return keyword_then(m, "%unlinked-window-add ", Rule::window_id);
    case Rule::unlinked_window_close:
      return keyword_then(m, "%unlinked-window-close ", Rule::window_id);
    case Rule::unlinked_window_renamed:
      // tmux 3.3 follows the id with the new name.
      if (!keyword_then(m, "%unlinked-window-renamed ", Rule::window_id)) return false;
      // Without a name the group leaves no token, so window_id is the only child; a trailing space
      // alone adds an empty any_text.
      m.group([&] { return sp(m) && tok(m, Rule::any_text); });
      return true;
    case Rule::window_add:
      return keyword_then(m, "%window-add ", Rule::window_id);
    case Rule::window_close:
      return keyword_then(m, "%window-close ", Rule::window_id);
    case Rule::window_pane_changed:
      return keyword_then_two(m, "%window-pane-changed ", Rule::window_id, Rule::pane_id);
    case Rule::window_renamed:
      return keyword_then_two(m, "%window-renamed ", Rule::window_id, Rule::any_text);
    default:
      return false;
  }
}

// Adds no token of its own; the result is the token of the kind that matched. No keyword literal
// is a prefix of another, so the order of kLineChoice decides only how names are listed when all
// fail at column 1. Once a keyword has matched, a bad field lies further along and hides those
// names.
bool line(Matcher& m) {
  return m.group([&] {
    for (Rule rule : kLineChoice) {
      if (m.rule(rule, [&] { return line_body(m, rule); })) return true;
      // After an abort the remaining rules would fail anyway; this just ends the loop early.
      if (m.aborted()) return false;
    }
    return false;
  });
}

}  // namespace

bool match_line_rule(Matcher& m, Rule rule) {
  if (rule == Rule::line) return line(m);
  // Produces two top-level tokens, the line's and EOI. "%pause %5x" matches as line, which stops
  // after the 5, but fails here at the x.
  if (rule == Rule::line_entire) {
    // Runs always start at the start of the input, so SOI holds here.
    return m.group([&] { return m.pos() == 0 && line(m) && m.end_of_input(); });
  }
  // Both rules handled above lie past window_renamed in the enum, so they would not pass this
  // check.
  if (!is_line_rule(rule)) return false;
  return m.rule(rule, [&] { return line_body(m, rule); });
}

}  // namespace escape_parser::tmux_cc::detail
