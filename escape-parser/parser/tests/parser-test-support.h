#pragma once

// Helpers for the parser's tests: run bytes through a fresh parser and show
// the resulting actions as their diagnostic text.

#include <string>
#include <string_view>
#include <vector>

#include "escape-parser/parser/action.h"
#include "escape-parser/parser/collecting-actor.h"
#include "escape-parser/parser/parser.h"
#include "test-support/escape-parser/normalised-actions.h"

namespace escape_parser::testing {

// The appending form: one Print per character.
std::vector<Action> parse_plain(std::string_view bytes);
std::vector<Action> parse_plain(Parser& parser, std::string_view bytes);

// Through a CollectingActor.
std::vector<Action> parse_collected(std::string_view bytes);
std::vector<Action> parse_collected(Parser& parser, std::string_view bytes);

std::vector<std::string> debug_strings(const std::vector<Action>& actions);

}  // namespace escape_parser::testing
