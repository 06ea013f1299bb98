/*
 * Takes snapshots of positioned panes and hands them to Lua as userdata with read-only fields.
 * Layout, title, progress and user variables are fixed when the snapshot is made, while the
 * process name, tty, directory and domain are looked up when a script reads them. Those late
 * fields go through the stored pane id, so a snapshot may outlive its pane. Each userdata holds
 * its own C++ copy, which the metatable's __gc destroys.
 */
#include "gui/lifecycle/pane-information.h"

#include <lua.hpp>

#include <new>
#include <string_view>

#include "lua-api/url-funcs/url-object.h"
#include "mux/domain/domain.h"
#include "mux/pane/pane.h"
#include "mux/registry/mux.h"
#include "url/url.h"

namespace gui::lifecycle {

namespace {

PaneInformation* self_at(lua_State* L) {
  // Raises a Lua error if argument 1 is not this userdata type, so callers need no null check.
  return static_cast<PaneInformation*>(luaL_checkudata(L, 1, kPaneInformationTypeName));
}

// Null when there is no mux or it no longer knows the pane. The shared pointer keeps the pane
// alive while a field is read.
std::shared_ptr<mux::Pane> live_pane(mux::PaneId id) {
  auto mux = mux::Mux::try_get();
  return mux ? mux->get_pane(id) : nullptr;
}

void push_text(lua_State* L, std::string_view text) { lua_pushlstring(L, text.data(), text.size()); }

void push_size(lua_State* L, std::size_t v) { lua_pushinteger(L, static_cast<lua_Integer>(v)); }

// The live fields; nil or "" once the pane or its domain is gone.
int push_live(lua_State* L, const PaneInformation& info, std::string_view key) {
  auto pane = live_pane(info.pane_id);
  if (key == "foreground_process_name") {
    std::string name;
    if (pane) name = pane->get_foreground_process_name(mux::CachePolicy::AllowCached).value_or("");
    push_text(L, name);
  } else if (key == "tty_name") {
    auto tty = pane ? pane->tty_name() : std::nullopt;
    if (tty) push_text(L, *tty); else lua_pushnil(L);
  } else if (key == "current_working_dir") {
    auto cwd = pane ? pane->get_current_working_dir(mux::CachePolicy::AllowCached) : std::nullopt;
    std::optional<url::Url> parsed;
    if (cwd) {
      // A directory that does not parse as a URL reads as nil, just like a missing one.
      if (auto u = url::parse(*cwd)) parsed = std::move(*u);
    }
    if (!parsed || !lua_api::url_funcs::push_url(L, std::move(*parsed))) lua_pushnil(L);
  } else if (key == "domain_name") {
    // Stays empty if the pane, the mux or the domain is gone, so scripts get "" here and not nil.
    std::string name;
    auto mux = mux::Mux::try_get();
    if (pane && mux) {
      if (auto domain = mux->get_domain(pane->domain_id())) name = domain->domain_name();
    }
    push_text(L, name);
  } else {
    // An unknown field name gives nil, as a missing key in a Lua table does, and raises no error.
    lua_pushnil(L);
  }
  return 1;
}

int index(lua_State* L) {
  const PaneInformation& info = *self_at(L);
  std::size_t length = 0;
  // The length is kept so that a key with an embedded zero byte is compared in full.
  const char* raw = luaL_checklstring(L, 2, &length);
  const std::string_view key(raw, length);
  if (key == "pane_id") push_size(L, info.pane_id);
  else if (key == "pane_index") push_size(L, info.pane_index);
  else if (key == "is_active") lua_pushboolean(L, info.is_active);
  else if (key == "is_zoomed") lua_pushboolean(L, info.is_zoomed);
  else if (key == "has_unseen_output") lua_pushboolean(L, info.has_unseen_output);
  else if (key == "left") push_size(L, info.left);
  else if (key == "top") push_size(L, info.top);
  else if (key == "width") push_size(L, info.width);
  else if (key == "height") push_size(L, info.height);
  else if (key == "pixel_width") push_size(L, info.pixel_width);
  else if (key == "pixel_height") push_size(L, info.pixel_height);
  else if (key == "progress") push_progress(L, info.progress);
  else if (key == "title") push_text(L, info.title);
  else if (key == "user_vars") {
    // A new table is built at every read, so changes a script makes to it do not reach the
    // snapshot.
    lua_createtable(L, 0, static_cast<int>(info.user_vars.size()));
    for (const auto& [k, v] : info.user_vars) {
      push_text(L, k);
      push_text(L, v);
      lua_rawset(L, -3);
    }
  } else {
    return push_live(L, info, key);
  }
  return 1;
}

int collect(lua_State* L) {
  // Runs only the destructor, which frees the strings and the map; the block itself belongs to
  // Lua, which releases it.
  self_at(L)->~PaneInformation();
  return 0;
}

int to_string(lua_State* L) {
  const PaneInformation& info = *self_at(L);
  // Lua's %s reads up to the first zero byte, so a title containing one is shown cut short.
  lua_pushfstring(L, "PaneInformation { pane_id: %d, title: %s }", static_cast<int>(info.pane_id),
                  info.title.c_str());
  return 1;
}

}  // namespace

std::vector<PaneInformation> pane_information(const std::vector<mux::PositionedPane>& panes) {
  std::vector<PaneInformation> out;
  for (const auto& p : panes) {
    // Null panes are left out, so the result can be shorter than the input; use pane_index, not
    // the place in the vector, to identify a position.
    if (!p.pane) continue;
    PaneInformation info;
    info.pane_id = p.pane->pane_id();
    info.pane_index = p.index;
    info.is_active = p.is_active;
    info.is_zoomed = p.is_zoomed;
    info.has_unseen_output = p.pane->has_unseen_output();
    info.left = p.left;
    info.top = p.top;
    info.width = p.width;
    info.height = p.height;
    info.pixel_width = p.pixel_width;
    info.pixel_height = p.pixel_height;
    info.progress = p.pane->get_progress();
    info.title = p.pane->get_title();
    info.user_vars = p.pane->get_user_vars();
    out.push_back(std::move(info));
  }
  return out;
}

// Lua sees either a string or a table with one key: a percentage of 40 arrives as {Percentage =
// 40}, and an error has the same shape under Error.
void push_progress(lua_State* L, const term::Progress& progress) {
  using K = term::Progress::Kind;
  switch (progress.kind) {
    case K::None:
      lua_pushliteral(L, "None");
      return;
    case K::Indeterminate:
      lua_pushliteral(L, "Indeterminate");
      return;
    case K::Percentage:
    case K::Error:
      lua_createtable(L, 0, 1);
      lua_pushinteger(L, progress.value);
      lua_setfield(L, -2, progress.kind == K::Percentage ? "Percentage" : "Error");
      return;
  }
  // Reached only for a kind outside the listed ones, so that exactly one value is pushed in every
  // case.
  lua_pushliteral(L, "None");
}

errors::Result<void> push_pane_information(lua_State* L, const PaneInformation& info) {
  // Up to three slots are in use at once: the userdata, its metatable and a function being stored.
  if (!lua_checkstack(L, 4)) return errors::fail("push_pane_information: the Lua stack is full");
  void* memory = lua_newuserdatauv(L, sizeof(PaneInformation), 0);
  // The copy is constructed before the metatable is attached, so __gc can never run on raw memory.
  new (memory) PaneInformation(info);
  // True only the first time in a Lua state. Later calls find the filled metatable, and either way
  // it is left on the stack for lua_setmetatable.
  if (luaL_newmetatable(L, kPaneInformationTypeName)) {
    lua_pushcfunction(L, index);
    lua_setfield(L, -2, "__index");
    lua_pushcfunction(L, collect);
    lua_setfield(L, -2, "__gc");
    lua_pushcfunction(L, to_string);
    lua_setfield(L, -2, "__tostring");
  }
  lua_setmetatable(L, -2);
  return {};
}

}  // namespace gui::lifecycle
