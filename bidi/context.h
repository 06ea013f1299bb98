#pragma once

// Bidirectional resolution of one paragraph and reordering of its lines.
//
//   bidi::BidiContext context;  // keep and reuse: vectors are refilled, not reallocated
//   context.resolve_paragraph(code_points, bidi::ParagraphDirectionHint::AutoLeftToRight);
//   auto runs = context.reordered_runs({0, code_points.size()});
//
// The whole text is one paragraph, whatever separators it holds. Combining
// mark reordering and glyph mirroring are left to the renderer.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "bidi/bidi-class.h"
#include "bidi/brackets.h"
#include "bidi/level.h"
#include "bidi/paragraph-direction.h"
#include "bidi/runs.h"

namespace bidi {

// Character indices [start, end) of a paragraph.
struct IndexRange {
  std::size_t start = 0;
  std::size_t end = 0;

  friend bool operator==(const IndexRange&, const IndexRange&) = default;
};

// One run of a line in visual order.
struct ReorderedRun {
  std::vector<std::size_t> indices;  // logical indices, in visual order
  IndexRange range;                  // smallest index to one past the largest
  Direction direction = Direction::LeftToRight;
  Level level;

  friend bool operator==(const ReorderedRun&, const ReorderedRun&) = default;
};

struct LineReordering {
  std::vector<Level> levels;               // line levels, position i = start + i
  std::vector<std::size_t> visual_order;   // indices left to right, removed ones left out
};

class BidiContext {
 public:
  BidiContext() = default;

  // Classifies `chars` and resolves them as one paragraph.
  void resolve_paragraph(std::span<const char32_t> chars, ParagraphDirectionHint hint);

  // Resolves the classified paragraph. `chars` must be the text that was
  // classified; when its length differs from the stored classes it is
  // classified afresh.
  void resolve(ParagraphDirectionHint hint, std::span<const char32_t> chars);

  const std::vector<BidiClass>& initial_classes() const { return initial_classes_; }
  const std::vector<BidiClass>& classes() const { return classes_; }
  const std::vector<Level>& levels() const { return levels_; }
  const std::vector<Run>& runs() const { return runs_; }
  Level paragraph_embedding_level() const { return paragraph_level_; }

  // Levels of a line after trailing whitespace and separators have taken the
  // paragraph level. Ranges reaching past the paragraph are cut to it.
  std::vector<Level> line_levels(IndexRange line) const;
  // Line levels and the visual order of the characters that have a level.
  LineReordering reorder_line(IndexRange line) const;
  // The line's runs of equal level, in visual order from left to right.
  std::vector<ReorderedRun> reordered_runs(IndexRange line) const;

  // Writes the current classes and levels to the trace log under `label`.
  void dump_state(std::string_view label) const;

 private:
  void resolve_paragraph_level(ParagraphDirectionHint hint);
  void resolve_explicit_levels();
  void find_first_strong_after();
  void remove_explicit_formatting();
  void find_level_runs();
  std::size_t span_one_run(std::size_t start) const;
  void find_isolating_run_sequences();
  std::size_t take_continuation_run(std::size_t after, Level level);
  bool run_ends_with_isolate_initiator(const Run& run) const;

  void resolve_weak_w1(const IsolatingRunSequence& seq);
  void resolve_weak_w2(const IsolatingRunSequence& seq);
  void resolve_weak_w3(const IsolatingRunSequence& seq);
  void resolve_weak_w4(const IsolatingRunSequence& seq);
  void resolve_weak_w5(const IsolatingRunSequence& seq);
  void resolve_weak_w6(const IsolatingRunSequence& seq);
  void resolve_weak_w7(const IsolatingRunSequence& seq);

  void resolve_paired_brackets(const IsolatingRunSequence& seq, std::span<const char32_t> chars);
  void set_bracket_pair_bc(const IsolatingRunSequence& seq, const Pair& pair);
  void set_bracket_class(const IsolatingRunSequence& seq, std::size_t position,
                         std::size_t stop, BidiClass value);
  bool is_prior_context_left(const IsolatingRunSequence& seq, std::size_t position) const;

  void resolve_neutrals_n1(const IsolatingRunSequence& seq);
  void resolve_neutrals_n2(const IsolatingRunSequence& seq);
  void resolve_implicit_levels();

  bool removed(std::size_t index) const { return levels_[index].is_removed(); }
  std::span<IsolatingRunSequence> sequences() {
    return {sequences_.data(), sequence_count_};
  }

  std::vector<BidiClass> initial_classes_;
  std::vector<BidiClass> classes_;
  std::vector<Level> levels_;
  std::vector<Run> runs_;
  Level paragraph_level_;

  // Working state of one resolution, kept to reuse its storage.
  enum class StrongAfter : std::uint8_t { None, Left, Right };
  // Per position: the first strong direction from there up to the PDI that
  // closes the enclosing isolate, isolates skipped (filled only with an FSI).
  std::vector<StrongAfter> first_strong_after_;
  std::vector<std::size_t> isolate_match_;  // matching PDI of each isolate initiator
  std::vector<std::size_t> isolate_stack_;
  // Runs that start with a PDI, by level and position, and for each slot the
  // next slot not yet taken into a sequence (path-compressed).
  std::vector<std::size_t> pdi_runs_;
  std::vector<std::size_t> pdi_next_;
  std::vector<IsolatingRunSequence> sequences_;
  std::size_t sequence_count_ = 0;
  BracketStack bracket_stack_;
  bool trace_ = false;
};

}  // namespace bidi
