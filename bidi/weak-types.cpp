// The weak-type rules W1 to W7 over one isolating run sequence.

#include "bidi/context.h"

namespace bidi {

namespace {

using C = BidiClass;

}  // namespace

void BidiContext::resolve_weak_w1(const IsolatingRunSequence& seq) {
  // A mark takes the class of what it follows; after an isolate initiator or
  // PDI that class is a neutral one, which the neutral rules then resolve.
  BidiClass previous = seq.sos;
  for (std::size_t i : seq.indices) {
    if (removed(i)) continue;
    if (classes_[i] == C::NonspacingMark) {
      classes_[i] = previous;
    } else {
      previous = classes_[i];
    }
  }
}

void BidiContext::resolve_weak_w2(const IsolatingRunSequence& seq) {
  // The strong classes are not changed by this rule, so one forward pass sees
  // the same last strong class as a backward search from each number would.
  BidiClass last_strong = seq.sos;
  for (std::size_t i : seq.indices) {
    const BidiClass c = classes_[i];
    if (c == C::ArabicLetter || c == C::LeftToRight || c == C::RightToLeft) {
      last_strong = c;
    } else if (c == C::EuropeanNumber && last_strong == C::ArabicLetter) {
      classes_[i] = C::ArabicNumber;
    }
  }
}

void BidiContext::resolve_weak_w3(const IsolatingRunSequence& seq) {
  for (std::size_t i : seq.indices) {
    if (classes_[i] == C::ArabicLetter) classes_[i] = C::RightToLeft;
  }
}

void BidiContext::resolve_weak_w4(const IsolatingRunSequence& seq) {
  const auto& idx = seq.indices;
  const std::size_t len = idx.size();
  for (std::size_t p = 1; p + 1 < len; ++p) {
    const BidiClass c = classes_[idx[p]];
    if (c != C::CommonSeparator && c != C::EuropeanSeparator) continue;
    if (removed(idx[p])) continue;
    std::size_t before = p;
    while (before > 0 && removed(idx[before - 1])) --before;
    if (before == 0) continue;
    std::size_t after = p + 1;
    while (after < len && removed(idx[after])) ++after;
    if (after == len) continue;
    const BidiClass prev = classes_[idx[before - 1]];
    const BidiClass next = classes_[idx[after]];
    if (prev == C::EuropeanNumber && next == C::EuropeanNumber) {
      classes_[idx[p]] = C::EuropeanNumber;
    } else if (c == C::CommonSeparator && prev == C::ArabicNumber && next == C::ArabicNumber) {
      classes_[idx[p]] = C::ArabicNumber;
    }
  }
}

void BidiContext::resolve_weak_w5(const IsolatingRunSequence& seq) {
  const auto& idx = seq.indices;
  const std::size_t len = idx.size();
  auto terminator_or_removed = [&](std::size_t p) {
    return removed(idx[p]) || classes_[idx[p]] == C::EuropeanTerminator;
  };
  auto make_number = [&](std::size_t p) {
    if (classes_[idx[p]] == C::EuropeanTerminator) classes_[idx[p]] = C::EuropeanNumber;
  };
  std::size_t p = 0;
  while (p < len) {
    if (classes_[idx[p]] != C::EuropeanNumber || removed(idx[p])) {
      ++p;
      continue;
    }
    for (std::size_t q = p; q > 0 && terminator_or_removed(q - 1); --q) make_number(q - 1);
    ++p;
    while (p < len && terminator_or_removed(p)) make_number(p++);
  }
}

void BidiContext::resolve_weak_w6(const IsolatingRunSequence& seq) {
  for (std::size_t i : seq.indices) {
    const BidiClass c = classes_[i];
    if (c == C::EuropeanSeparator || c == C::EuropeanTerminator || c == C::CommonSeparator) {
      classes_[i] = C::OtherNeutral;
    }
  }
}

void BidiContext::resolve_weak_w7(const IsolatingRunSequence& seq) {
  // Numbers turned into L here are never R, so the last L or R seen going
  // forward is what a backward search from each number would find.
  BidiClass last_strong = seq.sos;
  for (std::size_t i : seq.indices) {
    const BidiClass c = classes_[i];
    if (c == C::LeftToRight || c == C::RightToLeft) {
      last_strong = c;
    } else if (c == C::EuropeanNumber && last_strong == C::LeftToRight) {
      classes_[i] = C::LeftToRight;
    }
  }
}

}  // namespace bidi
