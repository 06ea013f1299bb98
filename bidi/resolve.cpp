// Paragraph resolution: the order of the rules, the paragraph level, the
// removal of explicit formatting and the implicit levels.

#include <optional>

#include "bidi/context.h"
#include "bidi/trace-format.h"
#include "logging/log.h"

namespace bidi {

namespace {

// Direction of the first strong character of the whole text outside isolates.
std::optional<Direction> first_strong_direction(std::span<const BidiClass> classes) {
  // Number of isolates open at this point. Letters count at depth 0 alone, so RLI, U+05D0, PDI,
  // "a" gives left-to-right; an isolate that is never closed hides the rest of the text.
  std::size_t depth = 0;
  for (BidiClass c : classes) {
    if (is_isolate_initiator(c)) {
      ++depth;
    } else if (c == BidiClass::PopDirectionalIsolate) {
      // An unmatched PDI must not lower the count: the unsigned depth would wrap and hide all that
      // follows.
      if (depth > 0) --depth;
    } else if (depth == 0) {
      if (c == BidiClass::ArabicLetter || c == BidiClass::RightToLeft) {
        return Direction::RightToLeft;
      }
      if (c == BidiClass::LeftToRight) return Direction::LeftToRight;
    }
  }
  return std::nullopt;
}

}  // namespace

// Classifies the text afresh, then resolves it. New text should enter here, since resolve() keeps
// existing classes whenever the lengths agree.
void BidiContext::resolve_paragraph(std::span<const char32_t> chars,
                                    ParagraphDirectionHint hint) {
  initial_classes_.clear();
  initial_classes_.reserve(chars.size());
  for (char32_t c : chars) initial_classes_.push_back(bidi_class_for_char(c));
  resolve(hint, chars);
}

void BidiContext::resolve(ParagraphDirectionHint hint, std::span<const char32_t> chars) {
  // Cached once per call so that the per-character trace points test a bool instead of asking the
  // logger.
  trace_ = logging::enabled(logging::Level::Trace, kBidiLogTarget);
  if (trace_) logging::trace(kBidiLogTarget, "\n**** resolve \n");
  if (initial_classes_.size() != chars.size()) {
    // Bracket pairing reads the text by index; never let it run past the classes.
    initial_classes_.clear();
    for (char32_t c : chars) initial_classes_.push_back(bidi_class_for_char(c));
  }
  // The rules rewrite classes_, while initial_classes_ keeps the original ones, which bracket
  // resolution needs to recognise nonspacing marks.
  classes_.assign(initial_classes_.begin(), initial_classes_.end());

  // Has to precede the explicit levels, as it looks for the first strong character in classes no
  // override has changed yet.
  resolve_paragraph_level(hint);
  dump_state("before X1-X8");
  resolve_explicit_levels();
  dump_state("before X9");
  remove_explicit_formatting();
  dump_state("after X9");

  find_level_runs();
  find_isolating_run_sequences();

  // Each weak rule runs over every sequence before the next rule starts.
  using WeakRule = void (BidiContext::*)(const IsolatingRunSequence&);
  // Table order is rule order, and each label names the state dumped just before its rule runs.
  static constexpr std::pair<std::string_view, WeakRule> weak_rules[] = {
      {"before W1", &BidiContext::resolve_weak_w1}, {"before W2", &BidiContext::resolve_weak_w2},
      {"before W3", &BidiContext::resolve_weak_w3}, {"before W4", &BidiContext::resolve_weak_w4},
      {"before W5", &BidiContext::resolve_weak_w5}, {"before W6", &BidiContext::resolve_weak_w6},
      {"before W7", &BidiContext::resolve_weak_w7},
  };
  for (const auto& [label, rule] : weak_rules) {
    dump_state(label);
    for (const auto& seq : sequences()) (this->*rule)(seq);
  }

  dump_state("before N0");
  // N0 has to finish before N1: a bracket that N1 had given a direction would no longer be
  // OtherNeutral, and pairing would skip it.
  for (const auto& seq : sequences()) resolve_paired_brackets(seq, chars);
  dump_state("before N1");
  for (const auto& seq : sequences()) resolve_neutrals_n1(seq);
  dump_state("before N2");
  for (const auto& seq : sequences()) resolve_neutrals_n2(seq);
  dump_state("before I1, I2");
  // Comes last because it needs the final classes and raises the levels that the sequences were
  // built from.
  resolve_implicit_levels();
}

void BidiContext::dump_state(std::string_view label) const {
  if (!logging::enabled(logging::Level::Trace, kBidiLogTarget)) return;
  logging::trace(kBidiLogTarget, "State: {}", label);
  logging::trace(kBidiLogTarget, "BidiClass: {}", list_form<BidiClass>(classes_));
  logging::trace(kBidiLogTarget, "Levels: {}", list_form<Level>(levels_));
  logging::trace(kBidiLogTarget, "");
}

void BidiContext::resolve_paragraph_level(ParagraphDirectionHint hint) {
  switch (hint) {
    case ParagraphDirectionHint::LeftToRight:
      paragraph_level_ = Level(0);
      return;
    case ParagraphDirectionHint::RightToLeft:
      paragraph_level_ = Level(1);
      return;
    case ParagraphDirectionHint::AutoLeftToRight:
    case ParagraphDirectionHint::AutoRightToLeft:
      break;
  }
  // Just the two automatic hints get here; they differ in the fallback alone. For "12" without
  // letters, AutoLeftToRight gives level 0 and AutoRightToLeft level 1.
  auto direction = first_strong_direction(classes_);
  if (!direction) {
    direction = hint == ParagraphDirectionHint::AutoRightToLeft ? Direction::RightToLeft
                                                                : Direction::LeftToRight;
  }
  paragraph_level_ = Level(*direction == Direction::RightToLeft ? 1 : 0);
}

void BidiContext::remove_explicit_formatting() {
  // Marks the level and leaves the class as it is, so an RLO still shows as RightToLeftOverride in
  // the resolved classes.
  for (std::size_t i = 0; i < classes_.size(); ++i) {
    if (is_removed_class(classes_[i])) levels_[i] = Level::removed();
  }
}

// Moves each character to a level whose parity fits its direction. From level 0, R goes to 1 and
// digits to 2; from level 1, L and digits go to 2 and R stays. The additions accumulate, so this
// may run just once per resolution.
void BidiContext::resolve_implicit_levels() {
  for (std::size_t i = 0; i < classes_.size(); ++i) {
    Level& level = levels_[i];
    if (level.is_removed()) continue;
    const BidiClass c = classes_[i];
    if (!level.is_rtl()) {
      if (c == BidiClass::RightToLeft) {
        level.value += 1;
      } else if (c == BidiClass::ArabicNumber || c == BidiClass::EuropeanNumber) {
        level.value += 2;
      }
    } else if (c == BidiClass::LeftToRight || c == BidiClass::EuropeanNumber ||
               c == BidiClass::ArabicNumber) {
      level.value += 1;
    }
  }
}

}  // namespace bidi
