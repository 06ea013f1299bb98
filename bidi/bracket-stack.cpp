/*
 * Pairs closing brackets with earlier opening ones and prints the stack for tracing. Each push
 * stores the closing bracket it awaits and its position at the same index of two arrays, and the
 * depth alone decides which entries are live. A successful search moves a pair to the list and
 * lowers the depth.
 */
#include <string>

#include "bidi/brackets.h"
#include "bidi/trace-format.h"
#include "logging/log.h"
#include "utf8/encode.h"

namespace bidi {

void BracketStack::clear() {
  depth_ = 0;
  pairs_.clear();
}

bool BracketStack::push(char32_t closing_bracket, std::size_t position) {
  // Checked before the writes, since at full depth the index lies past both arrays.
  if (full()) return false;
  closing_bracket_[depth_] = closing_bracket;
  position_[depth_] = position;
  ++depth_;
  return true;
}

bool BracketStack::seek_matching_open_bracket(char32_t closing, std::size_t position) {
  // Spares the encoding of the bracket when tracing is off, as arguments are evaluated before the
  // call.
  if (logging::enabled(logging::Level::Trace, kBidiLogTarget)) {
    logging::trace(kBidiLogTarget, "seek_matching_open_bracket: closing_bracket={} pos={}\n{}",
                   utf8::encode(closing), position, *this);
  }
  // Testing before decrementing lets the unsigned index reach 0 and skips an empty stack.
  for (std::size_t entry = depth_; entry-- > 0;) {
    logging::trace(kBidiLogTarget, "seek_matching_open_bracket: consider depth={}", entry);
    if (brackets_match(closing_bracket_[entry], closing)) {
      pairs_.push_back(Pair{position_[entry], position});
      // For "([)", the closing bracket at 2 matches entry 0, records {0,2} and also discards the
      // unclosed square bracket.
      depth_ = entry;
      return true;
    }
  }
  return false;
}

}  // namespace bidi

fmt::format_context::iterator fmt::formatter<bidi::BracketStack>::format(
    const bidi::BracketStack& stack, fmt::format_context& ctx) const {
  auto out = fmt::format_to(ctx.out(), "BracketStack{{closing_bracket: [");
  for (std::size_t i = 0; i < stack.depth(); ++i) {
    out = fmt::format_to(out, "{}'{}'", i ? ", " : "", utf8::encode(stack.closing_bracket(i)));
  }
  out = fmt::format_to(out, "], position: [");
  for (std::size_t i = 0; i < stack.depth(); ++i) {
    out = fmt::format_to(out, "{}{}", i ? ", " : "", stack.position(i));
  }
  out = fmt::format_to(out, "], depth: {}, pairs: [", stack.depth());
  bool first = true;
  for (const auto& pair : stack.pairs()) {
    out = fmt::format_to(out, "{}{}", first ? "" : ", ", pair);
    first = false;
  }
  return fmt::format_to(out, "]}}");
}
