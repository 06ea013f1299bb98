// corvane.gui.

#include "gui/lua-gui/gui-module.h"

#include <lua.hpp>

#include "gui/frontend/gui-front-end.h"
#include "gui/lua-gui/default-key-records.h"
#include "gui/lua-gui/gpu-records.h"
#include "gui/lua-gui/gui-win.h"
#include "dynamic-value/convert.h"
#include "dynamic-value/record.h"
#include "lua-api/mux/async-method.h"
#include "lua-api/mux/lua-values.h"
#include "lua-support/lua-convert.h"
#include "lua-support/lua-function.h"
#include "lua-support/lua-integer.h"
#include "window/common/connection.h"

namespace gui::lua_gui {
namespace {

errors::Result<void> not_associated(mux::WindowId id) {
  return errors::failf("mux window id {} is not currently associated with a gui window", id);
}

lua_api::LuaResults gui_win_result(mux::WindowId id) {
  return [id](lua_State* L) -> errors::Result<int> {
    if (auto pushed = lua_gui::push_gui_win(L, id); !pushed) {
      return std::unexpected(pushed.error());
    }
    return 1;
  };
}

lua_api::AsyncWork find_after_reconcile(std::shared_ptr<frontend::GuiFrontEnd> front_end, mux::WindowId id) {
  (void)co_await front_end->reconcile_workspace();
  for (const auto& [native, shown] : front_end->gui_windows()) {
    if (shown == id) co_return gui_win_result(id);
  }
  co_return std::unexpected(not_associated(id).error());
}

lua_api::AsyncWork found_now(mux::WindowId id) {
  if (!lua_gui::gui_window_for(id)) co_return std::unexpected(not_associated(id).error());
  co_return gui_win_result(id);
}

errors::Result<lua_api::AsyncWork> gui_window_for_mux_window(lua_State* L) {
  auto id = lua_support::integer_at<std::uint64_t>(L, 1, "usize");
  if (!id) return std::unexpected(lua_support::bad_argument(1, id.error()));
  if (auto front_end = frontend::try_front_end()) return find_after_reconcile(std::move(front_end), *id);
  // A window made without the front end (tests) is still in the GUI
  // thread's table of open windows.
  if (window::Connection::get()) return found_now(*id);
  return errors::fail("not called on gui thread");
}

errors::Result<int> gui_windows(lua_State* L) {
  std::vector<mux::WindowId> ids;
  if (auto front_end = frontend::try_front_end()) {
    for (const auto& [native, id] : front_end->gui_windows()) ids.push_back(id);
  } else if (window::Connection::get()) {
    ids = lua_gui::open_gui_windows();
  } else {
    return errors::fail("not called on gui thread");
  }
  if (auto pushed = lua_api::push_list(L, ids, lua_gui::push_gui_win); !pushed) {
    return std::unexpected(pushed.error());
  }
  return 1;
}

errors::Result<int> get_appearance(lua_State* L) {
  auto connection = window::Connection::get();
  const auto appearance = connection ? connection->get_appearance() : window::Appearance::Light;
  if (auto pushed = lua_api::push_text(L, window::appearance_name(appearance)); !pushed) {
    return std::unexpected(pushed.error());
  }
  return 1;
}

dynamic_value::Value screen_record(const window::ScreenInfo& screen) {
  dynamic_value::RecordWriter out;
  out.field("name", screen.name)
      .field("x", screen.rect.x)
      .field("y", screen.rect.y)
      .field("width", screen.rect.width)
      .field("height", screen.rect.height)
      .field("scale", screen.scale);
  // Unknown: no key at all.
  if (screen.max_fps) out.field("max_fps", *screen.max_fps);
  out.field("effective_dpi", screen.effective_dpi);
  return out.finish();
}

dynamic_value::Value screens_record(const window::Screens& screens) {
  dynamic_value::RecordWriter by_name;
  for (const auto& [name, screen] : screens.by_name) by_name.field_value(name, screen_record(screen));
  return dynamic_value::RecordWriter()
      .field_value("main", screen_record(screens.main))
      .field_value("active", screen_record(screens.active))
      .field_value("by_name", by_name.finish())
      .field("origin_x", screens.virtual_rect.x)
      .field("origin_y", screens.virtual_rect.y)
      .field("virtual_width", screens.virtual_rect.width)
      .field("virtual_height", screens.virtual_rect.height)
      .finish();
}

errors::Result<int> screens(lua_State* L) {
  auto connection = window::Connection::get();
  if (!connection) return errors::fail("cannot get window Connection: not running on the gui thread?");
  auto found = connection->screens();
  if (!found) return errors::fail(found.error().to_string());
  if (auto pushed = lua_support::dynamic_to_lua_value(L, screens_record(*found)); !pushed) {
    return std::unexpected(pushed.error());
  }
  return 1;
}

errors::Result<int> pushed_value(lua_State* L, const dynamic_value::Value& value) {
  if (auto pushed = lua_support::dynamic_to_lua_value(L, value); !pushed) {
    return std::unexpected(pushed.error());
  }
  return 1;
}

errors::Result<int> default_keys(lua_State* L) { return pushed_value(L, default_key_records()); }

errors::Result<int> default_key_tables(lua_State* L) {
  return pushed_value(L, default_key_table_records());
}

errors::Result<int> enumerate_gpus(lua_State* L) {
  dynamic_value::Array records;
  for (const config::GpuInfo& info : lua_gui::enumerate_gpus()) {
    records.inner.push_back(dynamic_value::to_dynamic(info));
  }
  return pushed_value(L, dynamic_value::Value(std::move(records)));
}

void set_function(lua_State* L, const char* name, lua_CFunction function) {
  lua_pushcfunction(L, function);
  lua_setfield(L, -2, name);
}

}  // namespace

void set_gui_module_functions(lua_State* L) {
  set_function(L, "gui_window_for_mux_window",
               lua_api::async_function<gui_window_for_mux_window>);
  set_function(L, "gui_windows", lua_support::lua_function<gui_windows>);
  set_function(L, "default_keys", lua_support::lua_function<default_keys>);
  set_function(L, "default_key_tables", lua_support::lua_function<default_key_tables>);
  set_function(L, "enumerate_gpus", lua_support::lua_function<enumerate_gpus>);
  set_function(L, "screens", lua_support::lua_function<screens>);
  set_function(L, "get_appearance", lua_support::lua_function<get_appearance>);
}

}  // namespace gui::lua_gui
