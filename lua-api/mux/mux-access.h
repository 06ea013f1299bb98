#pragma once

// How the Lua objects over the multiplexer reach it: the process-wide `Mux`,
// and their ids looked up afresh at every call, with the texts a script sees
// when something is gone.

#include <memory>

#include "errors/error.h"
#include "mux/registry/mux.h"
#include "mux/tab/tab.h"

namespace lua_api {

// The installed Mux; "cannot get Mux!?" when there is none.
errors::Result<std::shared_ptr<mux::Mux>> get_mux();

// "no such pane {}".
errors::Result<std::shared_ptr<mux::Pane>> resolve_pane(const mux::Mux& mux, mux::PaneId id);
// "no such tab {}".
errors::Result<std::shared_ptr<mux::Tab>> resolve_tab(const mux::Mux& mux, mux::TabId id);
// "no such window {}". The windows map stays locked while the
// access lives: keep it short.
errors::Result<mux::WindowReadGuard> resolve_window(const mux::Mux& mux, mux::WindowId id);
errors::Result<mux::WindowWriteGuard> resolve_window_mut(mux::Mux& mux, mux::WindowId id);
// "domain id {} not found in mux".
errors::Result<std::shared_ptr<mux::Domain>> resolve_domain(const mux::Mux& mux, mux::DomainId id);

}  // namespace lua_api
