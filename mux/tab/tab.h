#pragma once

// A tab: a rectangle of a terminal size divided by splits into panes. Its
// layout is a binary tree whose leaves are panes and whose nodes hold the
// direction and the two sides' sizes of a split; sizes always flow from the
// tree down to the panes. A tab has one active pane and may show one pane
// zoomed over the whole tab.
//
// Every operation holds the tab's lock for its whole duration, including its
// calls into panes and into the host; `count_panes` alone does not wait for
// it. No operation takes two tab locks.
//
//   auto tab = std::make_shared<Tab>(size, host);
//   tab->assign_pane(first);
//   auto split = tab->check_split(0, request);   // room, and the new pane's size
//   ... spawn a pane of split->second's size ...
//   tab->split_and_insert(0, request, pane);

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "errors/error.h"
#include "mux/tab/pane-node.h"
#include "mux/tab/split-tree.h"
#include "mux/tab/tab-host.h"

namespace mux {

// Focus history by pane index: tagging stores a rising count.
struct Recency {
  std::size_t count = 0;
  std::map<std::size_t, std::size_t> by_idx;

  void tag(std::size_t index) { by_idx[index] = count++; }
  std::size_t score(std::size_t index) const {
    auto it = by_idx.find(index);
    return it == by_idx.end() ? 0 : it->second;
  }
};

class Tab {
 public:
  // Takes the next tab id. Without a host the tab talks to the installed
  // registry.
  explicit Tab(const TerminalSize& size, std::shared_ptr<TabHost> host = nullptr);
  Tab(const Tab&) = delete;
  Tab& operator=(const Tab&) = delete;

  TabId tab_id() const { return tab_id_; }

  // ---- record and layout views
  // The tree becomes a single leaf holding `pane`; any earlier tree is dropped.
  void assign_pane(std::shared_ptr<Pane> pane);
  std::vector<PositionedPane> iter_panes();
  std::vector<PositionedPane> iter_panes_ignoring_zoom();
  std::vector<PositionedSplit> iter_splits();
  // None when another holder has the lock.
  std::optional<std::size_t> count_panes();
  bool contains_pane(PaneId pane_id);
  std::shared_ptr<Pane> get_active_pane();
  std::shared_ptr<Pane> get_zoomed_pane();
  TerminalSize get_size();
  std::string get_title();
  void set_title(const std::string& title);
  bool is_dead();
  bool can_close_without_prompting(CloseReason reason);
  PaneNode codec_pane_tree();
  void rebuild_splits_sizes_from_contained_panes();

  // ---- splitting and resizing
  std::optional<SplitDirectionAndSize> compute_split_size(std::size_t pane_index,
                                                          const SplitRequest& request);
  // The sizes of the split, or the error `split_and_insert` would fail with
  // for want of room ("invalid pane_index {}; cannot split!", "No space for
  // split!"): asked before a pane is made for the split.
  errors::Result<SplitDirectionAndSize> check_split(std::size_t pane_index,
                                                    const SplitRequest& request);
  // The new pane's index, or "cannot split while zoomed", "invalid pane_index
  // {}; cannot split!", "No space for split!" or a pane's resize error; on
  // error the tab is as it was.
  errors::Result<std::size_t> split_and_insert(std::size_t pane_index, const SplitRequest& request,
                                               std::shared_ptr<Pane> pane);
  void resize(const TerminalSize& size);
  void resize_split_by(std::size_t split_index, std::int64_t delta);
  // The divider next to `pane` (the active pane when none is named).
  void adjust_pane_size(PaneDirection direction, std::size_t amount,
                        std::optional<PaneId> pane = std::nullopt);

  // ---- focus, navigation, zoom, swap, rotate
  void set_active_pane(const std::shared_ptr<Pane>& pane);
  void set_active_idx(std::size_t index);
  // The neighbour of `from` (the active pane when none is named); none when
  // `from` is not among the panes shown.
  std::optional<std::size_t> get_pane_direction(PaneDirection direction, bool ignore_zoom,
                                                std::optional<PaneId> from = std::nullopt);
  void activate_pane_direction(PaneDirection direction, std::optional<PaneId> from = std::nullopt);
  void toggle_zoom();
  // Brings the zoom into the requested state; returns the state before.
  bool set_zoomed(bool zoomed);
  void swap_active_with_index(std::size_t pane_index, bool keep_focus);
  void rotate_clockwise();
  void rotate_counter_clockwise();

  // ---- removal and synchronisation
  // Takes the pane out without ending it.
  std::shared_ptr<Pane> remove_pane(PaneId pane_id);
  bool kill_pane(PaneId pane_id);
  bool kill_panes_in_domain(DomainId domain_id);
  bool prune_dead_panes();
  void sync_with_pane_tree(const TerminalSize& size, const PaneNode& root,
                           const std::function<std::shared_ptr<Pane>(const PaneEntry&)>& make_pane);

 private:
  struct Inner;
  using Test = std::function<bool(std::size_t, const Pane&)>;

  // Record and views (tab.cpp).
  std::vector<PositionedPane> positioned_panes(Inner& in, bool respect_zoom) const;
  std::shared_ptr<Pane> active_pane(Inner& in) const;
  void notify_resized();
  // Splitting and resizing (tab-split.cpp).
  std::optional<SplitDirectionAndSize> split_size(Inner& in, std::size_t pane_index,
                                                  const SplitRequest& request);
  errors::Result<std::size_t> insert_split(Inner& in, std::size_t pane_index,
                                           const SplitRequest& request, std::shared_ptr<Pane> pane);
  errors::Result<SplitDirectionAndSize> split_with_room(Inner& in, std::size_t pane_index,
                                                        const SplitRequest& request);
  void resize_tree(Inner& in, const TerminalSize& size);
  void move_divider(Inner& in, PaneCursor& cursor, std::int64_t delta);
  // Focus and zoom (tab-focus.cpp).
  void advise_focus_change(Inner& in, const std::shared_ptr<Pane>& previous);
  std::optional<std::size_t> pane_direction(Inner& in, PaneDirection direction, bool ignore_zoom,
                                            std::optional<PaneId> from);
  void toggle_zoom_locked(Inner& in);
  void apply_layout(Inner& in);
  // Removal (tab-remove.cpp).
  std::vector<std::shared_ptr<Pane>> remove_pane_if(Inner& in, const Test& test, bool kill);

  struct Inner {
    std::string title;
    PaneTree tree;
    TerminalSize size;
    TerminalSize size_before_zoom;
    std::size_t active = 0;
    std::shared_ptr<Pane> zoomed;
    Recency recency;
  };

  const TabId tab_id_;
  const std::shared_ptr<TabHost> host_;
  std::mutex mutex_;
  Inner inner_;
};

}  // namespace mux
