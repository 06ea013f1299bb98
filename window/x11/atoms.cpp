/*
 * Turns a fixed table of atom names into an Atoms record by asking the X server for the id of
 * each. The table pairs a name with the field that receives its id, and atom_names turns it into
 * plain strings, filling in the one name that depends on the screen. intern_atoms sends a request
 * for each string and reads the replies in the same order, so an index means the same atom in the
 * table, the names and the cookies.
 */
#include "window/x11/atoms.h"

#include <array>

#include <fmt/format.h>

#include "window/x11/xcb-request.h"

namespace window::x11 {
namespace {

// Table order is interning order; the 24th entry is filled in per screen.
constexpr std::array<std::pair<const char*, xcb_atom_t Atoms::*>, 41> kAtomTable{{
    {"WM_PROTOCOLS", &Atoms::wm_protocols},
    {"WM_DELETE_WINDOW", &Atoms::wm_delete_window},
    {"UTF8_STRING", &Atoms::utf8_string},
    {"XSEL_DATA", &Atoms::xsel_data},
    {"TARGETS", &Atoms::targets},
    {"CLIPBOARD", &Atoms::clipboard},
    {"text/uri-list", &Atoms::text_uri_list},
    {"text/x-moz-url", &Atoms::text_x_moz_url},
    {"XdndAware", &Atoms::xdnd_aware},
    {"XdndTypeList", &Atoms::xdnd_type_list},
    {"XdndSelection", &Atoms::xdnd_selection},
    {"XdndEnter", &Atoms::xdnd_enter},
    {"XdndPosition", &Atoms::xdnd_position},
    {"XdndStatus", &Atoms::xdnd_status},
    {"XdndLeave", &Atoms::xdnd_leave},
    {"XdndDrop", &Atoms::xdnd_drop},
    {"XdndFinished", &Atoms::xdnd_finished},
    {"XdndActionCopy", &Atoms::xdnd_action_copy},
    {"XdndActionMove", &Atoms::xdnd_action_move},
    {"XdndActionLink", &Atoms::xdnd_action_link},
    {"XdndActionAsk", &Atoms::xdnd_action_ask},
    {"XdndActionPrivate", &Atoms::xdnd_action_private},
    {"_GTK_EDGE_CONSTRAINTS", &Atoms::gtk_edge_constraints},
    {nullptr, &Atoms::xsettings_selection},
    {"_XSETTINGS_SETTINGS", &Atoms::xsettings_settings},
    {"MANAGER", &Atoms::manager},
    {"_NET_WM_STATE_MAXIMIZED_VERT", &Atoms::net_wm_state_maximized_vert},
    {"_NET_WM_STATE_MAXIMIZED_HORZ", &Atoms::net_wm_state_maximized_horz},
    {"_NET_WM_STATE_HIDDEN", &Atoms::net_wm_state_hidden},
    {"_NET_WM_STATE_FULLSCREEN", &Atoms::net_wm_state_fullscreen},
    {"_NET_WM_STATE", &Atoms::net_wm_state},
    {"_MOTIF_WM_HINTS", &Atoms::motif_wm_hints},
    {"_NET_WM_PID", &Atoms::net_wm_pid},
    {"_NET_WM_NAME", &Atoms::net_wm_name},
    {"_NET_WM_ICON", &Atoms::net_wm_icon},
    {"_NET_MOVERESIZE_WINDOW", &Atoms::net_moveresize_window},
    {"_NET_WM_MOVERESIZE", &Atoms::net_wm_moveresize},
    {"_NET_SUPPORTED", &Atoms::net_supported},
    {"_NET_SUPPORTING_WM_CHECK", &Atoms::net_supporting_wm_check},
    {"_NET_ACTIVE_WINDOW", &Atoms::net_active_window},
    {"INCR", &Atoms::incr},
}};

}  // namespace

// Yields one string per table entry, in table order, since intern_atoms matches names to fields by
// index. The entry with a null name becomes the per-screen selection: screen_num 0 gives
// _XSETTINGS_S0, 1 gives _XSETTINGS_S1.
std::vector<std::string> atom_names(int screen_num) {
  std::vector<std::string> names;
  for (const auto& [name, member] : kAtomTable) {
    names.push_back(name != nullptr ? std::string(name)
                                    : fmt::format("_XSETTINGS_S{}", screen_num));
  }
  return names;
}

errors::Result<Atoms> intern_atoms(xcb_connection_t* connection, int screen_num) {
  Atoms atoms;
  const std::vector<std::string> names = atom_names(screen_num);
  // Every request is sent before the first reply is awaited: one round trip
  // to the server instead of one per atom.
  std::vector<xcb_intern_atom_cookie_t> cookies;
  cookies.reserve(names.size());
  for (const std::string& name : names) {
    // The 0 is only_if_exists: the server creates a name it does not know yet instead of answering
    // with no atom.
    cookies.push_back(
        xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(name.size()), name.data()));
  }
  for (std::size_t i = 0; i < names.size(); ++i) {
    const std::string& name = names[i];
    auto reply = send_and_wait_request(connection, cookies[i], xcb_intern_atom_reply, [&] {
      return request_text("InternAtom", {{"only_if_exists", "false"}, {"name", name}});
    });
    if (!reply) {
      // The replies up to i have been taken, but the later requests are already sent. Discarding
      // by sequence number keeps xcb from holding replies that nobody will collect: a failure at i
      // = 2 discards 3 to 40.
      for (std::size_t rest = i + 1; rest < cookies.size(); ++rest) {
        xcb_discard_reply(connection, cookies[rest].sequence);
      }
      return std::unexpected(std::move(reply.error()));
    }
    atoms.*(kAtomTable[i].second) = (*reply)->atom;
  }
  return atoms;
}

}  // namespace window::x11
