#pragma once

// The process-wide registry of the multiplexer: windows, tabs, panes and
// domains by id, the default domain, attached clients and the identity of
// the client an operation runs for, pane counts per workspace, the
// notification subscribers and the banner shown at the top of new panes.
// Everything else reaches windows, tabs, panes and domains through it.
//
//   auto mux = std::make_shared<mux::Mux>(local_domain);
//   mux::Mux::set_mux(mux);              // on the main thread, once
//   mux->subscribe([](MuxNotification n) { ...; return true; });
//   auto builder = mux->new_empty_window();
//   ... mux->add_tab_and_active_pane(tab); mux->add_tab_to_window(tab, builder.window_id);
//
// Every map has its own reader-writer lock, none is re-entrant, and no
// operation holds two except in this order: `tabs` before a tab's own lock;
// `windows`, `clients` or `panes` before `subscribers`, which is always
// innermost; `identity` before `clients`. Subscriber callbacks run with the
// sender's locks held: they copy what they need and hand it on, never
// calling back into the registry.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <shared_mutex>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "config/actions/spawn-command.h"
#include "config/types/gui-position.h"
#include "errors/error.h"
#include "executor/task/task.h"
#include "mux/domain/domain.h"
#include "mux/notify/mux-notification.h"
#include "mux/pane/pane.h"
#include "mux/registry/activity.h"
#include "mux/clients/client-id.h"
#include "mux/window/window.h"

namespace mux {

class Tab;
class Mux;
class SshAgentProxy;

// The result of Mux::new_empty_window: the window is announced
// (WindowCreated) when the builder is released or `notify` is called.
class MuxWindowBuilder {
 public:
  MuxWindowBuilder(WindowId window_id, std::unique_ptr<Activity> activity)
      : window_id(window_id), activity_(std::move(activity)) {}
  MuxWindowBuilder(MuxWindowBuilder&& other) noexcept;
  MuxWindowBuilder& operator=(MuxWindowBuilder&&) = delete;
  ~MuxWindowBuilder() { notify(); }

  // Announces the window now, at most once.
  void notify();

  WindowId window_id;

 private:
  std::unique_ptr<Activity> activity_;
  bool notified_ = false;
};

// A read or write access to one window; the `windows` map stays locked
// while it lives. Keep it for short, non-blocking work only.
template <class Lock, class W>
class WindowGuard {
 public:
  WindowGuard(Lock lock, W& window) : lock_(std::move(lock)), window_(&window) {}
  W* operator->() const { return window_; }
  W& operator*() const { return *window_; }

 private:
  Lock lock_;
  W* window_;
};
using WindowReadGuard = WindowGuard<std::shared_lock<std::shared_mutex>, const Window>;
using WindowWriteGuard = WindowGuard<std::unique_lock<std::shared_mutex>, Window>;

// Where a pane lives.
struct PaneLocation {
  DomainId domain_id = 0;
  WindowId window_id = 0;
  TabId tab_id = 0;
  friend bool operator==(const PaneLocation&, const PaneLocation&) = default;
};

struct FocusedPane {
  DomainId domain_id = 0;
  WindowId window_id = 0;
  TabId tab_id = 0;
  PaneId pane_id = 0;
  friend bool operator==(const FocusedPane&, const FocusedPane&) = default;
};

class Mux : public std::enable_shared_from_this<Mux> {
 public:
  using Subscriber = std::function<bool(MuxNotification)>;

  // The first domain given becomes the default one.
  // Starts the ssh-agent link when the option mux_enable_ssh_agent is on.
  explicit Mux(std::shared_ptr<Domain> default_domain = nullptr);
  ~Mux();
  Mux(const Mux&) = delete;
  Mux& operator=(const Mux&) = delete;

  // ---- the process-wide instance
  static void set_mux(std::shared_ptr<Mux> mux);
  // A fatal programming error when none is installed.
  static std::shared_ptr<Mux> get();
  static std::shared_ptr<Mux> try_get();
  static void shutdown();

  bool is_main_thread() const { return std::this_thread::get_id() == main_thread_id_; }

