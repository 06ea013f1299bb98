// Explicit embedding levels: the directional status stack run over the text.

#include <algorithm>

#include "bidi/context.h"
#include "bidi/level-stack.h"
#include "bidi/trace-format.h"
#include "logging/log.h"

namespace bidi {

namespace {

// From the deepest level, 125, this gives 127, which still fits the signed 8-bit value, so the
// validity check sees a large number and not a wrapped negative one.
constexpr Level least_greater_odd(Level level) {
  return Level(level.is_rtl() ? level.value + 2 : level.value + 1);
}

// Clearing the low bit first makes 2 and 3 both give 4; adding 2 to an odd level would leave it
// odd.
constexpr Level least_greater_even(Level level) {
  return Level((level.value & ~1) + 2);
}

constexpr bool is_valid_level(Level level) { return level.value <= max_depth; }

// The class a character takes under the override of the stack's top.
BidiClass overridden(BidiClass c, OverrideStatus status) {
  switch (status) {
    case OverrideStatus::LTR:
      return BidiClass::LeftToRight;
    case OverrideStatus::RTL:
      return BidiClass::RightToLeft;
    case OverrideStatus::Neutral:
      break;
  }
  return c;
}

}  // namespace

// Walks the text once with the open embeddings and isolates on the stack. Initiators that can't be
// pushed are counted instead, so that their closers are matched against the counters and leave the
// stack alone. Embedding and override controls, PopDirectionalFormat and BoundaryNeutral keep
// level 0 and their own class here.
void BidiContext::resolve_explicit_levels() {
  const std::size_t n = classes_.size();
  levels_.assign(n, Level(0));
  // Has to run before the loop: take_top writes override classes into classes_, and the strong
  // directions must come from the classes as they were.
  find_first_strong_after();

  DirectionalStatusStack stack;
  // This entry is never popped, so the stack's top can be read at every step of the loop.
  stack.push(paragraph_level_, OverrideStatus::Neutral, false);
  std::size_t overflow_isolates = 0;
  std::size_t overflow_embeddings = 0;
  // Equals the number of isolate entries on the stack, so while it is above zero a PDI has an
  // entry to close.
  std::size_t valid_isolates = 0;

  // The character takes the level of the stack's top and its override.
  auto take_top = [&](std::size_t i) {
    levels_[i] = stack.last_level();
    classes_[i] = overridden(classes_[i], stack.last_override_status());
  };

  for (std::size_t i = 0; i < n; ++i) {
    const BidiClass c = classes_[i];
    if (trace_) logging::trace(kBidiLogTarget, "Considering idx={} {}", i, c);
    switch (c) {
      case BidiClass::RightToLeftEmbedding:
      case BidiClass::LeftToRightEmbedding:
      case BidiClass::RightToLeftOverride:
      case BidiClass::LeftToRightOverride: {
        const bool rtl =
            c == BidiClass::RightToLeftEmbedding || c == BidiClass::RightToLeftOverride;
        const Level level =
            rtl ? least_greater_odd(stack.last_level()) : least_greater_even(stack.last_level());
        // After an overflow, later initiators are refused even if their level would fit. With 124
        // on top, an LRE needs 126 and is counted; an RLE after it would fit at 125 but is counted
        // too, so the next two PDFs only lower the counter.
        if (is_valid_level(level) && overflow_isolates == 0 && overflow_embeddings == 0) {
          OverrideStatus status = OverrideStatus::Neutral;
          if (c == BidiClass::RightToLeftOverride) status = OverrideStatus::RTL;
          if (c == BidiClass::LeftToRightOverride) status = OverrideStatus::LTR;
          stack.push(level, status, false);
        } else if (overflow_isolates == 0) {
          ++overflow_embeddings;
        }
        break;
      }
      case BidiClass::RightToLeftIsolate:
      case BidiClass::LeftToRightIsolate:
      case BidiClass::FirstStrongIsolate: {
        bool rtl = c == BidiClass::RightToLeftIsolate;
        if (c == BidiClass::FirstStrongIsolate) {
          // The array has n + 1 entries, so i + 1 is in range for an FSI at the very end. Finding
          // no strong character means left-to-right.
          rtl = first_strong_after_[i + 1] == StrongAfter::Right;
          if (trace_) {
            const Level picked =
                rtl ? least_greater_odd(stack.last_level()) : least_greater_even(stack.last_level());
            if (is_valid_level(picked)) {
              logging::trace(kBidiLogTarget, "picked Some({}) based on current stack level {}",
                             picked, stack.last_level());
            } else {
              logging::trace(kBidiLogTarget, "picked None based on current stack level {}",
                             stack.last_level());
            }
          }
        }
        // Done before the push, so the initiator stays at the outer level: in a paragraph of level
        // 0 an RLI gets 0 and its content 1.
        take_top(i);
        const Level level =
            rtl ? least_greater_odd(stack.last_level()) : least_greater_even(stack.last_level());
        if (is_valid_level(level) && overflow_isolates == 0 && overflow_embeddings == 0) {
          ++valid_isolates;
          stack.push(level, OverrideStatus::Neutral, true);
        } else {
          ++overflow_isolates;
        }
        break;
      }
      case BidiClass::PopDirectionalIsolate:
        if (overflow_isolates > 0) {
          --overflow_isolates;
        } else if (valid_isolates > 0) {
          // These embeddings were opened inside the isolate that is closing, so they end with it,
          // like the ones above its entry on the stack.
          overflow_embeddings = 0;
          // The paragraph entry is never an isolate, so it stays.
          while (stack.depth() > 1 && !stack.last_isolate()) stack.pop();
          if (stack.depth() > 1) stack.pop();
          --valid_isolates;
        }
        // Done after the pop, so a PDI that closes a pushed isolate gets the same level as its
        // initiator.
        take_top(i);
        break;
      case BidiClass::PopDirectionalFormat:
        if (overflow_isolates > 0) {
          // Inside an overflowed isolate: nothing to close.
        } else if (overflow_embeddings > 0) {
          --overflow_embeddings;
        } else if (!stack.last_isolate() && stack.depth() >= 2) {
          // Reached only with an embedding or override on top: a PDF closes neither the isolate
          // around it nor the paragraph entry.
          stack.pop();
        }
        break;
      case BidiClass::ParagraphSeparator:
        // The stack and the counters are left as they are, so embeddings stay open across a
        // separator.
        levels_[i] = paragraph_level_;
        break;
      case BidiClass::BoundaryNeutral:
        break;
      default:
        take_top(i);
        break;
    }
  }
}

// For FSI, R, PDI, L the initiator at 0 matches the PDI at 2. Going backwards, entry 3 is Left, 2
// is None, 1 is Right, and 0 skips the isolate and copies entry 3, Left. The FSI itself reads
// entry 1 and becomes right-to-left.
void BidiContext::find_first_strong_after() {
  first_strong_after_.clear();
  if (std::find(classes_.begin(), classes_.end(), BidiClass::FirstStrongIsolate) ==
      classes_.end()) {
    return;
  }
  // One pass per direction instead of a scan per FSI, which would be
  // quadratic in text made of unclosed FSIs.
  const std::size_t n = classes_.size();
  constexpr std::size_t unmatched = static_cast<std::size_t>(-1);
  isolate_match_.assign(n, unmatched);
  isolate_stack_.clear();
  for (std::size_t i = 0; i < n; ++i) {
    if (is_isolate_initiator(classes_[i])) {
      isolate_stack_.push_back(i);
    } else if (classes_[i] == BidiClass::PopDirectionalIsolate && !isolate_stack_.empty()) {
      isolate_match_[isolate_stack_.back()] = i;
      isolate_stack_.pop_back();
    }
  }
  // The extra last entry stands for the end of the text and lets the loop read one past a
  // character or a matching PDI without a bounds check.
  first_strong_after_.assign(n + 1, StrongAfter::None);
  for (std::size_t i = n; i-- > 0;) {
    const BidiClass c = classes_[i];
    StrongAfter& result = first_strong_after_[i];
    if (c == BidiClass::LeftToRight) {
      result = StrongAfter::Left;
    } else if (c == BidiClass::RightToLeft || c == BidiClass::ArabicLetter) {
      result = StrongAfter::Right;
    } else if (c == BidiClass::PopDirectionalIsolate) {
      result = StrongAfter::None;  // closes the isolate being looked into
    } else if (is_isolate_initiator(c)) {
      // Skip the nested isolate; an unclosed one hides the rest of the text.
      result = isolate_match_[i] == unmatched ? StrongAfter::None
                                              : first_strong_after_[isolate_match_[i] + 1];
    } else {
      result = first_strong_after_[i + 1];
    }
  }
}

}  // namespace bidi
