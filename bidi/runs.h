#pragma once

// Level runs and isolating run sequences of a resolved paragraph.

#include <cstddef>
#include <vector>

#include <fmt/format.h>

#include "bidi/bidi-class.h"
#include "bidi/level.h"

namespace bidi {

// A maximal stretch of characters of one level (removed characters join the
// run they fall into).
struct Run {
  std::size_t start = 0;   // index of the first character
  std::size_t end = 0;     // index after the last character
  std::size_t len = 0;
  std::size_t seq_id = 0;  // 1-based isolating run sequence; 0 while unassigned
  Level level;
  BidiClass sor = BidiClass::LeftToRight;  // LeftToRight or RightToLeft
  BidiClass eor = BidiClass::LeftToRight;

  friend bool operator==(const Run&, const Run&) = default;
};

// Level runs joined across isolates; the weak and neutral rules work on the
// concatenated indices.
struct IsolatingRunSequence {
  std::vector<std::size_t> runs;     // positions in the run list, in text order
  std::vector<std::size_t> indices;  // character indices of those runs
  std::size_t len = 0;
  BidiClass sos = BidiClass::LeftToRight;
  BidiClass eos = BidiClass::LeftToRight;
  Level level;
};

}  // namespace bidi

// "Run{start: 0, end: 3, len: 3, seq_id: 1, level: Level(0), sor: LeftToRight,
// eor: LeftToRight}".
template <>
struct fmt::formatter<bidi::Run> {
  constexpr auto parse(fmt::format_parse_context& ctx) { return ctx.begin(); }
  auto format(const bidi::Run& run, fmt::format_context& ctx) const {
    return fmt::format_to(ctx.out(),
                          "Run{{start: {}, end: {}, len: {}, seq_id: {}, level: {}, sor: {}, "
                          "eor: {}}}",
                          run.start, run.end, run.len, run.seq_id, run.level, run.sor, run.eor);
  }
};
