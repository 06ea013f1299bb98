#pragma once

// The copy-mode overlay's view of the pane it covers: the delegate's lines
// with the search status line on the bottom row of the viewport and the
// search matches recoloured, the current match in its own colours. The
// overlay's cursor, selection, keys and the search itself live elsewhere:
// the search is started through the `SearchStarter` its owner passes in.
//
//   CopyOverlay overlay(pane, [&] { return options_from(current_config()); });
//   overlay.with_state([](CopyOverlayState& s) { s.pattern = "abc"; ... });
//   auto [first, lines] = overlay.get_lines({top, top + rows});

#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "mux/overlay/copy-overlay-state.h"
#include "mux/overlay/overlay-lines.h"
#include "mux/pane/pane.h"
#include "surface/line/line.h"

namespace mux::overlay {

class CopyOverlay {
 public:
  // Starts the asynchronous search for `state.pattern` (never called for an
  // empty pattern); called under the state lock.
  using SearchStarter = std::function<void(CopyOverlayState& state)>;
  using LineVisitor = std::function<void(StableRowIndex, std::span<surface::Line*>)>;

  CopyOverlay(std::shared_ptr<const Pane> delegate, OverlayOptionsSource options,
              SearchStarter start_search = {});

  // The delegate's lines, decorated.
  std::pair<StableRowIndex, std::vector<surface::Line>> get_lines(RowRange range) const;
  // Calls `visit` once with decorated copies of the delegate's lines; what
  // `visit` changes in them stays out of the delegate.
  void with_lines_mut(RowRange range, const LineVisitor& visit) const;
  std::string get_title() const;

  // Runs `fn` on the state under the state lock.
  template <class Fn>
  decltype(auto) with_state(Fn&& fn) const {
    std::lock_guard lock(mutex_);
    return std::forward<Fn>(fn)(state_);
  }

  // Restarts the search: the rows of the current results are marked
  // changed, the results and the current position are dropped, the
  // delegate's sequence number is recorded and, for a non-empty pattern, a
  // new search is started. The caller holds the state lock.
  void update_search(CopyOverlayState& state) const;

 private:
  enum class Road { Fetch, Visit };
  struct Frame {
    OverlayLineOptions options;
    std::size_t cols = 0;
    StableRowIndex status_row = 0;
  };

  // Restarts the search when the delegate changed since it last ran.
  Frame prepare() const;
  // Whether the line was changed.
  bool decorate(surface::Line& line, StableRowIndex row, const Frame& frame, Road road) const;

  std::shared_ptr<const Pane> delegate_;
  OverlayOptionsSource options_;
  SearchStarter start_search_;
  mutable std::mutex mutex_;
  mutable CopyOverlayState state_;
};

}  // namespace mux::overlay
