/*
 * Computes scroll targets with saturating arithmetic and finds prompt rows, caching them by pane
 * and sequence number. The targets are not clamped to the rows a pane has; that is left to the
 * caller.
 */
#include "gui/term-window/viewport-scroll.h"

#include <algorithm>
#include <cmath>

#include "gui/render/saturating-cast.h"

namespace gui::term_window {

mux::StableRowIndex line_scroll_target(mux::StableRowIndex position, std::int64_t amount) {
  return render::saturating_add(position, amount);
}

mux::StableRowIndex page_scroll_target(mux::StableRowIndex position, double amount, std::size_t rows) {
  const double target = static_cast<double>(position) + amount * static_cast<double>(rows);
  return render::saturating_cast<mux::StableRowIndex>(target);
}

std::optional<mux::StableRowIndex> prompt_scroll_target(std::span<const mux::StableRowIndex> prompts,
                                                        mux::StableRowIndex position, std::int64_t amount) {
  // For prompts 10, 50, 90 and position 60 the index is 2, so an amount of -1 gives 50. The index
  // is moved with the saturating line sum, so a huge amount cannot wrap round to a valid prompt.
  const auto at = static_cast<std::int64_t>(std::lower_bound(prompts.begin(), prompts.end(), position) -
                                            prompts.begin());
  const std::int64_t index = std::max<std::int64_t>(0, line_scroll_target(at, amount));
  if (index >= static_cast<std::int64_t>(prompts.size())) return std::nullopt;
  return prompts[static_cast<std::size_t>(index)];
}

const std::vector<mux::StableRowIndex>& PromptRowCache::rows_of(const mux::Pane& pane) {
  const mux::SequenceNo seqno = pane.current_seqno();
  auto [it, fresh] = panes_.try_emplace(pane.pane_id());
  Entry& entry = it->second;
  // `fresh` matters because a new entry's `seqno` of 0 could equal the pane's, and its empty list
  // would pass for a cached answer.
  if (!fresh && entry.seqno == seqno) return entry.rows;
  entry.seqno = seqno;
  entry.rows.clear();
  if (auto zones = pane.get_semantic_zones()) {
    for (const auto& zone : *zones) {
      if (zone.semantic_type != cell::SemanticType::Prompt) continue;
      if (entry.rows.empty() || entry.rows.back() != zone.start_y) entry.rows.push_back(zone.start_y);
    }
  }
  // The reference is into the cache: a later call for the same pane may rewrite the rows, and
  // `drop_pane` or `clear` ends them.
  return entry.rows;
}

}  // namespace gui::term_window
