#pragma once

// Where the scroll actions move a pane's view, from its top row ("position":
// the viewport, or the live screen's top while following the output). The
// amounts come from bindings and Lua, so every sum saturates instead of
// wrapping. Prompt jumps search the pane's prompt rows, kept per pane and
// read again only after the pane changed.
//
//   const auto to = line_scroll_target(top, amount);       // then set_viewport
//   auto rows = prompts.rows_of(pane);
//   if (auto to = prompt_scroll_target(rows, top, amount)) ...

#include <cstdint>
#include <optional>
#include <span>
#include <unordered_map>
#include <vector>

#include "mux/pane/pane.h"
#include "mux/pane/pane-types.h"

namespace gui::term_window {

// position + amount, at the limits of a signed 64-bit row.
mux::StableRowIndex line_scroll_target(mux::StableRowIndex position, std::int64_t amount);

// position + amount x rows in floating point, truncated toward zero and
// saturated (NaN gives 0).
mux::StableRowIndex page_scroll_target(mux::StableRowIndex position, double amount, std::size_t rows);

// The prompt `amount` prompts away from the bisection index of `position`
// in the ascending `prompts`: an equal row's index, else where it would be
// inserted. Below 0 counts as 0; past the end: none.
std::optional<mux::StableRowIndex> prompt_scroll_target(std::span<const mux::StableRowIndex> prompts,
                                                        mux::StableRowIndex position, std::int64_t amount);

class PromptRowCache {
 public:
  // The start rows of the pane's prompt zones in the pane's order, without
  // consecutive repeats; empty when the pane cannot tell its zones.
  const std::vector<mux::StableRowIndex>& rows_of(const mux::Pane& pane);
  void drop_pane(mux::PaneId id) { panes_.erase(id); }
  void clear() { panes_.clear(); }

 private:
  struct Entry {
    mux::SequenceNo seqno = 0;
    std::vector<mux::StableRowIndex> rows;
  };
  std::unordered_map<mux::PaneId, Entry> panes_;
};

}  // namespace gui::term_window
