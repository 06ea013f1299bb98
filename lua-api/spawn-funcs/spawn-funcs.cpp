// The Lua bindings of open_with, run_child_process and background_child_process.

#include "lua-api/spawn-funcs/spawn-funcs.h"

#include "lua-api/spawn-funcs/child-start.h"
#include "lua-api/spawn-funcs/child-watcher.h"
#include "lua-api/spawn-funcs/open-url.h"
#include "lua-api/spawn-funcs/spawn-args.h"
#include "lua-support/async-function.h"
#include "lua-support/lua-function.h"
#include "lua-support/module-registry.h"

namespace lua_api::spawn_funcs {

namespace {

using lua_support::AsyncCall;

// Child output may hold zero bytes or invalid UTF-8; passing the length hands it to Lua unchanged.
void push_bytes(lua_State* L, const std::string& bytes) {
  lua_pushlstring(L, bytes.data(), bytes.size());
}

errors::Result<int> open_with(lua_State* L) {
  auto target = text_argument(L, 1);
  if (!target) return std::unexpected(target.error());
  // An explicit nil counts as no application. Any other value must convert to text, so false is a
  // bad argument #2 and nothing is opened.
  if (lua_isnoneornil(L, 2)) {
    open_url(std::move(*target));
    return 0;
  }
  auto application = text_argument(L, 2);
  if (!application) return std::unexpected(application.error());
  open_url_with(std::move(*target), std::move(*application));
  return 0;
}

errors::Result<AsyncCall> run_child_process(lua_State* L) {
  auto argv = text_list_argument(L, 1);
  if (!argv) return std::unexpected(argv.error());
  // Checked before the start, so that a call that cannot wait leaves no child.
  if (auto may_wait = lua_support::check_may_wait(L); !may_wait) {
    return std::unexpected(may_wait.error());
  }
  // Must come before start_child: watch_child_run dereferences the watcher without checking it,
  // and a failure here still has no child to clean up.
  if (auto watcher = ensure_child_watcher(); !watcher) return std::unexpected(watcher.error());
  // Reading standard input gives the child end-of-file at once. Pipes are required because
  // watch_child_run collects the output from them.
  auto child = start_child(*argv, ChildInput::Null, ChildOutput::Pipes);
  if (!child) return std::unexpected(child.error());
  // From here the watcher owns the descriptors and reaps the child, even if the coroutine is never
  // resumed.
  std::shared_ptr<ChildRun> run = watch_child_run(std::move(*child));
  // The captured pointer keeps the result alive until the coroutine resumes. Reading it is valid
  // then because the watcher writes the result before completing `done`.
  return AsyncCall{run->done, [run](lua_State* L) -> errors::Result<int> {
                     // Only a failed pipe read becomes an error. A child that exits with status 1
                     // still gives three values: false and whatever it wrote to each stream.
                     if (!run->result) return std::unexpected(run->result.error());
                     lua_pushboolean(L, run->result->success);
                     push_bytes(L, run->result->stdout_bytes);
                     push_bytes(L, run->result->stderr_bytes);
                     return 3;
                   }};
}

errors::Result<AsyncCall> background_child_process(lua_State* L) {
  auto argv = text_list_argument(L, 1);
  if (!argv) return std::unexpected(argv.error());
  if (auto watcher = ensure_child_watcher(); !watcher) return std::unexpected(watcher.error());
  // No pipes are made, so the child writes to the program's own standard output and error, and the
  // watcher has only its exit to wait for.
  auto child = start_child(*argv, ChildInput::Null, ChildOutput::Inherit);
  if (!child) return std::unexpected(child.error());
  reap_in_background(std::move(*child));
  // Completed before it is returned, so the call has nothing to wait for and needs no may-wait
  // check as in run_child_process.
  auto started = std::make_shared<lua_support::AsyncWait>();
  started->complete();
  return AsyncCall{started, [](lua_State*) -> errors::Result<int> { return 0; }};
}

}  // namespace

errors::Result<void> register_module(lua_State* L) {
  if (auto room = lua_support::ensure_stack(L, 3); !room) return room;
  if (auto module = lua_support::get_or_create_module(L, "corvane"); !module) return module;
  lua_pushcfunction(L, lua_support::lua_function<open_with>);
  // The function sits above the module table, hence index -2; lua_setfield pops it, leaving the
  // table on top for the next one.
  lua_setfield(L, -2, "open_with");
  lua_pushcfunction(L, lua_support::async_lua_function<run_child_process>);
  lua_setfield(L, -2, "run_child_process");
  lua_pushcfunction(L, lua_support::async_lua_function<background_child_process>);
  lua_setfield(L, -2, "background_child_process");
  lua_pop(L, 1);
  return {};
}

}  // namespace lua_api::spawn_funcs
