#pragma once

// The atoms the X11 back end interns when it connects, in a fixed order:
// selections and clipboard, drag and drop, XSETTINGS, window state,
// decorations, icon, process id, moves, focus, the window manager's hints and
// the incremental selection transfer.

#include <xcb/xcb.h>

#include <string>
#include <vector>

#include "errors/error.h"

namespace window::x11 {

struct Atoms {
  xcb_atom_t wm_protocols = 0;
  xcb_atom_t wm_delete_window = 0;
  xcb_atom_t utf8_string = 0;
  xcb_atom_t xsel_data = 0;
  xcb_atom_t targets = 0;
  xcb_atom_t clipboard = 0;
  xcb_atom_t text_uri_list = 0;
  xcb_atom_t text_x_moz_url = 0;
  xcb_atom_t xdnd_aware = 0;
  xcb_atom_t xdnd_type_list = 0;
  xcb_atom_t xdnd_selection = 0;
  xcb_atom_t xdnd_enter = 0;
  xcb_atom_t xdnd_position = 0;
  xcb_atom_t xdnd_status = 0;
  xcb_atom_t xdnd_leave = 0;
  xcb_atom_t xdnd_drop = 0;
  xcb_atom_t xdnd_finished = 0;
  xcb_atom_t xdnd_action_copy = 0;
  xcb_atom_t xdnd_action_move = 0;
  xcb_atom_t xdnd_action_link = 0;
  xcb_atom_t xdnd_action_ask = 0;
  xcb_atom_t xdnd_action_private = 0;
  xcb_atom_t gtk_edge_constraints = 0;
  xcb_atom_t xsettings_selection = 0;  // _XSETTINGS_S<screen>
  xcb_atom_t xsettings_settings = 0;
  xcb_atom_t manager = 0;
  xcb_atom_t net_wm_state_maximized_vert = 0;
  xcb_atom_t net_wm_state_maximized_horz = 0;
  xcb_atom_t net_wm_state_hidden = 0;
  xcb_atom_t net_wm_state_fullscreen = 0;
  xcb_atom_t net_wm_state = 0;
  xcb_atom_t motif_wm_hints = 0;
  xcb_atom_t net_wm_pid = 0;
  xcb_atom_t net_wm_name = 0;
  xcb_atom_t net_wm_icon = 0;
  xcb_atom_t net_moveresize_window = 0;
  xcb_atom_t net_wm_moveresize = 0;
  xcb_atom_t net_supported = 0;
  xcb_atom_t net_supporting_wm_check = 0;
  xcb_atom_t net_active_window = 0;
  xcb_atom_t incr = 0;  // the type of a selection sent in parts
};

// The 41 names in the order they are interned; the XSETTINGS selection is
// named after the default screen.
std::vector<std::string> atom_names(int screen_num);

// Interns every atom (only-if-exists false), one request and reply at a
// time in table order; the first error ends it.
errors::Result<Atoms> intern_atoms(xcb_connection_t* connection, int screen_num);

}  // namespace window::x11
