#pragma once

// The children that scripts started, watched on one process-wide I/O thread
// (an event loop that polls their pipes and pid descriptors): a run is read
// to the end of both its pipes and waited for, a background child is only
// reaped, so that no child is left defunct, whether or not anyone still
// waits for its result.
//
//   auto run = watch_child_run(std::move(*child));
//   run->done->on_complete([run] { use(run->result); });

#include <memory>
#include <string>

#include "errors/error.h"
#include "lua-api/spawn-funcs/child-start.h"
#include "lua-support/async-function.h"

namespace lua_api::spawn_funcs {

struct ChildResult {
  // Exited normally with status 0.
  bool success = false;
  std::string stdout_bytes;
  std::string stderr_bytes;
};

struct ChildRun {
  // Completed once the child has exited and both pipes have reached their end.
  std::shared_ptr<lua_support::AsyncWait> done = std::make_shared<lua_support::AsyncWait>();
  // Written before `done` completes; read only after. A read failure of a
  // pipe is an error in the os_error form.
  errors::Result<ChildResult> result = errors::fail("the child is still running");
};

// Fails only when the I/O thread cannot be started; call it before starting
// a child, so that a failure leaves no child behind.
errors::Result<void> ensure_child_watcher();

// `child` must have been started with its output on pipes.
std::shared_ptr<ChildRun> watch_child_run(StartedChild child);

// Reaps `child` when it ends.
void reap_in_background(StartedChild child);

}  // namespace lua_api::spawn_funcs
