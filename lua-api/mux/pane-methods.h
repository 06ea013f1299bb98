#pragma once

// The bodies of the MuxPane methods, grouped by what they do across a few
// files; mux-pane.cpp registers them in the method table. Internal to the
// pane object.

#include <memory>

#include "errors/error.h"
#include "lua-api/mux/id-object.h"
#include "mux/pane/pane.h"

namespace lua_api::pane_methods {

// The pane the call's object names: the Mux first ("cannot get Mux!?"),
// then the pane ("no such pane {}").
errors::Result<std::shared_ptr<mux::Pane>> resolve(const MethodCall& call);

// One pushed value as the method's result count.
inline errors::Result<int> one_result(errors::Result<void> pushed) {
  if (!pushed) return std::unexpected(pushed.error());
  return 1;
}

// Resolves the pane and pushes what `push(pane)` makes of it.
template <class Push>
errors::Result<int> push_from_pane(const MethodCall& call, Push push) {
  auto pane = resolve(call);
  if (!pane) return std::unexpected(pane.error());
  return one_result(push(static_cast<const mux::Pane&>(**pane)));
}

// pane-read-methods.cpp
errors::Result<int> get_title(const MethodCall& call);
errors::Result<int> get_progress(const MethodCall& call);
errors::Result<int> get_current_working_dir(const MethodCall& call);
errors::Result<int> get_metadata(const MethodCall& call);
errors::Result<int> get_foreground_process_name(const MethodCall& call);
errors::Result<int> get_foreground_process_info(const MethodCall& call);
errors::Result<int> get_cursor_position(const MethodCall& call);
errors::Result<int> get_dimensions(const MethodCall& call);
errors::Result<int> get_user_vars(const MethodCall& call);
errors::Result<int> has_unseen_output(const MethodCall& call);
errors::Result<int> is_alt_screen_active(const MethodCall& call);
errors::Result<int> get_domain_name(const MethodCall& call);
errors::Result<int> get_tty_name(const MethodCall& call);

// pane-input-methods.cpp
errors::Result<int> send_paste(const MethodCall& call);
errors::Result<int> send_text(const MethodCall& call);
errors::Result<int> inject_output(const MethodCall& call);

// pane-text-methods.cpp
errors::Result<int> get_lines_as_text(const MethodCall& call);
errors::Result<int> get_lines_as_escapes(const MethodCall& call);
errors::Result<int> get_logical_lines_as_text(const MethodCall& call);
errors::Result<int> get_semantic_zones(const MethodCall& call);
errors::Result<int> get_semantic_zone_at(const MethodCall& call);
errors::Result<int> get_text_from_semantic_zone(const MethodCall& call);
errors::Result<int> get_text_from_region(const MethodCall& call);

}  // namespace lua_api::pane_methods
