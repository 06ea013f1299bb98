#pragma once

// Which tmux window a local tab mirrors, while control mode lasts; after it
// ended the tab is only ours.
//
//   if (auto mirrored = mirrored_tmux_window(*tab)) mirrored->state->queue_command(...);

#include <cstdint>
#include <memory>
#include <optional>

namespace mux {

class Tab;
class TmuxDomainState;

struct MirroredWindow {
  std::shared_ptr<TmuxDomainState> state;
  std::uint64_t window_id = 0;
};

std::optional<MirroredWindow> mirrored_tmux_window(Tab& tab);

}  // namespace mux
