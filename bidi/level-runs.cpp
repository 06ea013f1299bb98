// Level runs and their linking into isolating run sequences.

#include <algorithm>
#include <cassert>
#include <utility>

#include "bidi/context.h"
#include "bidi/trace-format.h"
#include "logging/log.h"

namespace bidi {

namespace {

BidiClass direction_of_higher(Level a, Level b) { return std::max(a, b).direction_class(); }

}  // namespace

// Returns the end of the run starting at `start`: a removed character always
// joins; an isolate initiator closes the run after itself.
std::size_t BidiContext::span_one_run(std::size_t start) const {
  if (trace_) {
    logging::trace(kBidiLogTarget, "span_one_run called with types: {}, levels: {}, start={}",
                   list_form<BidiClass>(classes_), list_form<Level>(levels_), start);
  }
  std::optional<Level> run_level;
  std::size_t i = start;
  for (; i < classes_.size(); ++i) {
    const Level level = levels_[i];
    if (trace_) {
      logging::trace(kBidiLogTarget, "span_one_run: consider idx={} bc={} level={}", i, classes_[i],
                     level);
    }
    if (level.is_removed()) continue;
    if (run_level && level != *run_level) break;
    run_level = level;
    if (is_isolate_initiator(classes_[i])) return i + 1;
  }
  return i;
}

void BidiContext::find_level_runs() {
  runs_.clear();
  const std::size_t n = classes_.size();
  std::size_t start = 0;
  while (start < n) {
    const std::size_t end = span_one_run(start);
    auto first_kept = std::find_if(levels_.begin() + static_cast<std::ptrdiff_t>(start),
                                   levels_.begin() + static_cast<std::ptrdiff_t>(end),
                                   [](Level l) { return !l.is_removed(); });
    // Only a stretch of removed characters at the end of the text has no level.
    if (first_kept == levels_.begin() + static_cast<std::ptrdiff_t>(end)) break;
    const std::size_t span_len = end - start;
    assert(span_len > 0 && "assertion failed: span_len > 0");
    runs_.push_back(Run{start, end, span_len, 0, *first_kept, BidiClass::LeftToRight,
                        BidiClass::LeftToRight});
    start = end;
  }
  for (std::size_t r = 0; r < runs_.size(); ++r) {
    const Level previous = r == 0 ? paragraph_level_ : runs_[r - 1].level;
    const Level next = r + 1 == runs_.size() ? paragraph_level_ : runs_[r + 1].level;
    runs_[r].sor = direction_of_higher(runs_[r].level, previous);
    runs_[r].eor = direction_of_higher(runs_[r].level, next);
  }
  if (trace_) {
    std::string text = "[\n";
    for (const Run& run : runs_) text += fmt::format("    {},\n", run);
    text += "]";
    logging::trace(kBidiLogTarget, "\nRuns: {}", text);
  }
}

bool BidiContext::run_ends_with_isolate_initiator(const Run& run) const {
  return is_isolate_initiator(classes_[run.end - 1]);
}

// The first run after run `after` that has no sequence yet, has `level` and
// starts (removed characters aside) with a PDI; it is taken out of the
// candidates. Returns runs_.size() when there is none.
std::size_t BidiContext::take_continuation_run(std::size_t after, Level level) {
  auto key_less = [&](std::size_t run, std::pair<Level, std::size_t> key) {
    return std::pair(runs_[run].level, run) < key;
  };
  std::size_t slot = static_cast<std::size_t>(
      std::lower_bound(pdi_runs_.begin(), pdi_runs_.end(), std::pair(level, after + 1), key_less) -
      pdi_runs_.begin());
  // Follows the skip links past taken slots, shortening them on the way.
  auto first_free = [&](std::size_t from) {
    std::size_t free_slot = from;
    while (pdi_next_[free_slot] != free_slot) free_slot = pdi_next_[free_slot];
    while (pdi_next_[from] != from) from = std::exchange(pdi_next_[from], free_slot);
    return free_slot;
  };
  while (true) {
    slot = first_free(slot);
    if (slot == pdi_runs_.size()) return runs_.size();
    const std::size_t run = pdi_runs_[slot];
    if (runs_[run].level != level) return runs_.size();
    pdi_next_[slot] = slot + 1;
    // Runs before the current sequence's start have their own sequence
    // already; they can never come after `after`, so this is a safeguard.
    if (runs_[run].seq_id == 0) return run;
  }
}

void BidiContext::find_isolating_run_sequences() {
  // Candidates for continuing a sequence past an isolate: runs that start
  // with a PDI. A search per isolate over all later runs would be quadratic
  // in text made of unclosed isolates.
  pdi_runs_.clear();
  for (std::size_t r = 0; r < runs_.size(); ++r) {
    std::size_t first = runs_[r].start;
    while (first < runs_[r].end && removed(first)) ++first;
    if (first < runs_[r].end && classes_[first] == BidiClass::PopDirectionalIsolate) {
      pdi_runs_.push_back(r);
    }
  }
  std::sort(pdi_runs_.begin(), pdi_runs_.end(), [&](std::size_t a, std::size_t b) {
    return std::pair(runs_[a].level, a) < std::pair(runs_[b].level, b);
  });
  pdi_next_.resize(pdi_runs_.size() + 1);
  for (std::size_t slot = 0; slot < pdi_next_.size(); ++slot) pdi_next_[slot] = slot;

  sequence_count_ = 0;
  for (std::size_t r = 0; r < runs_.size(); ++r) {
    if (runs_[r].seq_id != 0) continue;
    if (sequence_count_ == sequences_.size()) sequences_.emplace_back();
    IsolatingRunSequence& seq = sequences_[sequence_count_++];
    const std::size_t seq_id = sequence_count_;
    seq.runs.clear();
    seq.indices.clear();
    seq.runs.push_back(r);
    seq.len = runs_[r].len;
    seq.level = runs_[r].level;
    runs_[r].seq_id = seq_id;

    std::size_t last = r;
    while (run_ends_with_isolate_initiator(runs_[last])) {
      const std::size_t found = take_continuation_run(last, seq.level);
      if (found == runs_.size()) break;
      seq.runs.push_back(found);
      seq.len += runs_[found].len;
      runs_[found].seq_id = seq_id;
      last = found;
    }

    assert(!seq.runs.empty() && "at least 1 run");
    seq.sos = runs_[seq.runs.front()].sor;
    seq.eos = run_ends_with_isolate_initiator(runs_[last])
                  ? direction_of_higher(seq.level, paragraph_level_)
                  : runs_[last].eor;
    for (std::size_t run : seq.runs) {
      for (std::size_t i = runs_[run].start; i < runs_[run].end; ++i) seq.indices.push_back(i);
    }
  }
}

}  // namespace bidi
