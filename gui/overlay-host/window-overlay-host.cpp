// The overlay host over a terminal window: work posted through its handle.

#include "gui/overlay-host/window-overlay-host.h"

#include "executor/schedule/spawn.h"
#include "gui/window-ports/post-to-window.h"
#include "mux/registry/mux.h"
#include "window/common/gui-timers.h"

namespace gui::overlay_host {
namespace {

using window_ports::post_to_window;
using window_ports::WindowPorts;

// Parameters are taken by value because the coroutine outlives the call in search(): its frame has
// to own the pane, the pattern and `done` across the co_await.
executor::Task<void> search_task(std::shared_ptr<mux::Pane> pane, mux::Pattern pattern,
                                 mux::RowRange rows, window::NativeWindow handle, SearchDone done) {
  auto found = co_await pane->search(std::move(pattern), rows, std::nullopt);
  // The lambda's call operator is const, so a result captured directly could not be moved out;
  // through the shared_ptr it can, and the closure stays copyable even if the result is not. The
  // move leaves `found` spent, so this work is good for one run.
  post_to_window(handle, [found = std::make_shared<decltype(found)>(std::move(found)),
                          done = std::move(done)](WindowPorts&) { done(std::move(*found)); });
}

executor::Task<void> later(std::chrono::milliseconds after, window::NativeWindow handle,
                           std::function<void()> fn) {
  co_await window::gui_sleep(after);
  post_to_window(handle, [fn = std::move(fn)](WindowPorts&) { fn(); });
}

class WindowOverlayHost final : public OverlayHost {
 public:
  explicit WindowOverlayHost(window::NativeWindow handle) : handle_(handle) {}

  void post(std::function<void()> fn) override {
    post_to_window(handle_, [fn = std::move(fn)](WindowPorts&) { fn(); });
  }
  void post_after(std::chrono::milliseconds after, std::function<void()> fn) override {
    // The task gets a copy of handle_ and not `this`, so the host may be destroyed while the sleep
    // runs. Being detached, it offers the caller nothing to cancel it with.
    executor::spawn(later(after, handle_, std::move(fn))).detach();
  }
  void search(std::shared_ptr<mux::Pane> pane, mux::Pattern pattern, mux::RowRange rows,
              SearchDone done) override {
    executor::spawn(search_task(std::move(pane), std::move(pattern), rows, handle_, std::move(done)))
        .detach();
  }
  void set_viewport(mux::PaneId pane, std::optional<mux::StableRowIndex> row) override {
    post_to_window(handle_, [pane, row](WindowPorts& w) {
      const std::shared_ptr<mux::Pane> overlay = w.pane_overlay(pane);
      if (!overlay) return;
      if (w.set_viewport(pane, row, overlay->get_dimensions())) w.invalidate();
      // Runs even when set_viewport returned false. The overlay is told the row read back from the
      // window, not the `row` that was asked for.
      if (const auto* follower = dynamic_cast<const OverlayPane*>(overlay.get())) {
        follower->viewport_changed(w.get_viewport(pane));
      }
    });
  }
  // `overlay` is compared as an address and not dereferenced, so it may belong to an overlay
  // already destroyed. If the pane shows another one by now, that one stays.
  void close_overlay(mux::PaneId pane, const void* overlay) override {
    post_to_window(handle_, [pane, overlay](WindowPorts& w) {
      if (w.pane_overlay(pane).get() != overlay) return;
      // Dropped outside the record: the overlay may go with it.
      std::shared_ptr<mux::Pane> gone = w.uncover_pane(pane);
      w.invalidate();
    });
  }
  void switch_key_table(mux::PaneId pane, bool editing) override {
    post_to_window(handle_, [pane, editing](WindowPorts& w) {
      // Replacing the current table makes a toggle between "search_mode" and "copy_mode" swap the
      // top entry; without it each switch would stack one more.
      if (!w.activate_overlay_key_table(pane, copy_mode_key_table(editing, true))) return;
      w.update_title_impl();
      w.invalidate();
    });
  }
  void copy_to_clipboard(std::string text, config::ClipboardCopyDestination destination) override {
    using D = config::ClipboardCopyDestination;
    // ClipboardAndPrimarySelection passes both tests, so `text` is needed twice and must not be
    // moved into the first call.
    if (destination == D::Clipboard || destination == D::ClipboardAndPrimarySelection) {
      handle_.set_clipboard(window::Clipboard::Clipboard, text);
    }
    if (destination == D::PrimarySelection || destination == D::ClipboardAndPrimarySelection) {
      handle_.set_clipboard(window::Clipboard::PrimarySelection, text);
    }
  }
  void set_selection(mux::PaneId pane, std::optional<selection::SelectionRange> range) override {
    post_to_window(handle_, [pane, range](WindowPorts& w) {
      auto mux = mux::Mux::try_get();
      auto target = mux ? mux->get_pane(pane) : nullptr;
      if (!target) return;
      selection::Selection& sel = w.selection(pane);
      // Without a range the origin is cleared too, so no start point of the old selection is left
      // behind.
      sel.origin = range ? std::optional(range->start) : std::nullopt;
      sel.range = range;
      sel.rectangular = false;
      sel.seqno = target->current_seqno();
      w.invalidate();
    });
  }
  void perform_assignment(mux::PaneId pane, config::KeyAssignment assignment) override {
    post_to_window(handle_, [pane, assignment = std::move(assignment)](WindowPorts& w) {
      // The pane is looked up by id when the work runs, since it may have been closed after the
      // request; then nothing is performed.
      auto mux = mux::Mux::try_get();
      auto target = mux ? mux->get_pane(pane) : nullptr;
      if (!target) return;
      (void)w.perform_key_assignment(target, assignment);
    });
  }
  void invalidate() override { handle_.invalidate(); }

 private:
  window::NativeWindow handle_;
};

}  // namespace

config::ActivateKeyTable copy_mode_key_table(bool editing, bool replace_current) {
  config::ActivateKeyTable table;
  table.name = editing ? "search_mode" : "copy_mode";
  table.replace_current = replace_current;
  // Not one-shot: the table has to outlast the first key pressed in it.
  table.one_shot = false;
  return table;
}

std::shared_ptr<OverlayHost> make_window_overlay_host(const window::NativeWindow& handle) {
  return std::make_shared<WindowOverlayHost>(handle);
}

}  // namespace gui::overlay_host
