// The registry's process-wide instance, the Activity guard, the window
// builder, lookups, insertions and focusing.

#include "mux/registry/mux.h"

#include <algorithm>
#include <atomic>

#include "errors/panic.h"
#include "executor/schedule/spawn.h"
#include "logging/log.h"
#include "mux/log-targets.h"
#include "mux/pane/unknown-ids.h"
#include "mux/reader/pane-output.h"
#include "mux/options/mux-options.h"
#include "mux/registry/mux-sinks.h"
#include "mux/ssh/agent-proxy.h"
#include "mux/tab/tab.h"
#include "startup-env/directories.h"

namespace mux {
namespace {

// Guards only the pointer below, not the registry behind it. Callers leave with their own
// reference, so a registry in use outlives its replacement.
std::mutex instance_mutex;
std::shared_ptr<Mux> instance;

std::atomic<std::size_t> activity_count{0};

executor::Task<void> prune_task() {
  if (auto mux = Mux::try_get()) mux->prune_dead_windows();
  co_return;
}

// The task owns the activity so that it still counts while subscribers hear of the window. Its
// release queues a prune, and so comes after the announcement.
executor::Task<void> announce_window_task(WindowId window, std::unique_ptr<Activity> activity) {
  if (auto mux = Mux::try_get()) mux->notify(MuxNotification::WindowCreated{window});
  activity.reset();
  co_return;
}

}  // namespace

// ---- Activity

Activity::Activity() { activity_count.fetch_add(1); }

// The count drops before the prune is queued, so that prune no longer sees this activity. With two
// alive, the first to end leaves 1 and the second 0, and both queue a prune.
Activity::~Activity() {
  activity_count.fetch_sub(1);
  executor::spawn(prune_task()).detach();
}

std::size_t Activity::count() { return activity_count.load(); }

// ---- MuxWindowBuilder

MuxWindowBuilder::MuxWindowBuilder(MuxWindowBuilder&& other) noexcept
    : window_id(other.window_id),
      activity_(std::move(other.activity_)),
      notified_(std::exchange(other.notified_, true)) {}

// The flag is set before anything is sent, so the destructor's call does nothing after an explicit
// one. A moved-from builder has the flag set too, which leaves the announcement to its successor.
// A builder not yet announced needs an installed registry when it ends, as `get` panics without
// one.
void MuxWindowBuilder::notify() {
  if (notified_) return;
  notified_ = true;
  std::unique_ptr<Activity> activity = std::move(activity_);
  auto mux = Mux::get();
  if (mux->is_main_thread()) {
    mux->notify(MuxNotification::WindowCreated{window_id});
    activity.reset();
  } else {
    // Off the main thread the announcement becomes a task, and the activity travels with it
    // instead of ending here.
    executor::spawn(announce_window_task(window_id, std::move(activity))).detach();
  }
}

// ---- the instance

Mux::Mux(std::shared_ptr<Domain> default_domain) : main_thread_id_(std::this_thread::get_id()) {
  // Without a domain the registry starts with no default, and the first `add_domain` fills it. The
  // pointer is moved last because both map entries still read it.
  if (default_domain) {
    domains_[default_domain->domain_id()] = default_domain;
    domains_by_name_[default_domain->domain_name()] = default_domain;
    default_domain_ = std::move(default_domain);
  }
  if (current_options().mux_enable_ssh_agent) {
    agent_proxy_ = SshAgentProxy::create(startup_env::runtime_dir());
  }
}

// Defined here because destroying the `unique_ptr` member needs the complete SshAgentProxy type,
// which the header only declares.
Mux::~Mux() = default;

void Mux::set_mux(std::shared_ptr<Mux> mux) {
  // Declared before the lock so that it is destroyed after it. If this was the last reference, the
  // old registry's destructor then runs with the mutex free, and code in it may call `try_get`
  // without deadlocking.
  std::shared_ptr<Mux> earlier;
  std::lock_guard lock(instance_mutex);
  earlier = std::exchange(instance, std::move(mux));
}

std::shared_ptr<Mux> Mux::get() {
  auto mux = try_get();
  if (!mux) errors::panic("Mux::get called before MUX was set");
  return mux;
}

std::shared_ptr<Mux> Mux::try_get() {
  std::lock_guard lock(instance_mutex);
  return instance;
}

void Mux::shutdown() {
  std::shared_ptr<Mux> earlier;
  std::lock_guard lock(instance_mutex);
  earlier = std::exchange(instance, nullptr);
}

// ---- lookups

std::shared_ptr<Pane> Mux::get_pane(PaneId id) const {
  std::shared_lock lock(panes_mutex_);
  auto it = panes_.find(id);
  return it == panes_.end() ? nullptr : it->second;
}

std::shared_ptr<Tab> Mux::get_tab(TabId id) const {
  std::shared_lock lock(tabs_mutex_);
  auto it = tabs_.find(id);
  return it == tabs_.end() ? nullptr : it->second;
}

std::shared_ptr<Domain> Mux::get_domain(DomainId id) const {
  std::shared_lock lock(domains_mutex_);
  auto it = domains_.find(id);
  return it == domains_.end() ? nullptr : it->second;
}

// A registered domain wins over an own socket name. The inner block releases the name lock before
// `default_domain` takes another, since lookups here do not nest locks.
std::shared_ptr<Domain> Mux::get_domain_by_name(const std::string& name) const {
  {
    std::shared_lock lock(domains_by_name_mutex_);
    if (auto it = domains_by_name_.find(name); it != domains_by_name_.end()) return it->second;
    if (!own_socket_names_.contains(name)) return nullptr;
  }
  return default_domain();
}

std::shared_ptr<Domain> Mux::default_domain() const {
  std::shared_lock lock(default_domain_mutex_);
  if (!default_domain_) errors::panic("no default domain");
  return default_domain_;
}

std::optional<WindowReadGuard> Mux::get_window(WindowId id) const {
  std::shared_lock lock(windows_mutex_);
  auto it = windows_.find(id);
  if (it == windows_.end()) return std::nullopt;
  // The lock moves into the guard, so the window cannot be erased while the guard lives. The same
  // thread must drop it before calling anything that locks `windows`, such as
  // `window_containing_tab`.
  return WindowReadGuard(std::move(lock), it->second);
}

std::optional<WindowWriteGuard> Mux::get_window_mut(WindowId id) {
  std::unique_lock lock(windows_mutex_);
  auto it = windows_.find(id);
  if (it == windows_.end()) return std::nullopt;
  return WindowWriteGuard(std::move(lock), it->second);
}

std::shared_ptr<Tab> Mux::get_active_tab_for_window(WindowId id) const {
  auto window = get_window(id);
  return window ? (*window)->get_active() : nullptr;
}

std::optional<WindowId> Mux::window_containing_tab(TabId id) const {
  std::shared_lock lock(windows_mutex_);
  for (const auto& [window_id, window] : windows_) {
    // This tests whether an index was found, not its value, so a tab at index 0 counts.
    if (window.idx_by_id(id)) return window_id;
  }
  return std::nullopt;
}

// A snapshot: the caller can loop over it and call the registry freely, but a pane in it may have
// been removed since.
std::vector<std::shared_ptr<Pane>> Mux::iter_panes() const {
  std::shared_lock lock(panes_mutex_);
  std::vector<std::shared_ptr<Pane>> out;
  for (const auto& [id, pane] : panes_) out.push_back(pane);
  return out;
}

std::vector<std::shared_ptr<Domain>> Mux::iter_domains() const {
  std::shared_lock lock(domains_mutex_);
  std::vector<std::shared_ptr<Domain>> out;
  for (const auto& [id, domain] : domains_) out.push_back(domain);
  return out;
}

std::vector<WindowId> Mux::iter_windows() const {
  std::shared_lock lock(windows_mutex_);
  std::vector<WindowId> out;
  for (const auto& [id, window] : windows_) out.push_back(id);
  return out;
}

std::vector<WindowId> Mux::iter_windows_in_workspace(const std::string& workspace) const {
  std::shared_lock lock(windows_mutex_);
  std::vector<WindowId> out;
  for (const auto& [id, window] : windows_) {
    if (window.workspace() == workspace) out.push_back(id);
  }
  std::sort(out.begin(), out.end());
  return out;
}

// Works in two steps, tab first and window second, so that the `tabs` and `windows` locks are not
// held together. Pane 7 of domain 1, in tab 3 of window 2, gives {1, 2, 3}. A pane whose tab is in
// no window gives nothing.
std::optional<PaneLocation> Mux::resolve_pane_id(PaneId id) const {
  std::optional<std::pair<TabId, DomainId>> found;
  {
    std::shared_lock lock(tabs_mutex_);
    for (const auto& [tab_id, tab] : tabs_) {
      // Zoom is ignored so that panes hidden behind a zoomed one are found as well.
      for (const PositionedPane& p : tab->iter_panes_ignoring_zoom()) {
        if (p.pane->pane_id() == id) found = std::pair{tab_id, p.pane->domain_id()};
      }
    }
  }
  if (!found) return std::nullopt;
  auto window = window_containing_tab(found->first);
  if (!window) return std::nullopt;
  return PaneLocation{found->second, *window, found->first};
}

// ---- insertions and changes

void Mux::add_domain(const std::shared_ptr<Domain>& domain) {
  bool no_default;
  {
    std::shared_lock lock(default_domain_mutex_);
    no_default = !default_domain_;
  }
  if (no_default) {
    std::unique_lock lock(default_domain_mutex_);
    // Checked again under the write lock: two threads can both have seen no default, and the
    // second must keep the first one's domain.
    if (!default_domain_) default_domain_ = domain;
  }
  {
    std::unique_lock lock(domains_mutex_);
    // A domain with an id already present replaces the earlier entry, and the name map below does
    // the same for names.
    domains_[domain->domain_id()] = domain;
  }
  std::unique_lock lock(domains_by_name_mutex_);
  domains_by_name_[domain->domain_name()] = domain;
}

void Mux::add_own_socket_name(std::string name) {
  std::unique_lock lock(domains_by_name_mutex_);
  own_socket_names_.insert(std::move(name));
}

void Mux::set_default_domain(std::shared_ptr<Domain> domain) {
  std::unique_lock lock(default_domain_mutex_);
  default_domain_ = std::move(domain);
}

void Mux::set_banner(std::optional<std::string> banner) {
  std::unique_lock lock(banner_mutex_);
  banner_ = std::move(banner);
}

void Mux::set_ssh_agent_socket(std::optional<std::string> path) {
  std::unique_lock lock(agent_mutex_);
  ssh_agent_socket_ = std::move(path);
}

std::optional<std::string> Mux::ssh_agent_socket() const {
  std::shared_lock lock(agent_mutex_);
  return ssh_agent_socket_;
}

// Adding a pane twice succeeds without effect, so its output is not started again and PaneAdded is
// not repeated.
errors::Result<void> Mux::add_pane(const std::shared_ptr<Pane>& pane) {
  const PaneId id = pane->pane_id();
  {
    std::shared_lock lock(panes_mutex_);
    if (panes_.contains(id)) return {};
  }
  // Both handlers are in place before output starts, and they hold the pane's id rather than the
  // pane, so they do not keep it alive.
  pane->set_clipboard(std::make_shared<MuxClipboard>(id));
  pane->set_download_handler(std::make_shared<MuxDownloader>(id));
  {
    std::unique_lock lock(panes_mutex_);
    panes_[id] = pane;
  }
  auto reader = pane->reader();
  if (!reader) return std::unexpected(std::move(reader.error()));
  // A null reader is no error: the pane is registered and announced, but no output is started for
  // it.
  if (*reader) {
    std::optional<std::string> banner;
    {
      std::shared_lock lock(banner_mutex_);
      // Copied so that the lock is free before output starts. A later `set_banner` therefore
      // affects only panes added after it.
      banner = banner_;
    }
    start_pane_output(pane, std::move(banner), std::move(*reader));
  }
  recompute_pane_count();
  notify(MuxNotification::PaneAdded{id});
  return {};
}

// Registers the tab alone. Its panes stay unknown to `get_pane` until `add_pane` is called for
// them.
void Mux::add_tab_no_panes(const std::shared_ptr<Tab>& tab) {
  {
    std::unique_lock lock(tabs_mutex_);
    tabs_[tab->tab_id()] = tab;
  }
  recompute_pane_count();
}

errors::Result<void> Mux::add_tab_and_active_pane(const std::shared_ptr<Tab>& tab) {
  {
    std::unique_lock lock(tabs_mutex_);
    tabs_[tab->tab_id()] = tab;
  }
  auto pane = tab->get_active_pane();
  if (!pane) return errors::fail("tab MUST have an active pane");
  return add_pane(pane);
}

// Only the window learns of the tab here. `get_tab` and `resolve_pane_id` find it only if one of
// the two functions above registered it. The guard's block ends before the notification, so
// subscribers do not run with `windows` locked by this call.
errors::Result<void> Mux::add_tab_to_window(const std::shared_ptr<Tab>& tab, WindowId window_id) {
  {
    auto window = get_window_mut(window_id);
    if (!window) return no_such_window(window_id);
    (*window)->push(tab);
  }
  recompute_pane_count();
  notify(MuxNotification::TabAddedToWindow{tab->tab_id(), window_id});
  return {};
}

MuxWindowBuilder Mux::new_empty_window(std::optional<std::string> workspace,
                                       std::optional<config::GuiPosition> position) {
  // Built before the lock: a window without a workspace asks for the active one.
  Window window(std::move(workspace), std::move(position));
  // Read before the window is moved into the map.
  const WindowId id = window.window_id();
  {
    std::unique_lock lock(windows_mutex_);
    windows_.emplace(id, std::move(window));
  }
  return MuxWindowBuilder(id, std::make_unique<Activity>());
}

// Selects the tab in its window, then the pane in its tab. No lock spans the steps, so each lookup
// is checked again in case something was removed in between.
errors::Result<void> Mux::focus_pane_and_tab(PaneId pane_id) {
  auto pane = get_pane(pane_id);
  if (!pane) return no_such_pane(pane_id);
  auto location = resolve_pane_id(pane_id);
  if (!location) return no_such_pane(pane_id);
  {
    auto window = get_window_mut(location->window_id);
    if (!window) return no_such_window(location->window_id);
    auto index = (*window)->idx_by_id(location->tab_id);
    if (!index) return errors::failf("tab {} not in {}", location->tab_id, location->window_id);
    (*window)->save_and_then_set_active(*index);
  }
  auto tab = get_tab(location->tab_id);
  if (!tab) return no_such_tab(location->tab_id);
  // Runs after the window guard is gone, because a tab can call its host, whose window lookups
  // lock `windows` again.
  tab->set_active_pane(pane);
  return {};
}

}  // namespace mux
