// read_dir and glob as asynchronous Lua functions.

#include "lua-api/filesystem/filesystem-functions.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "lua-api/filesystem/directory-listing.h"
#include "lua-api/filesystem/glob-pattern.h"
#include "lua-api/filesystem/glob-search.h"
#include "executor/thread/blocking-pool.h"
#include "lua-support/async-function.h"
#include "lua-support/lua-function.h"
#include "lua-support/module-registry.h"
#include "utf8/validate.h"

namespace lua_api::filesystem {

namespace {

// Work that reads the file system in steps on the pool for blocking work,
// then hands its results to the Lua thread.
class AsyncJob {
 public:
  virtual ~AsyncJob() = default;
  // One step, on a pool thread: true once the work is done. An error ends
  // the work and is raised in the caller.
  virtual errors::Result<bool> step() = 0;
  // On the Lua thread after the last step: pushes the results and returns
  // their number.
  virtual errors::Result<int> push_results(lua_State* L) = 0;
};

struct JobState {
  std::unique_ptr<AsyncJob> job;
  std::shared_ptr<lua_support::AsyncWait> wait = std::make_shared<lua_support::AsyncWait>();
  // Written by the last step, read once the wait is complete.
  errors::Result<void> outcome;
};

// One pool job per step, so that a long listing does not hold a pool
// thread from other work.
void run_step(std::shared_ptr<JobState> state) {
  auto done = state->job->step();
  if (done && !*done) {
    executor::run_blocking([state] { run_step(state); });
    return;
  }
  if (!done) state->outcome = std::unexpected(done.error());
  state->wait->complete();
}

errors::Result<lua_support::AsyncCall> start_on_pool(
    lua_State* L, errors::Result<std::unique_ptr<AsyncJob>> job) {
  if (!job) return std::unexpected(job.error());
  // No work starts for a caller that could not wait for it.
  if (auto may_wait = lua_support::check_may_wait(L); !may_wait) {
    return std::unexpected(may_wait.error());
  }
  auto state = std::make_shared<JobState>();
  state->job = std::move(*job);
  executor::run_blocking([state] { run_step(state); });
  return lua_support::AsyncCall{state->wait, [state](lua_State* L) -> errors::Result<int> {
                                  if (!state->outcome) return std::unexpected(state->outcome.error());
                                  return state->job->push_results(L);
                                }};
}

errors::Result<int> push_paths(lua_State* L, const std::vector<std::string>& paths) {
  if (auto room = lua_support::ensure_stack(L, 2); !room) return std::unexpected(room.error());
  lua_createtable(L, static_cast<int>(paths.size()), 0);
  lua_Integer i = 0;
  for (const std::string& path : paths) {
    lua_pushlstring(L, path.data(), path.size());
    lua_rawseti(L, -2, ++i);
  }
  return 1;
}

// Opening is the first step, then one entry a step.
class ReadDirJob final : public AsyncJob {
 public:
  explicit ReadDirJob(std::string dir) : dir_(std::move(dir)) {}

  errors::Result<bool> step() override {
    if (!listing_) {
      auto opened = DirectoryListing::open(dir_);
      if (!opened) return std::unexpected(opened.error());
      listing_.emplace(std::move(*opened));
      return false;
    }
    auto path = listing_->next();
    if (!path) return std::unexpected(path.error());
    if (!*path) {
      listing_.reset();
      return true;
    }
    paths_.push_back(std::move(**path));
    return false;
  }

  errors::Result<int> push_results(lua_State* L) override { return push_paths(L, paths_); }

 private:
  std::string dir_;
  std::optional<DirectoryListing> listing_;
  std::vector<std::string> paths_;
};

// The whole search is one step.
class GlobJob final : public AsyncJob {
 public:
  GlobJob(std::string pattern, std::string search_dir)
      : pattern_(std::move(pattern)), search_dir_(std::move(search_dir)) {}

  errors::Result<bool> step() override {
    auto pattern = GlobPattern::compile(pattern_);
    if (!pattern) return std::unexpected(pattern.error());
    paths_ = glob_search(*pattern, search_dir_);
    for (const std::string& path : paths_) {
      if (!utf8::is_valid(path)) {
        return errors::failf("path entry {} is not representable as utf8",
                             utf8::replace_invalid(path));
      }
    }
    return true;
  }

  errors::Result<int> push_results(lua_State* L) override { return push_paths(L, paths_); }

 private:
  std::string pattern_;
  std::string search_dir_;
  std::vector<std::string> paths_;
};

// A path argument; the system would see a NUL byte as its end and work on
// another path.
errors::Result<std::string> arg_path(lua_State* L, int position) {
  auto text = lua_support::arg_utf8_text(L, position);
  if (text && text->find('\0') != std::string::npos) {
    return errors::failf("bad argument #{}: path contains a nul byte", position);
  }
  return text;
}

errors::Result<std::unique_ptr<AsyncJob>> read_dir_job(lua_State* L) {
  auto dir = arg_path(L, 1);
  if (!dir) return std::unexpected(dir.error());
  return std::make_unique<ReadDirJob>(std::move(*dir));
}

errors::Result<std::unique_ptr<AsyncJob>> glob_job(lua_State* L) {
  auto pattern = arg_path(L, 1);
  if (!pattern) return std::unexpected(pattern.error());
  std::string search_dir = ".";
  if (!lua_isnoneornil(L, 2)) {
    auto given = arg_path(L, 2);
    if (!given) return std::unexpected(given.error());
    search_dir = std::move(*given);
  }
  return std::make_unique<GlobJob>(std::move(*pattern), std::move(search_dir));
}

errors::Result<lua_support::AsyncCall> start_read_dir(lua_State* L) {
  return start_on_pool(L, read_dir_job(L));
}

errors::Result<lua_support::AsyncCall> start_glob(lua_State* L) {
  return start_on_pool(L, glob_job(L));
}

}  // namespace

errors::Result<void> register_module(lua_State* L) {
  lua_support::StackGuard guard(L);
  if (auto module = lua_support::get_or_create_module(L, "corvane"); !module) return module;
  lua_pushcfunction(L, lua_support::async_lua_function<start_read_dir>);
  lua_setfield(L, -2, "read_dir");
  lua_pushcfunction(L, lua_support::async_lua_function<start_glob>);
  lua_setfield(L, -2, "glob");
  return {};
}

}  // namespace lua_api::filesystem
