#pragma once

// What the registry needs of a domain, the place where panes are spawned
// (the local machine, a remote multiplexer, an SSH host). Domains are shared
// and looked up by id or name; the spawning operations join this interface
// with the domains that implement them.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "errors/error.h"
#include "executor/task/task.h"
#include "mux/pane/pane-types.h"

namespace mux {

class Tab;

class Domain {
 public:
  virtual ~Domain() = default;

  // Both fixed at creation.
  virtual DomainId domain_id() const = 0;
  virtual std::string domain_name() const = 0;

  virtual bool detachable() const { return false; }
  virtual errors::Result<void> detach() { return errors::fail("detach is not supported"); }

  // A domain that moves panes itself (a remote multiplexer) answers with the
  // new tab and its window; none leaves the move to the registry.
  using MovedPane = std::optional<std::pair<std::shared_ptr<Tab>, WindowId>>;
  virtual executor::Task<errors::Result<MovedPane>> move_pane_to_new_tab(
      PaneId pane, std::optional<WindowId> window, std::optional<std::string> workspace);
};

// The next id of the process-wide domain counter, from 0.
DomainId alloc_domain_id();

}  // namespace mux
