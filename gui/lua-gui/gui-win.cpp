/*
 * Keeps one mutex-guarded list for the whole process that pairs each remembered native window with
 * the id of the multiplexer window it shows, and converts those ids to and from Lua objects.
 * Remembering and forgetting go by native window, while lookup goes by id. The Lua object is made
 * from the id alone, so a lookup may find nothing for it once the window is forgotten.
 */
#include "gui/lua-gui/gui-win.h"

#include <lua.hpp>

#include <algorithm>
#include <mutex>
#include <utility>

#include "gui/lua-gui/gui-module.h"
#include "gui/lua-gui/gui-win-object.h"
#include "lua-api/mux/id-object.h"
#include "lua-support/lua-error.h"
#include "lua-support/module-registry.h"

namespace gui::lua_gui {

namespace {

struct OpenWindows {
  std::mutex mutex;
  std::vector<std::pair<mux::WindowId, window::NativeWindow>> windows;
};

OpenWindows& open_windows() {
  // Never deleted, so the mutex and the list still work for callers that run during static
  // destruction.
  static OpenWindows* windows = new OpenWindows();
  return *windows;
}

}  // namespace

void remember_gui_window(mux::WindowId mux_window_id, const window::NativeWindow& window) {
  auto& open = open_windows();
  std::lock_guard lock(open.mutex);
  for (auto& entry : open.windows) {
    // A known window keeps its entry and place: one that showed 3 and now shows 7 changes from (3,
    // window) to (7, window).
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

std::optional<window::NativeWindow> gui_window_for(mux::WindowId mux_window_id) {
  auto& open = open_windows();
  std::lock_guard lock(open.mutex);
  for (const auto& entry : open.windows) {
    // If two windows show the same id, the one remembered first is returned.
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
  std::call_once(once, [] {
    lua_support::add_context_setup_func([](lua_State* L) -> errors::Result<void> {
      if (auto made = lua_support::get_or_create_sub_module(L, "gui"); !made) return made;
      set_gui_module_functions(L);
      lua_pop(L, 1);
      return {};
    });
  });
}

}  // namespace gui::lua_gui
