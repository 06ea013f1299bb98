#pragma once

// The quick-select overlay's view of the pane it covers: the bottom row of
// the viewport becomes a reverse-video status bar, every match is
// highlighted and its label written over its first cells. The same
// decoration serves painting (the line visit, which shows only the labels
// that still fit what the user typed) and fetching (every label). The
// search itself is started through the `SearchStarter` the owner passes in.

#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <utility>
#include <vector>

#include "mux/overlay/overlay-lines.h"
#include "mux/overlay/quick-select-state.h"
#include "mux/pane/pane.h"
#include "surface/line/line.h"

namespace mux::overlay {

class QuickSelectOverlay {
 public:
  // Starts a new asynchronous search of the covered pane; called under the
  // state lock.
  using SearchStarter = std::function<void(QuickSelectState& state)>;
  using LineVisitor = std::function<void(StableRowIndex, std::span<surface::Line*>)>;

  // Where the status bar goes and what it spans, fixed for one visit.
  struct Frame {
    OverlayLineOptions options;
    std::size_t cols = 0;
    StableRowIndex bar_row = 0;
  };

  QuickSelectOverlay(std::shared_ptr<const Pane> covered, OverlayOptionsSource options,
                     SearchStarter start_search = {});

  // The covered pane's lines with every match decorated.
  std::pair<StableRowIndex, std::vector<surface::Line>> get_lines(RowRange range) const;
  // Paints through the covered pane's line visit: `visit` receives
  // decorated copies, and the covered pane's lines stay as they are.
  void with_lines_mut(RowRange range, const LineVisitor& visit) const;
  // The visit's decoration: copies of `lines`, decorated, go to `visit`.
  // The caller holds the state lock.
  void decorate_visited_lines(QuickSelectState& state, const Frame& frame, StableRowIndex first,
                              std::span<surface::Line*> lines, const LineVisitor& visit) const;

  template <class Fn>
  decltype(auto) with_state(Fn&& fn) const {
    std::lock_guard lock(mutex_);
    return std::forward<Fn>(fn)(state_);
  }

  // Restarts the search: the rows of the current labels are marked for
  // repainting, the matches dropped and a new search started. The caller
  // holds the state lock.
  void update_search(QuickSelectState& state) const;

 private:
  enum class Road { Fetch, Visit };

  Frame prepare(QuickSelectState& state) const;
  void decorate(QuickSelectState& state, surface::Line& line, StableRowIndex row,
                const Frame& frame, Road road) const;

  std::shared_ptr<const Pane> covered_;
  OverlayOptionsSource options_;
  SearchStarter start_search_;
  mutable std::mutex mutex_;
  mutable QuickSelectState state_;
};

}  // namespace mux::overlay
