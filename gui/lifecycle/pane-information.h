#pragma once

// The snapshot of one drawn pane that title and tab-bar handlers receive:
// copied fields taken when the snapshot is made, and four fields (the
// foreground process, the tty, the working directory, the domain's name)
// that the Lua value looks up afresh at each read, so that a handler keeping
// the value after its pane closed reads them as empty.
//
//   auto panes = pane_information(tab->iter_panes());
//   push_pane_information(L, panes[0]);   // a Lua value of type
//                                         // tondrel_tty_gui::termwindow::PaneInformation

#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "errors/error.h"
#include "lua-support/lua-state.h"
#include "mux/pane/pane-types.h"
#include "mux/tab/split-types.h"
#include "term/terminal/alerts.h"

namespace gui::lifecycle {

struct PaneInformation {
  mux::PaneId pane_id = 0;
  std::size_t pane_index = 0;
  bool is_active = false;
  bool is_zoomed = false;
  bool has_unseen_output = false;
  std::size_t left = 0, top = 0, width = 0, height = 0;
  std::size_t pixel_width = 0, pixel_height = 0;
  term::Progress progress;
  std::string title;
  std::map<std::string, std::string> user_vars;
};

// One record per positioned pane that holds a pane, in the given order.
std::vector<PaneInformation> pane_information(const std::vector<mux::PositionedPane>& panes);

inline constexpr const char* kPaneInformationTypeName =
    "tondrel_tty_gui::termwindow::PaneInformation";

errors::Result<void> push_pane_information(lua_State* L, const PaneInformation& info);

// The Lua form of a pane's progress: "None", "Indeterminate", or a table
// {Percentage = n} / {Error = n}.
void push_progress(lua_State* L, const term::Progress& progress);

}  // namespace gui::lifecycle
