/*
 * Carries multiplexer notifications to a window along two paths. Pane output goes straight to the
 * forward function on the notifying thread, provided its pane has no forward pending. Everything
 * else goes through a spawned task that checks the window still wants it. Both paths share one
 * record holding the closed flag, the window id and the panes in flight.
 */
#include "gui/term-window/mux-subscription.h"

#include "executor/schedule/spawn.h"

namespace gui::term_window {

namespace {

using N = mux::MuxNotification;

// Parameters are taken by value so that they live in the coroutine, which runs after the
// subscriber has returned. The closed flag is tested again because the window may close in
// between.
executor::Task<void> filter_and_forward(N notification, std::shared_ptr<MuxSubscriptionShared> shared,
                                        MuxForward forward) {
  if (shared->closed.load()) co_return;
  auto mux = mux::Mux::try_get();
  if (!mux) co_return;
  if (!concerns_window(notification, shared->current_window_id(), *mux)) co_return;
  forward(std::move(notification));
}

}  // namespace

bool MuxSubscriptionShared::claim_output(mux::PaneId pane) {
  std::lock_guard lock(mutex);
  return outputs_in_flight.insert(pane).second;
}

void MuxSubscriptionShared::release_output(mux::PaneId pane) {
  std::lock_guard lock(mutex);
  outputs_in_flight.erase(pane);
}

bool concerns_window(const N& notification, mux::WindowId window_id, const mux::Mux& mux) {
  const bool window_exists = mux.get_window(window_id).has_value();
  return std::visit(
      [&](const auto& n) -> bool {
        using T = std::decay_t<decltype(n)>;
        // Pane events are not matched to the window's own panes: any of them passes as long as the
        // window exists.
        if constexpr (std::is_same_v<T, N::PaneOutput> || std::is_same_v<T, N::PaneRemoved> ||
                      std::is_same_v<T, N::PaneFocused>) {
          return window_exists;
        } else if constexpr (std::is_same_v<T, N::Alert>) {
          if (std::holds_alternative<term::Alert::ToastNotification>(n.alert.value)) return false;
          if (std::holds_alternative<term::Alert::PaletteChanged>(n.alert.value)) return true;
          return window_exists;
        } else if constexpr (std::is_same_v<T, N::WindowInvalidated> ||
                             std::is_same_v<T, N::TabAddedToWindow> ||
                             std::is_same_v<T, N::WindowTitleChanged>) {
          return n.window_id == window_id;
        } else if constexpr (std::is_same_v<T, N::TabResized> ||
                             std::is_same_v<T, N::TabTitleChanged>) {
          // A tab found in no window gives an empty optional, which equals no id, so the result is
          // false.
          return mux.window_containing_tab(n.tab_id) == window_id;
        } else {
          return false;
        }
      },
      notification.value);
}

void subscribe_to_mux(mux::Mux& mux, std::shared_ptr<MuxSubscriptionShared> shared,
                      MuxForward forward) {
  mux.subscribe([shared = std::move(shared), forward = std::move(forward)](N notification) {
    if (shared->closed.load()) return false;
    if (const auto* output = notification.get<N::PaneOutput>()) {
      // The window asks itself whether it shows the pane: no task of its
      // own stands between the output and the window's.
      if (shared->claim_output(output->pane_id)) forward(std::move(notification));
      return true;
    }
    executor::spawn(filter_and_forward(std::move(notification), shared, forward)).detach();
    return true;
  });
}

}  // namespace gui::term_window
