// The MuxPane methods that read one thing from the pane: title, progress,
// working directory, metadata, foreground process, cursor, size, user
// variables, flags, domain name and terminal device.

#include <lua.hpp>

#include "lua-api/mux/lua-values.h"
#include "lua-api/mux/mux-access.h"
#include "lua-api/mux/pane-methods.h"
#include "lua-api/url-funcs/url-object.h"
#include "lua-support/lua-convert.h"
#include "mux/lua/pane-records.h"

namespace lua_api::pane_methods {

namespace {

// Answers a script's questions about one pane, each with a single Lua value. Most methods hand
// `push_from_pane` a small function; it resolves the pane by id, runs the function on it and turns
// the push into a result count of one. The function captures the call by reference, which works
// because it runs before the method returns. `get_domain_name` does its own lookups, since it
// needs the Mux as well as the pane.
errors::Result<void> push_boolean(lua_State* L, bool value) {
  if (auto room = lua_support::ensure_stack(L, 1); !room) return room;
  lua_pushboolean(L, value ? 1 : 0);
  return {};
}

// "None", "Indeterminate", {Percentage = n} or {Error = n}.
errors::Result<void> push_progress(lua_State* L, const term::Progress& progress) {
  // Room is reserved once for every case, before anything is pushed.
  if (auto room = lua_support::ensure_stack(L, 3); !room) return room;
  switch (progress.kind) {
    case term::Progress::Kind::None:
      lua_pushliteral(L, "None");
      return {};
    case term::Progress::Kind::Indeterminate:
      lua_pushliteral(L, "Indeterminate");
      return {};
    case term::Progress::Kind::Percentage:
    case term::Progress::Kind::Error:
      // A percentage of 40 becomes {Percentage = 40} and an error with value 40 becomes {Error =
      // 40}. The two share this code because only the key differs.
      lua_createtable(L, 0, 1);
      lua_pushinteger(L, progress.value);
      lua_setfield(L, -2,
                   progress.kind == term::Progress::Kind::Percentage ? "Percentage" : "Error");
      return {};
  }
  return {};
}

}  // namespace

// Shared with the other groups of pane methods through the header. The pointer returned keeps the
// pane alive for the rest of the call, though the Mux reference ends here.
errors::Result<std::shared_ptr<mux::Pane>> resolve(const MethodCall& call) {
  auto mux = get_mux();
  if (!mux) return std::unexpected(mux.error());
  return resolve_pane(**mux, call.id);
}

errors::Result<int> get_title(const MethodCall& call) {
  return push_from_pane(call,
                        [&](const mux::Pane& pane) { return push_text(call.L, pane.get_title()); });
}

errors::Result<int> get_progress(const MethodCall& call) {
  return push_from_pane(
      call, [&](const mux::Pane& pane) { return push_progress(call.L, pane.get_progress()); });
}

errors::Result<int> get_current_working_dir(const MethodCall& call) {
  return push_from_pane(call, [&](const mux::Pane& pane) {
    // A directory the pane reports in a form that is no URL reads as nil.
    return url_funcs::push_optional_url(
        call.L, url::parse_optional(pane.get_current_working_dir(mux::CachePolicy::FetchNow)));
  });
}

errors::Result<int> get_metadata(const MethodCall& call) {
  return push_from_pane(call, [&](const mux::Pane& pane) {
    return lua_support::dynamic_to_lua_value(call.L, pane.get_metadata());
  });
}

errors::Result<int> get_foreground_process_name(const MethodCall& call) {
  return push_from_pane(call, [&](const mux::Pane& pane) {
    // Asks for a fresh name, while `get_foreground_process_info` accepts a cached answer, so the
    // two can disagree for a moment after the process changes.
    return push_optional_text(call.L, pane.get_foreground_process_name(mux::CachePolicy::FetchNow));
  });
}

errors::Result<int> get_foreground_process_info(const MethodCall& call) {
  return push_from_pane(call, [&](const mux::Pane& pane) {
    auto info = pane.get_foreground_process_info(mux::CachePolicy::AllowCached);
    // Without process information an empty dynamic value is converted, so the missing case takes
    // the same path as a real record.
    return lua_support::dynamic_to_lua_value(call.L,
                                             info ? info->to_dynamic() : dynamic_value::Value());
  });
}

errors::Result<int> get_cursor_position(const MethodCall& call) {
  return push_from_pane(call, [&](const mux::Pane& pane) {
    return mux::push_cursor_position(call.L, pane.get_cursor_position());
  });
}

errors::Result<int> get_dimensions(const MethodCall& call) {
  return push_from_pane(call, [&](const mux::Pane& pane) {
    return mux::push_dimensions(call.L, pane.get_dimensions());
  });
}

errors::Result<int> get_user_vars(const MethodCall& call) {
  return push_from_pane(
      call, [&](const mux::Pane& pane) { return push_text_map(call.L, pane.get_user_vars()); });
}

errors::Result<int> has_unseen_output(const MethodCall& call) {
  return push_from_pane(
      call, [&](const mux::Pane& pane) { return push_boolean(call.L, pane.has_unseen_output()); });
}

errors::Result<int> is_alt_screen_active(const MethodCall& call) {
  return push_from_pane(call, [&](const mux::Pane& pane) {
    return push_boolean(call.L, pane.is_alt_screen_active());
  });
}

errors::Result<int> get_domain_name(const MethodCall& call) {
  // The Mux is kept in hand here because the domain is looked up in it after the pane.
  auto mux = get_mux();
  if (!mux) return std::unexpected(mux.error());
  auto pane = resolve_pane(**mux, call.id);
  if (!pane) return std::unexpected(pane.error());
  // A domain removed since the pane was made has no name left to give.
  auto domain = (*mux)->get_domain((*pane)->domain_id());
  // A missing domain gives the script an empty string, not nil, so the result is a string either
  // way.
  return one_result(push_text(call.L, domain ? domain->domain_name() : std::string()));
}

errors::Result<int> get_tty_name(const MethodCall& call) {
  // The device name is optional, hence the optional push in place of the plain one used for the
  // title.
  return push_from_pane(
      call, [&](const mux::Pane& pane) { return push_optional_text(call.L, pane.tty_name()); });
}

}  // namespace lua_api::pane_methods
