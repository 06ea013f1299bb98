#pragma once

// Parser actions in a form that does not depend on how the bytes were cut:
// for tests and fuzzers that compare chunked and whole parses.

#include <vector>

#include "escape-parser/parser/action.h"

namespace escape_parser::testing {

// Actions as a stream that does not depend on how the bytes were chunked:
// printed text merged into PrintString (a lone character stays Print), and
// control-mode event lists flattened into one action per event.
std::vector<Action> normalised(std::vector<Action> actions);

}  // namespace escape_parser::testing
