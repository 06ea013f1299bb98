// Lookups of the Lua objects' ids in the process-wide Mux.

#include "lua-api/mux/mux-access.h"

#include "mux/pane/unknown-ids.h"

namespace lua_api {

errors::Result<std::shared_ptr<mux::Mux>> get_mux() {
  auto mux = mux::Mux::try_get();
  if (!mux) return errors::fail("cannot get Mux!?");
  return mux;
}

errors::Result<std::shared_ptr<mux::Pane>> resolve_pane(const mux::Mux& mux, mux::PaneId id) {
  auto pane = mux.get_pane(id);
  if (!pane) return mux::no_such_pane(id);
  return pane;
}

errors::Result<std::shared_ptr<mux::Tab>> resolve_tab(const mux::Mux& mux, mux::TabId id) {
  auto tab = mux.get_tab(id);
  if (!tab) return mux::no_such_tab(id);
  return tab;
}

errors::Result<mux::WindowReadGuard> resolve_window(const mux::Mux& mux, mux::WindowId id) {
  auto window = mux.get_window(id);
  if (!window) return mux::no_such_window(id);
  return std::move(*window);
}

errors::Result<mux::WindowWriteGuard> resolve_window_mut(mux::Mux& mux, mux::WindowId id) {
  auto window = mux.get_window_mut(id);
  if (!window) return mux::no_such_window(id);
  return std::move(*window);
}

errors::Result<std::shared_ptr<mux::Domain>> resolve_domain(const mux::Mux& mux, mux::DomainId id) {
  auto domain = mux.get_domain(id);
  if (!domain) return errors::failf("domain id {} not found in mux", id);
  return domain;
}

}  // namespace lua_api
