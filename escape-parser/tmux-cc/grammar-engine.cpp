/*
 * Matches literals and byte classes at a cursor and remembers the furthest position where
 * something was wanted, so that a failed run can say what would have been accepted there. Token
 * rules are built from these primitives through Matcher::rule, which nests their tokens and
 * rewinds on failure. Failures behind the furthest point are dropped, and an abort takes their
 * place in report().
 */
#include "escape-parser/tmux-cc/grammar-engine.h"

#include <algorithm>

#include <fmt/format.h>

#include "utf8/boundary.h"

namespace escape_parser::tmux_cc::detail {
namespace {

bool is_digit(unsigned char c) { return c >= '0' && c <= '9'; }

bool is_word_byte(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || is_digit(c) || c == '/';
}

bool is_layout_byte(unsigned char c) {
  return is_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F') || c == 'x' || c == '[' ||
         c == ']' || c == '{' || c == '}' || c == ',';
}

// Number of UTF-8 characters in text[0, pos): every byte that is not a
// continuation byte starts one.
std::size_t characters_before(std::string_view text, std::size_t pos) {
  return static_cast<std::size_t>(std::count_if(
      text.begin(), text.begin() + pos, [](char c) { return !utf8::is_continuation_byte(c); }));
}

// For "%12" the token spans all three bytes and holds one number token for "12". With "%x" the
// sigil has already matched, so the report asks for a number, not for the id.
bool sigil_id(Matcher& m, Rule rule, std::string_view sigil) {
  return m.rule(rule, [&] { return m.literal(sigil) && match_number(m); });
}

}  // namespace

bool Matcher::literal(std::string_view lit, std::string_view label) {
  if (aborted()) return false;
  if (text_.substr(pos_).starts_with(lit)) {
    pos_ += lit.size();
    return true;
  }
  expect({label, false});
  return false;
}

bool Matcher::literal(std::string_view lit) {
  if (aborted()) return false;
  if (text_.substr(pos_).starts_with(lit)) {
    pos_ += lit.size();
    return true;
  }
  expect({lit, true});
  return false;
}

bool Matcher::end_of_input() {
  return rule(Rule::EOI, [&] { return at_end(); });
}

// The first note wins. The position is saved here because enclosing rules rewind pos_ as they
// fail. The note must not be empty, since aborted() tests just that.
void Matcher::abort(std::string note) {
  if (aborted()) return;
  abort_pos_ = pos_;
  abort_note_ = std::move(note);
}

// Drops the labels that a failed rule's parts left at its start. If the furthest point was already
// there, the first saved.count labels come from earlier alternatives and stay.
void Matcher::restore_failure(Failure saved, std::size_t at) {
  if (saved.furthest == at) {
    expected_.resize(saved.count);
  } else {
    expected_.clear();
  }
}

void Matcher::expect(Label label) {
  if (pos_ < furthest_) return;
  if (pos_ > furthest_) {
    furthest_ = pos_;
    expected_.clear();
  }
  if (std::ranges::find(expected_, label) == expected_.end()) expected_.push_back(label);
}

GrammarReport Matcher::report() const {
  GrammarReport out;
  if (aborted()) {
    out.position = abort_pos_;
    out.note = abort_note_;
  } else {
    out.position = furthest_;
    for (const Label& label : expected_) {
      out.expected.push_back(label.quoted ? fmt::format("\"{}\"", label.text)
                                          : std::string(label.text));
    }
  }
  out.column = characters_before(text_, out.position) + 1;
  return out;
}

bool match_number(Matcher& m) {
  return m.rule(Rule::number, [&] { return m.bytes_while(is_digit, "'0'..'9'"); });
}

bool match_token_rule(Matcher& m, Rule rule) {
  switch (rule) {
    case Rule::EOI:
      return m.end_of_input();
    // Matches even an empty remainder and leaves nothing behind it, so it has to be a line's last
    // field.
    case Rule::any_text:
      return m.rule(rule, [&] {
        m.rest();
        return true;
      });
    case Rule::number:
      return match_number(m);
    case Rule::word:
      return m.rule(rule, [&] { return m.bytes_while(is_word_byte, "word character"); });
    case Rule::client_name:
      return m.rule(rule, [&] { return match_token_rule(m, Rule::word); });
    case Rule::pane_id:
      return sigil_id(m, rule, "%");
    case Rule::session_id:
      return sigil_id(m, rule, "$");
    case Rule::window_id:
      return sigil_id(m, rule, "@");
    case Rule::window_layout:
      return m.rule(rule, [&] { return m.bytes_while(is_layout_byte, "layout character"); });
    default:
      return false;
  }
}

}  // namespace escape_parser::tmux_cc::detail