  // ---- lookups (mux.cpp)
  std::shared_ptr<Pane> get_pane(PaneId id) const;
  std::shared_ptr<Tab> get_tab(TabId id) const;
  std::shared_ptr<Domain> get_domain(DomainId id) const;
  // A name of this process's own socket (add_own_socket_name) gives the
  // default domain.
  std::shared_ptr<Domain> get_domain_by_name(const std::string& name) const;
  // A fatal programming error without a default domain.
  std::shared_ptr<Domain> default_domain() const;
  std::optional<WindowReadGuard> get_window(WindowId id) const;
  std::optional<WindowWriteGuard> get_window_mut(WindowId id);
  std::shared_ptr<Tab> get_active_tab_for_window(WindowId id) const;
  std::optional<WindowId> window_containing_tab(TabId id) const;
  std::vector<std::shared_ptr<Pane>> iter_panes() const;
  std::vector<std::shared_ptr<Domain>> iter_domains() const;
  std::vector<WindowId> iter_windows() const;
  // Ascending.
  std::vector<WindowId> iter_windows_in_workspace(const std::string& workspace) const;
  std::optional<PaneLocation> resolve_pane_id(PaneId id) const;

  // ---- insertions and changes (mux.cpp)
  void add_domain(const std::shared_ptr<Domain>& domain);
  // The name of a unix domain whose socket this process listens on: no
  // client domain (it would attach the process to itself) but this process,
  // so that spawning there spawns where a client of that socket spawns by
  // default.
  void add_own_socket_name(std::string name);
  void set_default_domain(std::shared_ptr<Domain> domain);
  void set_banner(std::optional<std::string> banner);
  // The listening socket of the ssh-agent proxy, while one runs; local
  // panes get it as SSH_AUTH_SOCK.
  void set_ssh_agent_socket(std::optional<std::string> path);
  std::optional<std::string> ssh_agent_socket() const;
  // The ssh-agent link kept for the client with the latest input; none when
  // the option was off.
  SshAgentProxy* ssh_agent_proxy() const { return agent_proxy_.get(); }
  errors::Result<void> add_pane(const std::shared_ptr<Pane>& pane);
  void add_tab_no_panes(const std::shared_ptr<Tab>& tab);
  errors::Result<void> add_tab_and_active_pane(const std::shared_ptr<Tab>& tab);
  errors::Result<void> add_tab_to_window(const std::shared_ptr<Tab>& tab, WindowId window);
  MuxWindowBuilder new_empty_window(std::optional<std::string> workspace = std::nullopt,
                                    std::optional<config::GuiPosition> position = std::nullopt);
  errors::Result<void> focus_pane_and_tab(PaneId pane);

  // ---- notifications (mux-notify.cpp)
  void subscribe(Subscriber subscriber);
  void notify(const MuxNotification& notification);
  // Delivers now on the main thread, else from a main-thread task.
  static void notify_from_any_thread(MuxNotification notification);

  // ---- clients and workspaces (mux-clients.cpp)
  void register_client(const SharedClientId& client);
  void unregister_client(const ClientId& client);
  std::vector<ClientInfo> iter_clients() const;
  void client_had_input(const ClientId& client);
  void record_input_for_current_identity();
  void record_focus_for_client(const ClientId& client, PaneId pane);
  void record_focus_for_current_identity(PaneId pane);
  std::optional<FocusedPane> resolve_focused_pane(const ClientId& client) const;
  SharedClientId replace_identity(SharedClientId identity);
  SharedClientId active_identity() const;
  std::string active_workspace() const;
  std::string active_workspace_for_client(const SharedClientId& client) const;
  void set_active_workspace(const std::string& workspace);
  void set_active_workspace_for_client(const SharedClientId& client, const std::string& workspace);
  std::vector<std::string> iter_workspaces() const;
  std::string generate_workspace_name() const;
  void rename_workspace(const std::string& old_name, const std::string& new_name);
  bool is_workspace_empty(const std::string& workspace) const;
  void recompute_pane_count();

  // ---- spawn domains and moving panes (mux-spawn.cpp)
  errors::Result<std::shared_ptr<Domain>> resolve_spawn_tab_domain(
      std::optional<PaneId> pane, const config::SpawnTabDomain& domain) const;
  std::optional<std::string> resolve_cwd(const std::optional<std::string>& requested,
                                         const std::shared_ptr<Pane>& pane, DomainId target,
                                         CachePolicy policy) const;
  using MovedPane = std::pair<std::shared_ptr<Tab>, WindowId>;
  // When a step after the pane left its tab fails, the pane's new tab goes
  // into the pane's old window (the pane is killed when that is gone too)
  // and the step's error is returned.
  executor::Task<errors::Result<MovedPane>> move_pane_to_new_tab(
      PaneId pane, std::optional<WindowId> window, std::optional<std::string> workspace);
  // A pane that left its tab for a move that then failed goes back into
  // `window` in a tab of its own, its present size; it is killed when that
  // window is gone too, as a pane in no tab would run on unseen.
  void give_back_pane(const std::shared_ptr<Pane>& pane, WindowId window);

