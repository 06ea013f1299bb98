#pragma once

// A multiplexer window: an ordered list of tabs with one active tab, the
// workspace it belongs to, a title and where the GUI should first place it.
// The registry keeps windows by id and hands out locked access to one at a
// time; every operation here runs with that access held, on the main thread.
// Changes are announced through the installed registry, synchronously, so
// subscribers run while the caller still holds the window.
//
//   auto window = mux->get_window_mut(id);
//   window->save_and_then_set_active(2);   // the old active tab becomes last active

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "config/types/gui-position.h"
#include "mux/pane/pane-types.h"

namespace mux {

class Tab;

class Window {
 public:
  // Takes the next window id; without a workspace, the registry's active one.
  Window(std::optional<std::string> workspace, std::optional<config::GuiPosition> position);

  WindowId window_id() const { return window_id_; }
  const std::string& workspace() const { return workspace_; }
  const std::string& title() const { return title_; }
  const std::optional<config::GuiPosition>& initial_position() const { return position_; }
  std::size_t len() const { return tabs_.size(); }
  bool is_empty() const { return tabs_.empty(); }
  std::shared_ptr<Tab> get_by_idx(std::size_t index) const;
  std::size_t get_active_idx() const { return active_; }
  std::shared_ptr<Tab> get_active() const { return get_by_idx(active_); }
  std::optional<TabId> last_active() const { return last_active_; }
  // Where the last-active tab is now; none when unset or gone.
  std::optional<std::size_t> get_last_active_idx() const;
  const std::vector<std::shared_ptr<Tab>>& tabs() const { return tabs_; }
  std::optional<std::size_t> idx_by_id(TabId id) const;

  void set_workspace(const std::string& workspace);
  void set_title(const std::string& title);
  // Neither moves the active index. A tab already in the window is a fatal
  // programming error.
  void insert(std::size_t index, std::shared_ptr<Tab> tab);
  void push(std::shared_ptr<Tab> tab);
  bool can_close_without_prompting();

  void save_and_then_set_active(std::size_t index);
  void set_active_without_saving(std::size_t index);
  std::shared_ptr<Tab> remove_by_idx(std::size_t index);
  // `previously_active` is the tab that was active before the removal.
  std::shared_ptr<Tab> do_remove_idx(std::size_t index,
                                     const std::shared_ptr<Tab>& previously_active);
  // Drops dead tabs and tabs the registry no longer holds.
  void prune_dead_tabs(const std::vector<TabId>& live_tabs);

 private:
  void check_not_present(const Tab& tab) const;
  void invalidate() const;

  WindowId window_id_;
  std::vector<std::shared_ptr<Tab>> tabs_;
  std::size_t active_ = 0;
  std::optional<TabId> last_active_;
  std::string workspace_;
  std::string title_;
  std::optional<config::GuiPosition> position_;
};

// The close reason that stands for closing a whole window.
inline constexpr CloseReason kCloseReasonWindow = 0;

}  // namespace mux
