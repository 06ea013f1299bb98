#pragma once

// Query answers are best effort: a program that stopped reading, or a sink
// that failed, must not fail the output that asked.

#include <string_view>

#include "term/terminal/terminal-state.h"

namespace term {

inline void send_answer(AnswerWriter& answers, std::string_view bytes) {
  (void)answers.write(bytes);
  (void)answers.flush();
}

inline void send_answer(TerminalState& state, std::string_view bytes) {
  (void)state.write_answer(bytes);
  (void)state.flush_answers();
}

}  // namespace term