  // ---- new tabs, windows and splits (mux-spawn-tab.cpp, mux-split.cpp)
  struct SpawnedTab {
    std::shared_ptr<Tab> tab;
    std::shared_ptr<Pane> pane;
    WindowId window_id = 0;
  };
  // A new tab in `window` (sized like its active tab, sharing its active
  // pane's terminal configuration) or, without one, in a new window of
  // `workspace_for_new_window` sized `size`. The new tab becomes active.
  // The working directory defaults to that of `current_pane` when it lives
  // in the target domain. A new window is announced when this ends.
  executor::Task<errors::Result<SpawnedTab>> spawn_tab_or_window(
      std::optional<WindowId> window, config::SpawnTabDomain domain,
      std::optional<pty::CommandBuilder> command, std::optional<std::string> command_dir,
      TerminalSize size, std::optional<PaneId> current_pane, std::string workspace_for_new_window,
      std::optional<config::GuiPosition> position);
  // Splits `pane` as `request` asks, with a new pane from `source` in the
  // domain `domain` names (CurrentPaneDomain: the pane's own). The new pane
  // shares the split pane's terminal configuration; the size is that of its
  // viewport, without pixels.
  using SplitPaneResult = std::pair<std::shared_ptr<Pane>, TerminalSize>;
  executor::Task<errors::Result<SplitPaneResult>> split_pane(PaneId pane, SplitRequest request,
                                                             SplitPaneSource source,
                                                             config::SpawnTabDomain domain);

  // ---- removal and pruning (mux-remove.cpp)
  void remove_pane(PaneId pane);
  std::shared_ptr<Tab> remove_tab(TabId tab);
  void kill_window(WindowId window);
  void remove_domain_panes(DomainId domain);
  void prune_dead_windows();
  void remove_pane_internal(PaneId pane);
  std::shared_ptr<Tab> remove_tab_internal(TabId tab);
  void remove_window_internal(WindowId window);

 private:
  // The rescue of a move whose new tab could not be placed.
  void keep_in_old_window(const std::shared_ptr<Tab>& tab, PaneId pane, WindowId window);

  mutable std::shared_mutex tabs_mutex_;
  std::map<TabId, std::shared_ptr<Tab>> tabs_;
  mutable std::shared_mutex panes_mutex_;
  std::map<PaneId, std::shared_ptr<Pane>> panes_;
  mutable std::shared_mutex windows_mutex_;
  std::map<WindowId, Window> windows_;
  mutable std::shared_mutex default_domain_mutex_;
  std::shared_ptr<Domain> default_domain_;
  mutable std::shared_mutex domains_by_name_mutex_;
  std::map<std::string, std::shared_ptr<Domain>> domains_by_name_;
  std::set<std::string> own_socket_names_;
  mutable std::shared_mutex domains_mutex_;
  std::map<DomainId, std::shared_ptr<Domain>> domains_;
  mutable std::shared_mutex subscribers_mutex_;
  std::map<std::uint64_t, Subscriber> subscribers_;
  mutable std::shared_mutex banner_mutex_;
  std::optional<std::string> banner_;
  mutable std::shared_mutex agent_mutex_;
  std::optional<std::string> ssh_agent_socket_;
  mutable std::shared_mutex clients_mutex_;
  std::map<ClientId, ClientInfo> clients_;
  // The latest input time handed out: inputs in one microsecond still differ.
  ClientInfo::Time last_input_time_{};
  mutable std::shared_mutex identity_mutex_;
  SharedClientId identity_;
  mutable std::shared_mutex pane_counts_mutex_;
  std::map<std::string, std::size_t> num_panes_by_workspace_;
  const std::thread::id main_thread_id_;
  // Last: its worker reads the client map until it is joined.
  std::unique_ptr<SshAgentProxy> agent_proxy_;
};

}  // namespace mux
