// Moving between the tabs of the window's multiplexer window and moving
// tabs: the window record is changed under its lock, and the lock is let go
// before the pane shown is told of its focus and the window repaints.

#include "gui/render/saturating-cast.h"
#include "gui/term-window/term-window.h"
#include "mux/registry/mux.h"
#include "mux/tab/tab.h"

namespace gui::term_window {

namespace {

// Both relative moves and the return to the last active tab work out an absolute index from a read
// of the window record, end that scope, and pass the index to activate_tab or move_tab. Those two
// look the window up again, mutably, and check the index against the count they find then, so a
// tab closed in between is caught. When the multiplexer or its window is gone, each operation
// returns the error made here.
errors::Error no_such_window() { return errors::Error("no such window"); }

}  // namespace

errors::Result<void> TermWindow::activate_tab(std::int64_t index) {
  auto mux = mux::Mux::try_get();
  if (!mux) return std::unexpected(no_such_window());
  {
    auto window = mux->get_window_mut(mux_window_id_);
    if (!window) return std::unexpected(no_such_window());
    const std::size_t count = (*window)->len();
    // A negative index counts from the end: with 3 tabs, -1 gives 2, and -5 stops at 0.
    std::size_t target = static_cast<std::size_t>(index);
    if (index < 0) {
      // The magnitude unsigned: -INT64_MIN has no signed form.
      const std::size_t back = 0 - static_cast<std::size_t>(index);
      target = back <= count ? count - back : 0;
    }
    // An index past the end is a successful no-op, and so is a window without tabs, where a
    // negative index gives 0.
    if (target >= count) return {};
    (*window)->save_and_then_set_active(target);
  }
  if (auto pane = get_active_pane_or_overlay()) pane->focus_changed(true);
  update_title();
  return {};
}

errors::Result<void> TermWindow::activate_last_tab() {
  auto mux = mux::Mux::try_get();
  if (!mux) return std::unexpected(no_such_window());
  std::optional<std::size_t> index;
  {
    auto window = mux->get_window(mux_window_id_);
    if (!window) return std::unexpected(no_such_window());
    index = (*window)->get_last_active_idx();
  }
  // No earlier tab on record counts as success.
  if (!index) return {};
  return activate_tab(static_cast<std::int64_t>(*index));
}

errors::Result<void> TermWindow::activate_tab_relative(std::int64_t offset, bool wrap) {
  auto mux = mux::Mux::try_get();
  if (!mux) return std::unexpected(no_such_window());
  std::int64_t target = 0;
  {
    auto window = mux->get_window(mux_window_id_);
    if (!window) return std::unexpected(no_such_window());
    const auto count = static_cast<std::int64_t>((*window)->len());
    // Zero tabs would make the modulo below divide by zero and the clamp's upper bound fall under
    // its lower one.
    if (count == 0) return errors::fail("no more tabs");
    target = render::saturating_add(static_cast<std::int64_t>((*window)->get_active_idx()), offset);
    // With 4 tabs, one step left of tab 0 gives -1 + 4 = 3, and one right of tab 3 gives 4 % 4 =
    // 0; without wrap both stay put.
    if (wrap) {
      if (target < 0) target += count;
      target = static_cast<std::int64_t>(static_cast<std::uint64_t>(target) %
                                         static_cast<std::uint64_t>(count));
    } else {
      target = std::clamp<std::int64_t>(target, 0, count - 1);
    }
  }
  return activate_tab(target);
}

errors::Result<void> TermWindow::move_tab(std::size_t index) {
  auto mux = mux::Mux::try_get();
  if (!mux) return std::unexpected(no_such_window());
  {
    auto window = mux->get_window_mut(mux_window_id_);
    if (!window) return std::unexpected(no_such_window());
    const std::size_t count = (*window)->len();
    if (count == 0) return errors::fail("no more tabs");
    if (index >= count) return errors::fail("cannot move a tab out of range");
    // Removal leaves count - 1 tabs, so the largest index allowed appends: moving A of A B C to 2
    // gives B C A.
    auto tab = (*window)->remove_by_idx((*window)->get_active_idx());
    (*window)->insert(index, std::move(tab));
    (*window)->set_active_without_saving(index);
  }
  update_title();
  return {};
}

errors::Result<void> TermWindow::move_tab_relative(std::int64_t offset) {
  auto mux = mux::Mux::try_get();
  if (!mux) return std::unexpected(no_such_window());
  std::size_t target = 0;
  {
    auto window = mux->get_window(mux_window_id_);
    if (!window) return std::unexpected(no_such_window());
    const auto count = static_cast<std::int64_t>((*window)->len());
    if (count == 0) return errors::fail("no more tabs");
    // Saturating before the clamp lets a huge offset land on the first or last tab instead of
    // overflowing.
    target = static_cast<std::size_t>(std::clamp<std::int64_t>(
        render::saturating_add(static_cast<std::int64_t>((*window)->get_active_idx()), offset), 0,
        count - 1));
  }
  return move_tab(target);
}

}  // namespace gui::term_window
