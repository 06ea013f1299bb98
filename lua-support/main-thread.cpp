// The per-thread slot of the main thread and the pipe that fills it.

#include "lua-support/main-thread.h"

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <mutex>

namespace lua_support {

namespace {

struct MainThreadSlot {
  bool designated = false;
  LuaContext lua;
};

thread_local MainThreadSlot slot;

struct ContextPipe {
  std::mutex mutex;
  std::deque<LuaContext> waiting;
};

ContextPipe& context_pipe() {
  static ContextPipe* pipe = new ContextPipe();  // lives until exit
  return *pipe;
}

}  // namespace

void mark_lua_main_thread() { slot.designated = true; }

bool is_lua_main_thread() { return slot.designated; }

void send_lua_context_to_main_thread(LuaContext context) {
  ContextPipe& pipe = context_pipe();
  std::lock_guard lock(pipe.mutex);
  pipe.waiting.push_back(std::move(context));
}

LuaContext detail::current_main_thread_lua() {
  if (!slot.designated) {
    std::fputs(
        "with_lua_config_on_main_thread not called\n"
        "             from main thread, use with_lua_config instead!\n",
        stderr);
    std::abort();
  }
  LuaContext newest;
  {
    ContextPipe& pipe = context_pipe();
    std::lock_guard lock(pipe.mutex);
    if (!pipe.waiting.empty()) {
      newest = std::move(pipe.waiting.back());
      pipe.waiting.clear();
    }
  }
  // The previous context is released outside the pipe's lock.
  if (newest) slot.lua = std::move(newest);
  return slot.lua;
}

}  // namespace lua_support
