/*
 * Looks up a token's direct children by rule and renders a whole token tree as one line of text,
 * built depth first in a single shared string.
 */
#include "escape-parser/tmux-cc/token.h"

#include <fmt/format.h>

#include "escape-parser/tmux-cc/debug-quote.h"

namespace escape_parser::tmux_cc {
namespace {

void append_token(std::string& out, const Token& token) {
  out += fmt::format("{} {}..{} ", token.rule, token.start, token.end);
  out += quote_text(token.text);
  if (token.inner.empty()) return;
  out += " [";
  bool first = true;
  for (const Token& child : token.inner) {
    if (!first) out += ", ";
    first = false;
    append_token(out, child);
  }
  out += "]";
}

}  // namespace

// The pointer leads into `inner`, so changing that vector can invalidate it.
const Token* Token::find(Rule wanted) const {
  for (const Token& child : inner) {
    if (child.rule == wanted) return &child;
  }
  return nullptr;
}

std::string Token::debug_text() const {
  std::string out;
  append_token(out, *this);
  return out;
}

}  // namespace escape_parser::tmux_cc
