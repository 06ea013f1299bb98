// Records for the tab title handler, built from the multiplexer at each
// call, and its result read back as format items.

#include "gui/lifecycle/tab-title-hook.h"

#include <lua.hpp>

#include "config/schema/dynamic-form-cache.h"
#include "config/state/config-state.h"
#include "gui/lifecycle/window-title.h"
#include "lua-support/events.h"
#include "lua-support/lua-convert.h"
#include "lua-support/lua-error.h"
#include "lua-support/main-thread.h"
#include "mux/registry/mux.h"
#include "mux/tab/tab.h"
#include "mux/window/window.h"
#include "utf8/validate.h"

namespace gui::lifecycle {
namespace {

using lua_api::vantile_funcs::FormatItem;
using Items = std::optional<std::vector<FormatItem>>;

constexpr std::string_view kFormatItemType = "corvane_vantile_funcs::FormatItem";

struct Records {
  std::vector<TabInformation> tabs;
  std::vector<PaneInformation> panes;  // of the window's active tab
};

// Returns a copy of the first active record, or nothing for a tab without panes, which the handler
// then reads as a nil active_pane.
std::optional<PaneInformation> active_of(const std::vector<PaneInformation>& panes) {
  for (const auto& p : panes) {
    if (p.is_active) return p;
  }
  return std::nullopt;
}

// Searches the windows for the one that holds the requested tab; its id and last active index then
// serve all the records. Without a multiplexer the tabs still get records, but with no panes.
Records records_for(const tab_bar::TabTitleRequest& request) {
  Records out;
  auto mux = mux::Mux::try_get();
  std::optional<mux::WindowId> window_id;
  std::optional<std::size_t> last_active;
  if (mux) {
    for (mux::WindowId id : mux->iter_windows()) {
      auto window = mux->get_window(id);
      if (!window) continue;
      if ((*window)->idx_by_id(request.tab.tab_id)) {
        window_id = id;
        last_active = (*window)->get_last_active_idx();
        break;
      }
    }
  }
  for (const tab_bar::TabInformation& tab : request.tabs) {
    TabInformation info;
    info.tab_id = tab.tab_id;
    info.tab_index = tab.tab_index;
    info.is_active = tab.is_active;
    // An empty last_active equals no index, so no tab is marked when there is none.
    info.is_last_active = last_active == tab.tab_index;
    info.window_id = window_id.value_or(0);
    info.tab_title = tab.tab_title;
    std::vector<PaneInformation> panes;
    // A tab the multiplexer does not find yields no panes rather than an error.
    if (auto found = mux ? mux->get_tab(tab.tab_id) : nullptr) {
      panes = pane_information(found->iter_panes());
    }
    info.active_pane = active_of(panes);
    if (tab.is_active) out.panes = panes;
    out.tabs.push_back(std::move(info));
  }
  return out;
}

// The reference points into `kept` or into the caller's `fresh`, so `fresh` must outlive it, and a
// later call may replace `kept`. The statics rely on the calls staying on one thread, which the
// hook arranges through with_lua_config_on_main_thread.
const dynamic_value::Value& config_value(const config::Config& config,
                                         std::optional<dynamic_value::Value>& fresh) {
  static config::DynamicFormCache* cache = new config::DynamicFormCache();
  static std::shared_ptr<const dynamic_value::Value> kept;
  const auto current = config::state::current_config();
  // Compared by address, so an equal configuration held in another object is converted anew.
  if (current.config.get() == &config) {
    kept = cache->get(current.generation, config);
    return *kept;
  }
  fresh = config.to_dynamic();
  return *fresh;
}

errors::Result<Items> items_from(lua_State* L) {
  const int type = lua_type(L, -1);
  // nil gives an empty optional, while an empty table gives a present but empty list.
  if (type == LUA_TNIL) return Items{};
  if (type == LUA_TTABLE) {
    std::vector<FormatItem> items;
    for (lua_Integer i = 1;; ++i) {
      // Reading stops at the first nil, so {a, nil, b} gives just a.
      if (lua_rawgeti(L, -1, i) == LUA_TNIL) {
        lua_pop(L, 1);
        break;
      }
      auto item = lua_support::from_lua_via_dynamic<FormatItem>(L, -1, kFormatItemType);
      // Popped before the error check, so that the table is back on top whether the loop goes on
      // or returns.
      lua_pop(L, 1);
      if (!item) return std::unexpected(item.error());
      items.push_back(std::move(*item));
    }
    return Items(std::move(items));
  }
  if (type != LUA_TSTRING && type != LUA_TNUMBER) {
    return std::unexpected(lua_support::conversion_error(lua_support::kind_name(L, -1), "String",
                                                         "expected string or number"));
  }
  std::size_t length = 0;
  // Lua turns a number into a string in place, so 42 gives "42"; using the length keeps embedded
  // zero bytes.
  const char* text = lua_tolstring(L, -1, &length);
  std::string title(text, length);
  // Lua strings can hold arbitrary bytes, so the encoding is checked before the text becomes an
  // item.
  if (auto bad = utf8::check(title)) {
    return std::unexpected(lua_support::conversion_error("string", "String", bad->to_string()));
  }
  return Items(std::vector<FormatItem>{FormatItem::text_item(std::move(title))});
}

errors::Result<Items> call(lua_State* L, const tab_bar::TabTitleRequest& request) {
  lua_support::StackGuard guard(L);
  const Records records = records_for(request);
  std::optional<dynamic_value::Value> fresh;
  const dynamic_value::Value& config = config_value(request.config, fresh);
  std::optional<errors::Error> failed;
  // The callback can return only its argument count, so the first failed push is stored here and
  // reported after the call.
  auto keep = [&](errors::Result<void> r) {
    if (!r && !failed) failed = r.error();
  };
  auto called = lua_support::call_event_callback(L, "format-tab-title", [&](lua_State* S) {
    const TabInformation* tab = nullptr;
    for (const auto& t : records.tabs) {
      if (t.tab_id == request.tab.tab_id) tab = &t;
    }
    if (tab) keep(push_tab_information(S, *tab)); else lua_pushnil(S);
    lua_createtable(S, static_cast<int>(records.tabs.size()), 0);
    for (std::size_t i = 0; i < records.tabs.size(); ++i) {
      keep(push_tab_information(S, records.tabs[i]));
      lua_rawseti(S, -2, static_cast<lua_Integer>(i + 1));
    }
    lua_createtable(S, static_cast<int>(records.panes.size()), 0);
    for (std::size_t i = 0; i < records.panes.size(); ++i) {
      keep(push_pane_information(S, records.panes[i]));
      lua_rawseti(S, -2, static_cast<lua_Integer>(i + 1));
    }
    if (!lua_support::dynamic_to_lua_value(S, config)) lua_pushnil(S);
    lua_pushboolean(S, request.hover);
    lua_pushinteger(S, static_cast<lua_Integer>(request.max_width));
    // Must equal the number of values pushed: tab, tabs, panes, configuration, hover, width. A tab
    // not found or a configuration that does not convert is passed as nil, so that the later
    // arguments keep their places.
    return 6;
  });
  if (failed) return std::unexpected(std::move(*failed));
  if (!called) return std::unexpected(std::move(called.error()));
  // The result is read while `guard` still exists, since a return value is built before the locals
  // are destroyed.
  return items_from(L);
}

}  // namespace

tab_bar::FormatTabTitle lua_format_tab_title() {
  // The hook captures nothing, so it can be stored and copied; the Lua context and the records are
  // obtained anew at each call.
  return [](const tab_bar::TabTitleRequest& request) -> errors::Result<Items> {
    return lua_support::with_lua_config_on_main_thread(
        [&](const lua_support::LuaContext& lua) -> errors::Result<Items> {
          if (!lua) return Items{};
          return call(lua->get(), request);
        });
  };
}

}  // namespace gui::lifecycle
