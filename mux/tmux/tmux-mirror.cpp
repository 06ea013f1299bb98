// Mirroring tmux's windows and panes as local tabs and panes: pane creation,
// window lists, pane lists, pruning, window removal, layouts and splits.

#include <sys/socket.h>

#include <algorithm>

#include "config/frontend/version-info.h"
#include "executor/schedule/spawn.h"
#include "logging/log.h"
#include "mux/local/local-pane.h"
#include "mux/log-targets.h"
#include "mux/pane/unknown-ids.h"
#include "mux/registry/mux.h"
#include "mux/tab/tab.h"
#include "mux/term-config/term-config.h"
#include "mux/tmux/tmux-commands.h"
#include "mux/tmux/tmux-domain.h"
#include "mux/tmux/tmux-pty.h"
#include "pty/descriptors/pipe.h"

namespace mux {
namespace {

namespace cc = escape_parser::tmux_cc;

// Room for a burst of pane output before the domain waits for the pane.
constexpr int kPaneSocketBuffer = 1 << 20;

// Takes rows before columns, the reverse of the usual width and height order. The zeros leave dpi
// at 0, which send_local_sizes and sync_window_panes read as a tab no window has sized yet.
TerminalSize cells(std::uint64_t rows, std::uint64_t cols) {
  return TerminalSize{static_cast<std::size_t>(rows), static_cast<std::size_t>(cols), 0, 0, 0};
}

// A layout cell carries no cursor or active flag, so these stay 0 and false in the item;
// apply_pane_list works from listed items, which do carry them.
PaneItem item_from_layout(std::uint64_t session, std::uint64_t window, const cc::PaneLayout& cell) {
  PaneItem item;
  item.session_id = session;
  item.window_id = window;
  item.pane_id = cell.pane_id;
  item.pane_width = cell.pane_width;
  item.pane_height = cell.pane_height;
  item.pane_left = cell.pane_left;
  item.pane_top = cell.pane_top;
  return item;
}

// A pane's place in its tmux window.
struct PaneBox {
  std::uint64_t left = 0;
  std::uint64_t top = 0;
  std::uint64_t width = 0;
  std::uint64_t height = 0;
  PaneEntry entry;
};

// tmux windows divide like local tabs: every split runs across the whole
// of its part, with a one-cell divider. The split tree is found again from
// the panes' boxes by looking for such a line.
errors::Result<PaneNode> divide(std::vector<PaneBox> boxes, std::uint64_t left, std::uint64_t top,
                                std::uint64_t width, std::uint64_t height) {
  // A lone pane takes the size of the part it is left with, not that of its own box, so the sizes
  // in the tree always add up.
  if (boxes.size() == 1) {
    PaneEntry entry = boxes.front().entry;
    entry.size = cells(height, width);
    return PaneNode(std::move(entry));
  }
  // Side by side is tried first, then stacked. A divider can only follow the far edge of some box,
  // so those edges are the candidates. The edge of the whole part is left out, as nothing could
  // lie behind it. With no boxes at all there are no candidates and the call fails.
  for (const bool side_by_side : {true, false}) {
    std::vector<std::uint64_t> cuts;
    for (const auto& box : boxes) {
      const std::uint64_t end = side_by_side ? box.left + box.width : box.top + box.height;
      if (end < (side_by_side ? left + width : top + height)) cuts.push_back(end);
    }
    // Going from the lowest cut, three columns come apart as the first column against the other
    // two, and the recursion then divides those two.
    std::sort(cuts.begin(), cuts.end());
    for (std::uint64_t cut : cuts) {
      std::vector<PaneBox> first;
      std::vector<PaneBox> second;
      bool clean = true;
      for (const auto& box : boxes) {
        const std::uint64_t start = side_by_side ? box.left : box.top;
        const std::uint64_t end = side_by_side ? box.left + box.width : box.top + box.height;
        // The cut is the divider's own cell. A box ending at the cut lies before it and a box must
        // start beyond it to lie after; one that covers or starts on the divider rules this cut
        // out.
        if (end <= cut) {
          first.push_back(box);
        } else if (start > cut) {
          second.push_back(box);
        } else {
          clean = false;
          break;
        }
      }
      if (!clean || first.empty() || second.empty()) continue;
      SplitDirectionAndSize node;
      node.direction = side_by_side ? SplitDirection::Horizontal : SplitDirection::Vertical;
      // One cell goes to the divider. In an 80-wide part, boxes at 0 with width 40 and at 41 with
      // width 39 give the cut 40, a first extent of 40 and a second of 80 - 40 - 1 = 39. The cut
      // lies below the far edge, so the subtraction cannot go under zero.
      std::uint64_t first_extent = cut - (side_by_side ? left : top);
      std::uint64_t second_extent = (side_by_side ? width : height) - first_extent - 1;
      node.first = side_by_side ? cells(height, first_extent) : cells(first_extent, width);
      node.second = side_by_side ? cells(height, second_extent) : cells(second_extent, width);
      // The second part starts at cut + 1, past the divider. Both lists are non-empty here, so
      // each call gets fewer boxes and the recursion ends. A failure below is returned at once; no
      // other cut is tried.
      auto a = side_by_side ? divide(std::move(first), left, top, first_extent, height)
                            : divide(std::move(first), left, top, width, first_extent);
      if (!a) return a;
      auto b = side_by_side ? divide(std::move(second), cut + 1, top, second_extent, height)
                            : divide(std::move(second), left, cut + 1, width, second_extent);
      if (!b) return b;
      return PaneNode(PaneNode::Split{std::make_unique<PaneNode>(std::move(*a)),
                                      std::make_unique<PaneNode>(std::move(*b)), node});
    }
  }
  return errors::fail("the panes of the layout do not divide into splits");
}

}  // namespace

// ---- one pane

errors::Result<std::shared_ptr<Pane>> TmuxDomainState::create_pane(const PaneItem& item) {
  // Builds the local pane and its record, but enters the pane neither in the window's pane set nor
  // in the mux. The callers do both, through add_pane_to_window and the mux's add_pane.
  const PaneId local_id = alloc_pane_id();
  auto active = std::make_shared<TmuxActiveLock>();
  // The two ends part ways: the writer stays in the record, where tmux's output for the pane is
  // written, and the reader goes to the TmuxPty from which the local pane reads it.
  auto pair = pty::socketpair();
  if (!pair) return std::unexpected(pair.error());
  auto& [reader, writer] = *pair;
  int buffer = kPaneSocketBuffer;
  (void)::setsockopt(writer.raw(), SOL_SOCKET, SO_SNDBUF, &buffer, sizeof buffer);
  (void)::setsockopt(reader.raw(), SOL_SOCKET, SO_RCVBUF, &buffer, sizeof buffer);

  auto record = std::make_shared<TmuxPaneRecord>();
  record->active_lock = active;
  record->local_pane_id = local_id;
  record->session_id = item.session_id;
  record->window_id = item.window_id;
  record->pane_id = item.pane_id;
  {
    // Panes of one window share a single name object with the window's entry. That entry therefore
    // has to exist before its panes are made, or they get a separate empty name from the fallback
    // below.
    std::lock_guard lock(window_tabs_.mutex);
    auto found = window_tabs_.value.find(item.window_id);
    if (found != window_tabs_.value.end()) record->window_name = found->second.name;
  }
  if (!record->window_name) record->window_name = std::make_shared<TmuxWindowName>("");
  record->cursor_x = item.cursor_x;
  record->cursor_y = item.cursor_y;
  record->pane_width = item.pane_width;
  record->pane_height = item.pane_height;
  record->pane_left = item.pane_left;
  record->pane_top = item.pane_top;
  record->output_writer = std::move(writer);
  {
    // Taken after the window_tabs_ lock has been released; the two are not held together here. A
    // record already stored under this tmux pane id is replaced.
    std::lock_guard lock(pane_records_.mutex);
    pane_records_.value[item.pane_id] = record;
  }
  // An exit that came meanwhile has not seen this record.
  if (attach_state() == TmuxAttachState::Exit) active->end();

  auto pty = std::make_unique<TmuxPty>(record, command_queue_, domain_id_, std::move(reader));
  // The terminal's own replies and the pane's input go through this one writer, which is handed
  // the tmux pane id and the command queue.
  auto shared_writer = std::make_shared<SharedPaneWriter>(
      std::make_unique<TmuxPaneWriter>(item.pane_id, command_queue_, domain_id_));
  auto terminal = term::Terminal::create(
      cells(item.pane_height, item.pane_width), std::make_shared<TermConfig>(), "Corvane",
      std::string(config::version_info()), pane_writer_sink(shared_writer));
  if (!terminal) return std::unexpected(terminal.error());
  auto pane = LocalPane::create(local_id, std::move(*terminal), std::make_unique<TmuxChild>(active),
                                std::move(pty), std::move(shared_writer), domain_id_, "tmux pane");
  return std::shared_ptr<Pane>(std::move(pane));
}

// ---- window lists

errors::Result<void> TmuxDomainState::apply_window_list(const std::vector<WindowItem>& items,
                                                        bool single_window) {
  // Without a session there is nothing to compare the windows with, so the list is passed over as
  // a success.
  const auto session = session_id();
  if (!session) return {};
  auto mux = Mux::try_get();
  if (!mux) return errors::fail("No tmux gui created");

  // A new window is announced once its first tab is in. Only this thread
  // sets the local window.
  std::optional<MuxWindowBuilder> builder;
  std::optional<WindowId> window = local_window();
  // The first list picks the local window: the one holding the host pane if that pane can still be
  // resolved, otherwise a new empty one. Later lists find the choice in local_window_ and add
  // their tabs there.
  if (!window) {
    if (auto host = mux->resolve_pane_id(host_pane_id_)) {
      window = host->window_id;
    } else {
      builder.emplace(mux->new_empty_window());
      window = builder->window_id;
    }
    {
      std::lock_guard lock(local_window_.mutex);
      local_window_.value = window;
    }
    logging::info(kTmuxLogTarget, "Tmux create window id {}", *window);
  }

  for (const WindowItem& item : items) {
    if (item.session_id != *session) continue;
    std::vector<std::uint64_t> created;
    // Read before a tab may be made, so further down it still tells whether the window was known
    // before this list.
    const std::optional<TabId> known_tab = window_tab(item.window_id);
    // A window mirrored before keeps its tab; its panes follow from the
    // pane list queued below.
    if (!known_tab || !mux->get_tab(*known_tab)) {
      // A window whose tab has gone from the mux is built anew as well. The order matters: the
      // entry in window_tabs_ must be there before fill_new_tab, whose panes look up their name
      // and register themselves in it. The tab joins the local window only once it is filled.
      auto tab = std::make_shared<Tab>(cells(item.window_height, item.window_width));
      tab->set_title(item.window_name);
      mux->add_tab_no_panes(tab);
      {
        std::lock_guard lock(window_tabs_.mutex);
        // The entry starts with an empty pane set, replacing any older entry. Pane ids left over
        // from a lost tab would otherwise make fill_new_tab take them for panes already placed.
        window_tabs_.value[item.window_id] =
            TmuxWindowTab{tab->tab_id(), item.window_id, item.layout_csum, {},
                          std::make_shared<TmuxWindowName>(item.window_name)};
      }
      if (auto filled = fill_new_tab(tab, item, created); !filled) return filled;
      if (auto added = mux->add_tab_to_window(tab, *window); !added) return added;
      if (builder) builder->notify();
    }

    if (!window_tab(item.window_id)) {
      logging::info(kTmuxCommandsLogTarget, "cannot find the local tab for tmux window {}",
                    item.window_id);
      continue;
    }
    if (!single_window) {
      // The list holds just the panes made in this pass, so a window mirrored before has nothing
      // captured again.
      for (std::uint64_t pane : created) {
        append_command(std::make_unique<CapturePane>(pane, item.history_limit));
      }
    }
    // A new active window is held back for the loop below. With @1 active and @2 not, both new,
    // the queue gets the captures of @1, the captures and pane list of @2, and then the pane list
    // of @1.
    if (!item.window_active || known_tab) {
      append_command(std::make_unique<ListAllPanes>(item.window_id, false, item.layout_csum));
    }
  }
  for (const WindowItem& item : items) {
    if (!item.window_active) continue;
    append_command(std::make_unique<ListAllPanes>(item.window_id, false, item.layout_csum));
    break;
  }
  // Queued behind the captures and pane lists above, and only while attaching is still under way.
  if (!attach_done()) append_command(std::make_unique<AttachDone>());
  schedule_dispatch(domain_id_);
  return {};
}

// Walks the layout of a window for its new tab: the first pane fills the
// tab, each further one is split off the pane before which it lies.
errors::Result<void> TmuxDomainState::fill_new_tab(const std::shared_ptr<Tab>& tab,
                                                   const WindowItem& item,
                                                   std::vector<std::uint64_t>& created) {
  auto mux = Mux::get();
  // Index of the pane that the next new one is split off. It carries over from one layout entry to
  // the next.
  std::size_t split_index = 0;
  // Makes a pane and enters it in the window's set at once, so that a later entry naming the same
  // pane is recognized as a place to go on from, not as a new pane.
  auto make = [&](const cc::PaneLayout& cell) -> errors::Result<std::shared_ptr<Pane>> {
    auto pane = create_pane(item_from_layout(item.session_id, item.window_id, cell));
    if (!pane) return std::unexpected(std::move(pane.error()).add_context("failed to create pane"));
    if (auto added = add_pane_to_window(item.window_id, cell.pane_id); !added) {
      return std::unexpected(added.error());
    }
    (void)mux->add_pane(*pane);
    created.push_back(cell.pane_id);
    return pane;
  };
  for (const cc::LayoutEntry& entry : item.layout) {
    // A single pane is the whole layout, so nothing after it is looked at.
    if (const auto* single = std::get_if<cc::SinglePane>(&entry)) {
      auto pane = make(single->cell);
      if (!pane) return std::unexpected(pane.error());
      tab->assign_pane(*pane);
      return {};
    }
    const bool horizontal = std::holds_alternative<cc::SplitHorizontal>(entry);
    const auto& children = horizontal ? std::get<cc::SplitHorizontal>(entry).cells
                                      : std::get<cc::SplitVertical>(entry).cells;
    for (const cc::PaneLayout& child : children) {
      // A pane already placed is not made again: it marks where this entry's splits go on. If the
      // tab does not show it, the index stays as it was and only a log line is written.
      if (window_has_pane(item.window_id, child.pane_id)) {
        const auto local = local_pane_of(child.pane_id);
        if (!local) return errors::failf("cannot find the local pane for {}", child.pane_id);
        bool found = false;
        for (const auto& positioned : tab->iter_panes()) {
          if (positioned.pane->pane_id() == *local) {
            split_index = positioned.index;
            found = true;
          }
        }
        if (!found) logging::info(kTmuxCommandsLogTarget, "invalid pane id {}", *local);
        continue;
      }
      auto pane = make(child);
      if (!pane) return std::unexpected(pane.error());
      // No active pane means the tab is still empty, so this pane fills it instead of splitting
      // another.
      if (tab->get_active_pane()) {
        SplitRequest request;
        request.direction = horizontal ? SplitDirection::Horizontal : SplitDirection::Vertical;
        request.target_is_second = false;
        request.top_level = false;
        // The size counts along the split's direction: columns for panes side by side, rows for
        // stacked ones.
        request.size = SplitSize::cells(horizontal ? child.pane_width : child.pane_height);
        auto index = tab->split_and_insert(split_index, request, *pane);
        if (!index) return std::unexpected(index.error());
        // The new pane goes in ahead of the one it was split off, which moves one place on. After
        // a split that puts the new pane at 0, the next one is split off the pane at 1.
        split_index = *index + 1;
      } else {
        tab->assign_pane(*pane);
        split_index = 0;
        for (const auto& positioned : tab->iter_panes()) {
          if (positioned.is_active) split_index = positioned.index;
        }
      }
    }
  }
  return {};
}

// Tells tmux the sizes the local tabs have, one Resize for each pane with a tmux peer, and
// dispatches once after all are queued.
void TmuxDomainState::send_local_sizes() {
  auto mux = Mux::try_get();
  if (!mux) return;
  for (const auto& [window, tab_id] : window_tab_list()) {
    auto tab = mux->get_tab(tab_id);
    // A tab no window has sized yet has tmux's size.
    if (!tab || tab->get_size().dpi == 0) continue;
    // Zoom is ignored so that the panes hidden behind a zoomed one are reported too, with the
    // sizes they have in the split.
    for (const PositionedPane& positioned : tab->iter_panes_ignoring_zoom()) {
      const auto tmux_pane = tmux_pane_of(positioned.pane->pane_id());
      if (!tmux_pane) continue;
      append_command(std::make_unique<Resize>(
          *tmux_pane, pty::PtySize{static_cast<std::uint16_t>(positioned.height),
                                   static_cast<std::uint16_t>(positioned.width), 0, 0}));
    }
  }
  schedule_dispatch(domain_id_);
}

// ---- pane lists

errors::Result<void> TmuxDomainState::apply_pane_list(const std::vector<PaneItem>& items) {
  const auto session = session_id();
  if (!session) return {};
  auto mux = Mux::get();
  for (const PaneItem& item : items) {
    // Panes of other sessions, and panes not yet entered in their window, are passed over. This
    // call makes no panes; sync_window_panes does.
    if (item.session_id != *session || !window_has_pane(item.window_id, item.pane_id)) continue;
    auto record = find_pane_record(item.pane_id);
    std::shared_ptr<Pane> local = record ? mux->get_pane(record->local_pane_id) : nullptr;
    if (local) {
      // Output that came before the pane could take it is removed from its store in any case, but
      // written only if the pane is still untouched.
      const std::vector<std::uint8_t> early = take_early_output(item.pane_id);
      const StableCursorPosition cursor = local->get_cursor_position();
      std::lock_guard lock(record->mutex);
      // Cursor at the origin and nothing painted: the local pane has shown nothing yet. The
      // record's lock is held from this test through the write, so the painted flag cannot change
      // under a holder of the same lock in between.
      if (cursor.x == 0 && cursor.y == 0 && !record->painted) {
        if (!early.empty()) {
          if (auto written = write_pane_output(*record, early); !written) {
            logging::error(kTmuxCommandsLogTarget, "Failed to write tmux data to output: {}",
                           written.error().to_string());
          }
        }
      } else if (item.cursor_x != 0 || item.cursor_y != 0) {
        // Behind what the pane has been sent so far.
        const std::string move = fmt::format("\x1b[{};{}H", item.cursor_y + 1, item.cursor_x + 1);
        (void)write_pane_output(
            *record, std::span(reinterpret_cast<const std::uint8_t*>(move.data()), move.size()));
      }
    }
    // An active pane whose window has no entry is an error, but one whose tab has left the mux is
    // just not focused.
    if (local && item.pane_active) {
      const auto tab_id = window_tab(item.window_id);
      if (!tab_id) return errors::failf("invalid tmux window id {}", item.window_id);
      if (auto tab = mux->get_tab(*tab_id)) {
        tab->set_active_pane(local);
        mux->notify(MuxNotification::PaneFocused{local->pane_id()});
      }
    }
    logging::info(kTmuxCommandsLogTarget, "new pane synced, id: {}", item.pane_id);
  }
  return {};
}

errors::Result<void> TmuxDomainState::prune_window_panes(
    std::uint64_t window_id, const std::unordered_set<std::uint64_t>& listed) {
  // Works in two steps: decide under the lock what goes, then take it down with the lock released.
  // With panes 1, 2 and 3 attached and 1 and 3 listed, only 2 goes; an empty list takes all panes
  // and the tab with them.
  std::vector<std::uint64_t> gone;
  std::optional<TabId> emptied_tab;
  {
    std::lock_guard tabs(window_tabs_.mutex);
    auto window = window_tabs_.value.find(window_id);
    if (window == window_tabs_.value.end()) {
      return errors::failf("The window {} is not attached", window_id);
    }
    for (std::uint64_t pane : window->second.panes) {
      if (!listed.contains(pane)) gone.push_back(pane);
    }
    // Erased from a separate list, since erasing inside the loop above would invalidate its
    // iterator.
    for (std::uint64_t pane : gone) window->second.panes.erase(pane);
    if (window->second.panes.empty()) {
      // The tab id is copied first because the erase ends the entry that holds it.
      emptied_tab = window->second.tab_id;
      window_tabs_.value.erase(window);
    }
  }
  // The local ids have to be collected while the pane records still exist; the next step drops
  // them.
  std::vector<PaneId> locals;
  for (std::uint64_t pane : gone) {
    if (auto local = local_pane_of(pane)) locals.push_back(*local);
  }
  drop_pane_records(gone);
  auto mux = Mux::get();
  for (PaneId local : locals) {
    mux->remove_pane_internal(local);
    mux->prune_dead_windows();
  }
  if (emptied_tab) {
    mux->remove_tab_internal(*emptied_tab);
    mux->prune_dead_windows();
  }
  return {};
}

// Rebuilds the tab's split tree from a pane list. Known panes are reused and unknown ones made,
// then the tree is found from the boxes and the tab laid out from it. Panes missing from the list
// are not detached here; that is the work of prune_window_panes. An empty list fails, as there is
// nothing to divide.
errors::Result<void> TmuxDomainState::sync_window_panes(std::uint64_t window_id,
                                                        const std::vector<PaneItem>& items) {
  auto mux = Mux::get();
  const auto tab_id = window_tab(window_id);
  std::shared_ptr<Tab> tab = tab_id ? mux->get_tab(*tab_id) : nullptr;
  if (!tab) return errors::failf("The window {} is not attached", window_id);

  // The panes made here, with their tmux ids.
  std::vector<std::pair<std::uint64_t, std::shared_ptr<Pane>>> created;
  std::map<PaneId, std::shared_ptr<Pane>> panes;
  std::vector<PaneBox> boxes;
  std::uint64_t width = 0;
  std::uint64_t height = 0;
  for (const PaneItem& item : items) {
    std::shared_ptr<Pane> pane;
    if (window_has_pane(window_id, item.pane_id)) {
      auto record = find_pane_record(item.pane_id);
      if (!record) return errors::failf("cannot find the local pane for {}", item.pane_id);
      {
        std::lock_guard lock(record->mutex);
        // tmux's own sizes: laying the tab out sends nothing back.
        record->pane_width = item.pane_width;
        record->pane_height = item.pane_height;
        record->pane_left = item.pane_left;
        record->pane_top = item.pane_top;
      }
      pane = mux->get_pane(record->local_pane_id);
    } else {
      auto made = create_pane(item);
      if (!made)
        return std::unexpected(std::move(made.error()).add_context("failed to create pane"));
      if (auto added = add_pane_to_window(window_id, item.pane_id); !added) return added;
      pane = *made;
      created.emplace_back(item.pane_id, pane);
    }
    if (!pane) return errors::failf("cannot find the local pane for {}", item.pane_id);
    // Keyed by local id, because the tree's entries carry local ids and the tab asks for its panes
    // through them.
    panes[pane->pane_id()] = pane;
    PaneBox box{item.pane_left, item.pane_top, item.pane_width, item.pane_height, {}};
    box.entry.pane_id = pane->pane_id();
    box.entry.is_active_pane = item.pane_active;
    boxes.push_back(std::move(box));
    // The window's size is not in the list, so it is taken from the farthest edges: a pane at left
    // 41 with width 39 makes the window 80 wide.
    width = std::max(width, item.pane_left + item.pane_width);
    height = std::max(height, item.pane_top + item.pane_height);
  }
  auto root = divide(std::move(boxes), 0, 0, width, height);
  if (!root)
    return std::unexpected(
        std::move(root.error()).add_context(fmt::format("laying out tmux window {}", window_id)));
  // A tab keeps the size its window gave it (one with a dpi): tmux's panes
  // are laid out as tmux has them, then take that size, which tmux is told.
  // A tab no window has sized yet takes tmux's.
  const TerminalSize given = tab->get_size();
  tab->sync_with_pane_tree(cells(height, width), *root,
                           [&](const PaneEntry& entry) { return panes.at(entry.pane_id); });
  // Resized only if a window had given the tab a size and tmux's differs; a tab with dpi 0 simply
  // stays at tmux's size.
  if (given.dpi != 0 && (given.rows != height || given.cols != width)) tab->resize(given);
  for (const auto& [tmux_pane, pane] : created) {
    (void)mux->add_pane(pane);
    // What the new pane printed before it was mirrored.
    const std::vector<std::uint8_t> early = take_early_output(tmux_pane);
    auto record = find_pane_record(tmux_pane);
    if (early.empty() || !record) continue;
    // Painted is read under the record's lock, and the early output is written before the lock is
    // let go.
    std::lock_guard lock(record->mutex);
    if (!record->painted) (void)write_pane_output(*record, early);
  }
  return {};
}

// Takes the entry out under the lock, keeping copies of its tab and pane ids, and does the rest
// without it. The whole tab is removed at once, so the panes need no separate removal as in
// prune_window_panes.
errors::Result<void> TmuxDomainState::remove_window(std::uint64_t window_id) {
  TabId tab;
  std::vector<std::uint64_t> panes;
  {
    std::lock_guard lock(window_tabs_.mutex);
    auto window = window_tabs_.value.find(window_id);
    if (window == window_tabs_.value.end()) {
      return errors::failf("Cannot find the window {}", window_id);
    }
    tab = window->second.tab_id;
    panes.assign(window->second.panes.begin(), window->second.panes.end());
    window_tabs_.value.erase(window);
  }
  drop_pane_records(panes);
  auto mux = Mux::get();
  mux->remove_tab_internal(tab);
  mux->prune_dead_windows();
  return {};
}

// Needs the window's entry to exist already. A pane entered twice is an error, so callers test
// window_has_pane or local_pane_of before making one.
errors::Result<void> TmuxDomainState::add_pane_to_window(std::uint64_t window_id,
                                                         std::uint64_t pane_id) {
  std::lock_guard lock(window_tabs_.mutex);
  auto window = window_tabs_.value.find(window_id);
  if (window == window_tabs_.value.end()) {
    return errors::failf("The window {} is not attached", window_id);
  }
  if (!window->second.panes.insert(pane_id).second)
    return errors::fail("Tmux pane already attached");
  return {};
}

// False for a window with no entry too, so the answer alone does not tell an unknown window from
// an unknown pane.
bool TmuxDomainState::window_has_pane(std::uint64_t window_id, std::uint64_t pane_id) {
  std::lock_guard lock(window_tabs_.mutex);
  auto window = window_tabs_.value.find(window_id);
  return window != window_tabs_.value.end() && window->second.panes.contains(pane_id);
}

// ---- splits

executor::Task<errors::Result<std::shared_ptr<Pane>>> TmuxDomainState::split_pane(
    TabId tab_id, PaneId pane_id, SplitRequest request) {
  // Shared by the queued command, which is to deliver the new tmux pane's id, the list of waiters
  // and this coroutine.
  auto waiter = std::make_shared<executor::Promise<std::uint64_t>>();
  // Looked up before anything is registered, so this failure leaves no waiter behind.
  const auto tmux_pane = tmux_pane_of(pane_id);
  if (!tmux_pane) {
    co_return errors::failf("Could not find the tmux pane peer for local pane: {}", pane_id);
  }
  // Waiting before the exit is looked at: an exit after the look ends it.
  add_split_waiter(waiter);
  if (attach_state() == TmuxAttachState::Exit) {
    remove_split_waiter(waiter);
    co_return errors::fail("tmux session ended");
  }
  queue_command(std::make_unique<SplitPane>(*tmux_pane, request.direction, waiter));

  auto future = waiter->get_future();
  auto completed = co_await future;
  if (!completed)
    co_return std::unexpected(std::move(completed.error()).add_context("Split_pane failed"));
  const std::uint64_t new_pane = *completed;

  auto mux = Mux::get();
  // The layout change may have mirrored it already.
  if (auto local = local_pane_of(new_pane)) {
    if (auto pane = mux->get_pane(*local)) co_return pane;
  }
  // The tab and the pane's index are looked up only now, because either may have changed during
  // the wait.
  auto tab = mux->get_tab(tab_id);
  if (!tab) co_return no_such_tab(tab_id);
  std::optional<std::size_t> index;
  for (const auto& positioned : tab->iter_panes()) {
    if (positioned.pane->pane_id() == pane_id) index = positioned.index;
  }
  if (!index) co_return no_such_pane(pane_id);
  // The new pane gets its size from the local split, as tmux has reported only its id at this
  // point.
  auto split = tab->compute_split_size(*index, request);
  if (!split) co_return errors::failf("invalid pane index {}", *index);
  const auto window = window_of_tab(tab_id);
  if (!window) co_return no_such_tab(tab_id);
  PaneItem item;
  item.window_id = *window;
  item.pane_id = new_pane;
  item.pane_width = split->second.cols;
  item.pane_height = split->second.rows;
  auto pane = create_pane(item);
  if (!pane)
    co_return std::unexpected(std::move(pane.error()).add_context("failed to create pane"));
  if (auto inserted = tab->split_and_insert(*index, request, *pane); !inserted) {
    co_return std::unexpected(inserted.error());
  }
  // Entered in the window's set so that a later pane list takes it for a known pane and does not
  // make it again.
  if (auto added = add_pane_to_window(*window, new_pane); !added) {
    co_return std::unexpected(added.error());
  }
  (void)mux->add_pane(*pane);
  co_return *pane;
}

// Keeps the promise where a session's exit can reach it; split_pane takes it out again itself if
// the session has already ended.
void TmuxDomainState::add_split_waiter(SplitWaiter waiter) {
  std::lock_guard lock(split_waiters_.mutex);
  split_waiters_.value.push_back(std::move(waiter));
}

}  // namespace mux
