#pragma once

// The GUI's one front end: it follows the process-wide Mux, keeps one GUI
// window for every multiplexer window of the workspace that is active for
// this GUI's client identity, and turns multiplexer notifications into GUI
// work (new windows, pane focus, clipboard writes, toasts, the end of the
// program when the Mux is empty). It lives in a slot of the GUI thread;
// everything here runs on that thread except the notification callback,
// which only copies what it needs and spawns GUI-thread tasks.
//
//   auto front_end = GuiFrontEnd::try_new();             // opens the connection
//   ... or, in tests: GuiFrontEnd::try_new_with_host(std::make_shared<FakeHost>());
//   front_end::front_end()->record_known_window(window, mux_window);
//   shutdown_front_end();

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "config/state/config-state.h"
#include "errors/error.h"
#include "executor/promise/promise.h"
#include "gui/frontend/window-host.h"
#include "mux/notify/mux-notification.h"
#include "mux/clients/client-id.h"
#include "window/common/native-window.h"

namespace gui::frontend {

struct NativeWindowOrder {
  bool operator()(const window::NativeWindow& a, const window::NativeWindow& b) const {
    return std::pair(static_cast<int>(a.kind()), a.id()) < std::pair(static_cast<int>(b.kind()), b.id());
  }
};

using KnownWindows = std::map<window::NativeWindow, mux::WindowId, NativeWindowOrder>;

class GuiFrontEnd : public std::enable_shared_from_this<GuiFrontEnd> {
 public:
  // Opens the window-system connection, stores it for the GUI thread,
  // installs the spawn queue as the main-thread scheduler, then as
  // try_new_with_host over the connection's host.
  static errors::Result<std::shared_ptr<GuiFrontEnd>> try_new();
  // Subscribes to the Mux (which must have this GUI's identity), reloads the
  // configuration once, stores the front end in the GUI thread's slot and
  // subscribes to reloads.
  static errors::Result<std::shared_ptr<GuiFrontEnd>> try_new_with_host(std::shared_ptr<WindowHost> host);

  // The last reference empties the GUI thread's connection slot first.
  ~GuiFrontEnd();
  GuiFrontEnd(const GuiFrontEnd&) = delete;
  GuiFrontEnd& operator=(const GuiFrontEnd&) = delete;

  std::vector<std::pair<window::NativeWindow, mux::WindowId>> gui_windows() const;
  void record_known_window(const window::NativeWindow& window, mux::WindowId mux_window);
  void forget_known_window(const window::NativeWindow& window);
  // Completes once every window that this reconcile decided to make has
  // been attempted.
  executor::PromiseFuture<void> reconcile_workspace();
  void switch_workspace(const std::string& workspace);

  const mux::SharedClientId& client_id() const { return client_id_; }
  bool switching_workspaces() const { return switching_workspaces_; }
  WindowHost& host() const { return *host_; }

  // The Mux subscriber; never asks to be dropped. Any thread.
  static bool handle_mux_notification(const mux::SharedClientId& client_id,
                                      const mux::MuxNotification& notification);

 private:
  friend class WorkspaceSwitch;
  GuiFrontEnd(std::shared_ptr<WindowHost> host, mux::SharedClientId client_id);

  static executor::Task<void> create_windows(std::shared_ptr<GuiFrontEnd> self,
                                             std::vector<mux::WindowId> wanted,
                                             executor::Promise<void> done);

  std::shared_ptr<WindowHost> host_;
  mux::SharedClientId client_id_;
  bool switching_workspaces_ = false;
  std::set<mux::WindowId> created_mux_windows_;
  KnownWindows known_windows_;
  std::optional<config::state::ReloadSubscription> config_subscription_;
};

// A new shared reference to the GUI thread's front end; stops the program
// with "to be called on gui thread" on a thread without one.
std::shared_ptr<GuiFrontEnd> front_end();
// The front end of the calling thread, if any.
std::shared_ptr<GuiFrontEnd> try_front_end();
// Empties the GUI thread's slot.
void shutdown_front_end();

// A pending switch of the active workspace: made, it holds back the
// automatic reconciles; dropped, it switches. Hand it to a GUI-thread task
// so the switch happens on a later turn.
class WorkspaceSwitch {
 public:
  explicit WorkspaceSwitch(std::string workspace);
  WorkspaceSwitch(WorkspaceSwitch&& other) noexcept;
  WorkspaceSwitch& operator=(WorkspaceSwitch&&) = delete;
  ~WorkspaceSwitch();

 private:
  std::optional<std::string> workspace_;
};

}  // namespace gui::frontend
