#pragma once

// A domain is where panes come from: the local machine, a serial port, a
// remote multiplexer, an SSH host, a tmux server in control mode. Domains
// are shared and looked up by id or name. An implementor supplies
// `spawn_pane`; the defaults build on it to open a tab in a window, to split
// a pane (with a new program or a pane moved from another tab), to leave
// moving a pane into a new tab to the registry, and to use the name as the
// label.
//
//   auto tab = co_await domain->spawn(size, std::nullopt, std::nullopt, window);
//   auto pane = co_await domain->split_pane(SplitPaneSource::spawn(), tab_id, pane_id, request);
//
// The asynchronous operations own copies of their arguments and are awaited
// on the main thread; the caller keeps the domain alive until they finish.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>

#include "errors/error.h"
#include "executor/task/task.h"
#include "mux/pane/pane-types.h"
#include "mux/tab/split-types.h"
#include "pty/command/command-builder.h"

namespace mux {

class Pane;
class Tab;

enum class AttachState : std::uint8_t { Detached = 0, Attached = 1 };

// Where the new pane of a split comes from.
struct SplitPaneSource {
  // A new program (none: the domain's default program).
  struct Spawn {
    std::optional<pty::CommandBuilder> command;
    std::optional<std::string> command_dir;
  };
  // An existing pane, taken out of the tab that holds it.
  struct Move {
    PaneId move_pane_id = 0;
  };
  std::variant<Spawn, Move> value;

  static SplitPaneSource spawn(std::optional<pty::CommandBuilder> command = std::nullopt,
                               std::optional<std::string> command_dir = std::nullopt) {
    return {Spawn{std::move(command), std::move(command_dir)}};
  }
  static SplitPaneSource move(PaneId pane) { return {Move{pane}}; }
};

class Domain {
 public:
  virtual ~Domain() = default;

  // A new tab of `size` with a new pane, appended to `window`. Nothing is
  // undone when a later step fails: a tab already filed stays filed.
  virtual executor::Task<errors::Result<std::shared_ptr<Tab>>> spawn(
      TerminalSize size, std::optional<pty::CommandBuilder> command,
      std::optional<std::string> command_dir, WindowId window);
  // Splits `pane_id` of `tab` as `request` asks and returns the new pane.
  // The tab's room is checked before the new pane is made; the pane to
  // split is looked up again after it arrives, since the tab may have
  // changed meanwhile. When a later step fails, a spawned pane is removed
  // and a moved one goes back to its window in a tab of its own.
  virtual executor::Task<errors::Result<std::shared_ptr<Pane>>> split_pane(
      SplitPaneSource source, TabId tab, PaneId pane_id, SplitRequest request);
  // A new pane of `size` running `command` (none: the default program).
  // The default fails: every domain that makes panes supplies its own.
  virtual executor::Task<errors::Result<std::shared_ptr<Pane>>> spawn_pane(
      TerminalSize size, std::optional<pty::CommandBuilder> command,
      std::optional<std::string> command_dir);

  // A domain that moves panes itself (a remote multiplexer) answers with the
  // new tab and its window; none leaves the move to the registry.
  using MovedPane = std::optional<std::pair<std::shared_ptr<Tab>, WindowId>>;
  virtual executor::Task<errors::Result<MovedPane>> move_pane_to_new_tab(
      PaneId pane, std::optional<WindowId> window, std::optional<std::string> workspace);

  // Whether new panes can be started in the domain.
  virtual bool spawnable() const { return true; }
  // Whether its programs run on this machine, so that a working directory
  // a pane reports for another host is none of this machine's.
  virtual bool runs_on_this_machine() const { return false; }
  // Whether `detach` detaches the domain (a client domain's connection);
  // the others refuse it. The registry detaches such a domain when a window
  // holding its panes goes away, and the command palette offers to.
  virtual bool detachable() const { return false; }

  // Both fixed at creation.
  virtual DomainId domain_id() const = 0;
  virtual std::string domain_name() const = 0;
  // For menus and titles; the default is the name.
  virtual executor::Task<std::string> domain_label() const;

  virtual executor::Task<errors::Result<void>> attach(std::optional<WindowId> window);
  virtual errors::Result<void> detach() { return errors::fail("detach is not supported"); }
  virtual AttachState state() const { return AttachState::Attached; }
};

// The next id of the process-wide domain counter, from 0.
DomainId alloc_domain_id();

}  // namespace mux
