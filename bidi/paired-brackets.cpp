// Paired brackets (rule N0): pairing within one isolating run sequence, then
// resolving each pair from the strong classes inside and before it.

#include <algorithm>

#include "bidi/context.h"
#include "bidi/trace-format.h"
#include "logging/log.h"
#include "utf8/encode.h"

namespace bidi {

namespace {

using C = BidiClass;

// L, or R for R, EN and AN; nothing for every other class.
std::optional<BidiClass> strong_direction(BidiClass c) {
  switch (c) {
    case C::LeftToRight:
      return C::LeftToRight;
    case C::RightToLeft:
    case C::EuropeanNumber:
    case C::ArabicNumber:
      return C::RightToLeft;
    // AL gives nothing here: by the standard, rule W3 has already turned it into R before brackets
    // are resolved.
    default:
      return std::nullopt;
  }
}

}  // namespace

// Works with two kinds of index: p is a position in seq.indices, i the character index found
// there. Pairs store positions, so text on either side of an isolate counts as adjacent when its
// runs share a sequence.
void BidiContext::resolve_paired_brackets(const IsolatingRunSequence& seq,
                                          std::span<const char32_t> chars) {
  BracketStack& stack = bracket_stack_;
  // The stack is a member reused for each sequence; positions left from the last one would point
  // into a different seq.indices.
  stack.clear();
  for (std::size_t p = 0; p < seq.indices.size(); ++p) {
    const std::size_t i = seq.indices[p];
    // A bracket whose class an override or an earlier rule changed is no bracket.
    if (classes_[i] != C::OtherNeutral) continue;
    const auto bracket = lookup_bracket(chars[i]);
    if (!bracket) continue;
    if (trace_)
      logging::trace(kBidiLogTarget, "ridx={} cidx={} '{}' bracket", p, i, utf8::encode(chars[i]));
    if (bracket->type == BracketType::Open) {
      if (trace_) logging::trace(kBidiLogTarget, "push open ridx={}", p);
      // A full stack ends pairing for the rest of the sequence.
      if (!stack.push(bracket->paired_bracket, p)) break;
    } else {
      if (trace_) logging::trace(kBidiLogTarget, "close at ridx={}, search for opener", p);
      stack.seek_matching_open_bracket(chars[i], p);
    }
  }

  // Pairs completed before a full stack ended the loop are still resolved.
  auto& pairs = stack.pairs();
  // A nested pair closes before the one around it, but must be resolved after it, because the
  // classes written for the outer opener are context for the inner one. In "a(b[c]d)" the pair 3-5
  // is found first, yet 1-7 has to go first.
  std::sort(pairs.begin(), pairs.end(),
            [](const Pair& a, const Pair& b) { return a.opening < b.opening; });
  if (trace_) logging::trace(kBidiLogTarget, "\nPairs: {}", list_form<Pair>(pairs));
  for (const Pair& pair : pairs) set_bracket_pair_bc(seq, pair);
}

void BidiContext::set_bracket_pair_bc(const IsolatingRunSequence& seq, const Pair& pair) {
  if (trace_) logging::trace(kBidiLogTarget, "pair: {}", pair);
  // With nothing inside, the brackets stay neutral and are left to N1 and N2.
  if (pair.closing == pair.opening + 1) return;

  const BidiClass embedding = seq.level.direction_class();
  bool found_embedding = false;
  bool found_opposite = false;
  for (std::size_t p = pair.opening + 1; p < pair.closing; ++p) {
    const auto strong = strong_direction(classes_[seq.indices[p]]);
    if (!strong) continue;
    if (*strong == embedding) {
      found_embedding = true;
      // One strong class in the embedding direction settles the pair, whereas an opposite one must
      // not end the scan, since a match may still follow.
      break;
    }
    found_opposite = true;
  }

  BidiClass value;
  if (found_embedding) {
    if (trace_) logging::trace(kBidiLogTarget, "Strong direction e between brackets");
    value = embedding;
  } else if (!found_opposite) {
    return;
  } else {
    // Only the opposite direction occurs inside, so the text before the opener decides. At level
    // 0, U+05D0 "(" U+05D1 ")" gives R brackets, while "a(" U+05D1 ")" gives L ones.
    const BidiClass prior =
        is_prior_context_left(seq, pair.opening) ? C::LeftToRight : C::RightToLeft;
    value = prior != embedding ? prior : embedding;
  }
  set_bracket_class(seq, pair.opening, pair.closing, value);
  set_bracket_class(seq, pair.closing, seq.indices.size(), value);
}

// Sets the bracket at `position` and the marks that follow it, up to `stop`.
void BidiContext::set_bracket_class(const IsolatingRunSequence& seq, std::size_t position,
                                    std::size_t stop, BidiClass value) {
  const std::size_t i = seq.indices[position];
  if (trace_) {
    logging::trace(kBidiLogTarget, "set_bracket_pair_bc index={} from {} -> {}", i, classes_[i],
                   value);
  }
  classes_[i] = value;
  for (std::size_t p = position + 1; p < stop; ++p) {
    const std::size_t j = seq.indices[p];
    if (removed(j)) continue;
    // Tests the initial class because W1 has already replaced NSM in classes_ by the time N0 runs.
    if (initial_classes_[j] != C::NonspacingMark) break;
    if (trace_) {
      logging::trace(kBidiLogTarget, "set_bracket_pair_bc index={} from {} -> {}", j, classes_[j],
                     value);
    }
    classes_[j] = value;
  }
}

bool BidiContext::is_prior_context_left(const IsolatingRunSequence& seq,
                                        std::size_t position) const {
  if (position == 0) {
    if (trace_) {
      logging::trace(kBidiLogTarget,
                     "is_prior_context_left: short circuit because index_idx=0. sot is {}",
                     seq.sos);
    }
    return seq.sos == C::LeftToRight;
  }
  // Compares before decrementing, so the body sees position - 1 down to 0 and never a wrapped
  // index.
  for (std::size_t p = position; p-- > 0;) {
    const std::size_t i = seq.indices[p];
    if (trace_)
      logging::trace(kBidiLogTarget, "is_prior_context_left considering idx={} {}", i, classes_[i]);
    if (removed(i) || is_neutral_or_isolate(classes_[i])) continue;
    // Digits count as R here, and brackets resolved by an earlier pair count with their new class.
    if (const auto strong = strong_direction(classes_[i])) return *strong == C::LeftToRight;
  }
  return seq.sos == C::LeftToRight;
}

}  // namespace bidi
