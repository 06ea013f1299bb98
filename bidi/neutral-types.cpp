// The neutral rules N1 and N2 over one isolating run sequence.

#include "bidi/context.h"
#include "bidi/trace-format.h"
#include "logging/log.h"

namespace bidi {

namespace {

using C = BidiClass;

bool counts_as_right(BidiClass c) {
  return c == C::RightToLeft || c == C::EuropeanNumber || c == C::ArabicNumber;
}

}  // namespace

// Must run before N2, which leaves no neutrals behind. Neighbours are taken along seq.indices, not
// the text: with indices 0, 1, 5, 6, characters 1 and 5 are adjacent and the isolate's content
// between them has no influence.
void BidiContext::resolve_neutrals_n1(const IsolatingRunSequence& seq) {
  // Each stretch of neutrals (with removed characters among them) takes the
  // direction its two neighbours agree on; numbers count as right-to-left.
  const auto& idx = seq.indices;
  const std::size_t len = idx.size();
  // At the start of the sequence sos stands in for the missing neighbour, as eos does at its end.
  BidiClass before = seq.sos;  // last class that is neither neutral nor removed
  std::size_t p = 0;
  while (p < len) {
    const std::size_t i = idx[p];
    if (removed(i)) {
      ++p;
      continue;
    }
    if (!is_neutral_or_isolate(classes_[i])) {
      before = classes_[i];
      ++p;
      continue;
    }
    // The stretch starts at a neutral that is not removed, so p moves forward at least once and
    // the outer loop can't stall.
    const std::size_t first = p;
    while (p < len && (removed(idx[p]) || is_neutral_or_isolate(classes_[idx[p]]))) ++p;
    if (trace_) {
      logging::trace(kBidiLogTarget, "is_following_context_left index_idx={} vs. len {}", first,
                     len);
    }
    BidiClass after;
    if (p < len) {
      after = classes_[idx[p]];
      if (trace_ && after == C::LeftToRight) {
        logging::trace(kBidiLogTarget, "is_following_context_left true because idx={} is left",
                       idx[p]);
      }
    } else {
      after = seq.eos;
      if (trace_) {
        logging::trace(kBidiLogTarget,
                       "is_following_context_left fall through to bottom, check against eot={}",
                       seq.eos);
      }
    }

    // RightToLeft and EuropeanNumber around a space make it RightToLeft. LeftToRight and
    // EuropeanNumber don't agree, so the space stays neutral for N2.
    std::optional<BidiClass> value;
    if (before == C::LeftToRight && after == C::LeftToRight) {
      value = C::LeftToRight;
    } else if (counts_as_right(before) && counts_as_right(after)) {
      value = C::RightToLeft;
    }
    if (!value) continue;
    for (std::size_t q = first; q < p; ++q) {
      const std::size_t j = idx[q];
      // Removed characters were only passed over to find the stretch's end; their class is kept.
      if (removed(j)) continue;
      if (trace_) {
        logging::trace(kBidiLogTarget, "ridx={} cidx={} was {}, setting to {}", q, j, classes_[j],
                       *value);
      }
      classes_[j] = *value;
    }
  }
}

// One direction serves the whole sequence because its runs share one level: level 0 gives
// LeftToRight, level 1 RightToLeft.
void BidiContext::resolve_neutrals_n2(const IsolatingRunSequence& seq) {
  const BidiClass embedding = seq.level.direction_class();
  for (std::size_t i : seq.indices) {
    if (!removed(i) && is_neutral_or_isolate(classes_[i])) classes_[i] = embedding;
  }
}

}  // namespace bidi
