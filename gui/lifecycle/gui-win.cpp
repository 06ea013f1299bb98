/*
 * Keeps a process-wide list pairing mux window ids with native windows, and exposes those windows
 * to Lua as GuiWin objects. A Lua object carries only the mux id; its status setters look the
 * window up at each call and send it a notification. The list is reached through the functions
 * here, which take its mutex and hand out copies, so no caller holds the lock while using a
 * window.
 */
#include "gui/lifecycle/gui-win.h"

#include <lua.hpp>

#include <algorithm>
#include <mutex>
#include <utility>

#include "gui/term-window/term-window-notif.h"
#include "lua-api/mux/id-object.h"
#include "lua-support/lua-error.h"
#include "lua-support/module-registry.h"
#include "window/common/connection.h"

namespace gui::lifecycle {

namespace {

using term_window::TermWindowNotif;

struct OpenWindows {
  std::mutex mutex;
  // In order of registration, with at most one entry per native window.
  std::vector<std::pair<mux::WindowId, window::NativeWindow>> windows;
};

OpenWindows& open_windows() {
  // Allocated once and never destroyed, so the list stays usable while other static objects are
  // torn down at exit.
  static OpenWindows* windows = new OpenWindows();
  return *windows;
}

errors::Result<int> window_id(const lua_api::MethodCall& call) {
  lua_pushinteger(call.L, static_cast<lua_Integer>(call.id));
  return 1;
}

template <class Notif>
errors::Result<int> set_status(const lua_api::MethodCall& call) {
  // Argument 1 is the object itself, so the text is argument 2.
  auto text = call.text(2);
  if (!text) return std::unexpected(call.argument_error(2, text.error()));
  // A window that has closed since the script got its object is skipped silently, and the call
  // still succeeds.
  if (auto window = gui_window_for(call.id)) {
    window->notify(TermWindowNotif{Notif{std::move(*text)}});
  }
  return 0;
}

constexpr lua_api::IdMethod kMethods[] = {
    {"window_id", window_id},
    {"set_right_status", set_status<TermWindowNotif::SetRightStatus>},
    {"set_left_status", set_status<TermWindowNotif::SetLeftStatus>},
};
constexpr lua_api::IdObjectKind kGuiWinKind{"GuiWin", "gui::guiwin::GuiWin", "mux_window_id",
                                            kMethods};

int gui_windows(lua_State* L) {
  if (!window::Connection::get()) return luaL_error(L, "not called on gui thread");
  const auto ids = open_gui_windows();
  lua_createtable(L, static_cast<int>(ids.size()), 0);
  for (std::size_t i = 0; i < ids.size(); ++i) {
    // Each push leaves the object on top of the table; lua_rawseti pops it into slot i + 1, as Lua
    // arrays start at 1.
    if (!push_gui_win(L, ids[i])) return luaL_error(L, "gui_windows: the Lua stack is full");
    lua_rawseti(L, -2, static_cast<lua_Integer>(i + 1));
  }
  return 1;
}

}  // namespace

// The native window is the key: registering it again under another mux id replaces the id and adds
// no second entry.
void remember_gui_window(mux::WindowId mux_window_id, const window::NativeWindow& window) {
  auto& open = open_windows();
  std::lock_guard lock(open.mutex);
  for (auto& entry : open.windows) {
    if (entry.second == window) {
      entry.first = mux_window_id;
      return;
    }
  }
  open.windows.emplace_back(mux_window_id, window);
}

void forget_gui_window(const window::NativeWindow& window) {
  auto& open = open_windows();
  std::lock_guard lock(open.mutex);
  std::erase_if(open.windows, [&](const auto& entry) { return entry.second == window; });
}

// If two native windows share a mux id, the one registered first is returned.
std::optional<window::NativeWindow> gui_window_for(mux::WindowId mux_window_id) {
  auto& open = open_windows();
  std::lock_guard lock(open.mutex);
  for (const auto& entry : open.windows) {
    if (entry.first == mux_window_id) return entry.second;
  }
  return std::nullopt;
}

std::vector<mux::WindowId> open_gui_windows() {
  auto& open = open_windows();
  std::lock_guard lock(open.mutex);
  std::vector<mux::WindowId> out;
  for (const auto& entry : open.windows) out.push_back(entry.first);
  return out;
}

errors::Result<void> push_gui_win(lua_State* L, mux::WindowId mux_window_id) {
  return lua_api::push_id_object(L, kGuiWinKind, mux_window_id);
}

errors::Result<mux::WindowId> gui_win_at(lua_State* L, int position) {
  return lua_api::id_object_at(L, position, kGuiWinKind);
}

void register_gui_module() {
  static std::once_flag once;
  // However often this is called, the setup function is added once, so the module is not set up
  // twice per context.
  std::call_once(once, [] {
    lua_support::add_context_setup_func([](lua_State* L) -> errors::Result<void> {
      if (auto made = lua_support::get_or_create_sub_module(L, "gui"); !made) return made;
      lua_pushcfunction(L, gui_windows);
      lua_setfield(L, -2, "gui_windows");
      // Removes the module table so that the setup leaves the Lua stack level.
      lua_pop(L, 1);
      return {};
    });
  });
}

}  // namespace gui::lifecycle
