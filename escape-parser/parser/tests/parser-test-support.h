#pragma once

// Helpers for the parser's tests: run bytes through a fresh parser and show
// the resulting actions as their diagnostic text.

#include <string>
#include <string_view>
#include <vector>

#include "escape-parser/parser/action.h"
#include "escape-parser/parser/collecting-actor.h"
#include "escape-parser/parser/parser.h"

namespace escape_parser::testing {

// The appending form: one Print per character.
std::vector<Action> parse_plain(std::string_view bytes);
std::vector<Action> parse_plain(Parser& parser, std::string_view bytes);

// Through a CollectingActor.
std::vector<Action> parse_collected(std::string_view bytes);
std::vector<Action> parse_collected(Parser& parser, std::string_view bytes);

std::vector<std::string> debug_strings(const std::vector<Action>& actions);

// Actions as a stream that does not depend on how the bytes were chunked:
// printed text merged into PrintString (a lone character stays Print), and
// control-mode event lists flattened into one action per event.
std::vector<Action> normalised(std::vector<Action> actions);

}  // namespace escape_parser::testing
