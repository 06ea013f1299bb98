// Tabs reach the installed registry through this host.

#include "mux/registry/mux-tab-host.h"

#include "executor/schedule/spawn.h"
#include "mux/options/mux-options.h"
#include "mux/registry/mux.h"

namespace mux {
namespace {

// The ids are taken by value because the coroutine outlives the call that queued it. The registry
// is looked up when the task runs, so a shutdown in between turns the removal into nothing.
executor::Task<void> remove_panes_task(std::vector<PaneId> panes) {
  auto mux = Mux::try_get();
  if (!mux) co_return;
  for (PaneId id : panes) mux->remove_pane_internal(id);
  mux->prune_dead_windows();
}

class RegistryTabHost final : public TabHost {
 public:
  void tab_resized(TabId tab) override { send(MuxNotification::TabResized{tab}); }
  void tab_title_changed(TabId tab, const std::string& title) override {
    send(MuxNotification::TabTitleChanged{tab, title});
  }
  void pane_focused(PaneId pane) override { send(MuxNotification::PaneFocused{pane}); }
  void window_invalidated(WindowId window) override {
    send(MuxNotification::WindowInvalidated{window});
  }

  std::optional<WindowId> window_containing_tab(TabId tab) override {
    auto mux = Mux::try_get();
    return mux ? mux->window_containing_tab(tab) : std::nullopt;
  }
  // The name is copied into the result before the guard goes out of scope, so it is read while the
  // `windows` map is still locked.
  std::optional<std::string> window_workspace(WindowId window_id) override {
    auto mux = Mux::try_get();
    if (!mux) return std::nullopt;
    auto window = mux->get_window(window_id);
    if (!window) return std::nullopt;
    return (*window)->workspace();
  }
  bool has_pane(PaneId pane) override {
    auto mux = Mux::try_get();
    return !mux || mux->get_pane(pane) != nullptr;
  }
  void remove_panes_later(std::vector<PaneId> panes) override {
    if (!Mux::try_get()) return;
    executor::spawn(remove_panes_task(std::move(panes))).detach();
  }
  TabOptions options() override { return {current_options().unzoom_on_switch_pane}; }

 private:
  // The local pointer keeps the registry alive until delivery ends, even if shutdown drops the
  // installed one meanwhile.
  static void send(MuxNotification notification) {
    if (auto mux = Mux::try_get()) mux->notify(notification);
  }
};

}  // namespace

// Built on the first call and shared from then on. The host stores no registry pointer, so it
// follows whichever one is installed at each call.
std::shared_ptr<TabHost> registry_tab_host() {
  static const std::shared_ptr<TabHost> host = std::make_shared<RegistryTabHost>();
  return host;
}

}  // namespace mux
