/*
 * Implements the helpers that run bytes through a Parser and return its actions, either appended
 * directly or merged by a CollectingActor. The overloads without a parser make a new one for each
 * call, so state carries over between calls only when the caller passes its own.
 */
#include "escape-parser/parser/tests/parser-test-support.h"

namespace escape_parser::testing {

std::vector<Action> parse_plain(std::string_view bytes) {
  Parser parser;
  return parse_plain(parser, bytes);
}

std::vector<Action> parse_plain(Parser& parser, std::string_view bytes) {
  std::vector<Action> out;
  parser.parse_into(bytes, out);
  return out;
}

std::vector<Action> parse_collected(std::string_view bytes) {
  Parser parser;
  return parse_collected(parser, bytes);
}

std::vector<Action> parse_collected(Parser& parser, std::string_view bytes) {
  CollectingActor collector;
  parser.parse(bytes, collector);
  return collector.take();
}

std::vector<std::string> debug_strings(const std::vector<Action>& actions) {
  std::vector<std::string> out;
  out.reserve(actions.size());
  for (const Action& a : actions) out.push_back(a.debug_string());
  return out;
}

}  // namespace escape_parser::testing
