// The overlay host over a TermWindow: posted closures through its handle.

#include "gui/overlay-host/window-overlay-host.h"

#include "executor/schedule/spawn.h"
#include "mux/registry/mux.h"
#include "gui/term-window/term-window.h"
#include "window/common/gui-timers.h"

namespace gui::overlay_host {
namespace {

using term_window::TermWindow;
using window_notif::TermWindowNotif;

void notify(const window::NativeWindow& handle, std::function<void(TermWindow&)> fn) {
  (void)handle.notify(TermWindowNotif{TermWindowNotif::Apply{std::move(fn)}});
}

// The pane's overlay when it is `overlay`.
const std::shared_ptr<mux::Pane>* same_overlay(TermWindow& w, mux::PaneId pane, const void* overlay) {
  const term_window::PaneState* state = w.views().find_pane(pane);
  if (state == nullptr || !state->overlay || state->overlay->pane.get() != overlay) return nullptr;
  return &state->overlay->pane;
}

executor::Task<void> search_task(std::shared_ptr<mux::Pane> pane, mux::Pattern pattern,
                                 mux::RowRange rows, window::NativeWindow handle, SearchDone done) {
  auto found = co_await pane->search(std::move(pattern), rows, std::nullopt);
  notify(handle, [found = std::make_shared<decltype(found)>(std::move(found)),
                  done = std::move(done)](TermWindow&) { done(std::move(*found)); });
}

executor::Task<void> later(std::chrono::milliseconds after, window::NativeWindow handle,
                           std::function<void()> fn) {
  co_await window::gui_sleep(after);
  notify(handle, [fn = std::move(fn)](TermWindow&) { fn(); });
}

class WindowOverlayHost final : public OverlayHost {
 public:
  explicit WindowOverlayHost(window::NativeWindow handle) : handle_(handle) {}

  void post(std::function<void()> fn) override {
    notify(handle_, [fn = std::move(fn)](TermWindow&) { fn(); });
  }
  void post_after(std::chrono::milliseconds after, std::function<void()> fn) override {
    executor::spawn(later(after, handle_, std::move(fn))).detach();
  }
  void search(std::shared_ptr<mux::Pane> pane, mux::Pattern pattern, mux::RowRange rows,
              SearchDone done) override {
    executor::spawn(search_task(std::move(pane), std::move(pattern), rows, handle_, std::move(done)))
        .detach();
  }
  void set_viewport(mux::PaneId pane, std::optional<mux::StableRowIndex> row) override {
    notify(handle_, [pane, row](TermWindow& w) {
      const term_window::PaneState* state = w.views().find_pane(pane);
      if (state == nullptr || !state->overlay) return;
      const std::shared_ptr<mux::Pane> overlay = state->overlay->pane;
      if (w.views().set_viewport(pane, row, overlay->get_dimensions())) w.invalidate();
      if (const auto* follower = dynamic_cast<const OverlayPane*>(overlay.get())) {
        follower->viewport_changed(w.views().get_viewport(pane));
      }
    });
  }
  void close_overlay(mux::PaneId pane, const void* overlay) override {
    notify(handle_, [pane, overlay](TermWindow& w) {
      if (same_overlay(w, pane, overlay) == nullptr) return;
      // Dropped outside the record: the overlay may go with it.
      std::shared_ptr<mux::Pane> gone = std::move(w.views().pane(pane).overlay->pane);
      w.views().pane(pane).overlay.reset();
      w.invalidate();
    });
  }
  void switch_key_table(mux::PaneId pane, bool editing) override {
    notify(handle_, [pane, editing](TermWindow& w) {
      term_window::PaneState& state = w.views().pane(pane);
      if (!state.overlay) return;
      state.overlay->key_tables.activate(copy_mode_key_table(editing, true),
                                         std::chrono::steady_clock::now());
      w.update_title_impl();
      w.invalidate();
    });
  }
  void copy_to_clipboard(std::string text, config::ClipboardCopyDestination destination) override {
    using D = config::ClipboardCopyDestination;
    if (destination == D::Clipboard || destination == D::ClipboardAndPrimarySelection) {
      handle_.set_clipboard(window::Clipboard::Clipboard, text);
    }
    if (destination == D::PrimarySelection || destination == D::ClipboardAndPrimarySelection) {
      handle_.set_clipboard(window::Clipboard::PrimarySelection, text);
    }
  }
  void set_selection(mux::PaneId pane, std::optional<selection::SelectionRange> range) override {
    notify(handle_, [pane, range](TermWindow& w) {
      auto mux = mux::Mux::try_get();
      auto target = mux ? mux->get_pane(pane) : nullptr;
      if (!target) return;
      selection::Selection& sel = w.selection(pane);
      sel.origin = range ? std::optional(range->start) : std::nullopt;
      sel.range = range;
      sel.rectangular = false;
      sel.seqno = target->current_seqno();
      w.invalidate();
    });
  }
  void perform_assignment(mux::PaneId pane, config::KeyAssignment assignment) override {
    notify(handle_, [pane, assignment = std::move(assignment)](TermWindow& w) {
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
  table.one_shot = false;
  return table;
}

std::shared_ptr<OverlayHost> make_window_overlay_host(const window::NativeWindow& handle) {
  return std::make_shared<WindowOverlayHost>(handle);
}

}  // namespace gui::overlay_host
