// The window as a drop target of the Xdnd protocol (version 5 announced):
// files, links and text dropped by other programs become DroppedFile,
// DroppedUrl and DroppedString events. The window is never a drag source.
// The dropped data arrives as a selection conversion, through the same
// SelectionNotify as the clipboard.

#include <algorithm>
#include <cstring>

#include "logging/log.h"
#include "utf8/validate.h"
#include "window/log-targets.h"
#include "window/x11/text-decode.h"
#include "window/x11/uri-list.h"
#include "window/x11/x-connection.h"
#include "window/x11/x-window.h"
#include "window/x11/xcb-request.h"

namespace window::x11 {
namespace {

// Follows a drag from its entry into the window to the delivery of its data, with the drag_*
// fields carrying the state between messages. xdnd_event picks one data type on enter, answers
// positions with a status, and on drop asks for a conversion to that type. drop_data then decodes
// the arrived data, dispatches the matching event and tells the source that the drop is finished.
// An enter has to come first: other messages and data are ignored while no drag is in progress.
constexpr std::uint32_t kAccept = 1;         // XdndStatus: the drop would be taken
constexpr std::uint32_t kWantPositions = 2;  // XdndStatus: send every position
constexpr std::uint32_t kMoreThanThreeTypes = 1;

}  // namespace

// drag_source is both the destination and the message's window, so an enter must have set it. With
// an empty event mask the server hands the event to the client that created that window. A failed
// send is logged, not returned.
void XWindowInner::send_to_drag_source(xcb_atom_t type, const std::uint32_t (&data)[5]) {
  std::shared_ptr<XConnection> c = connection();
  xcb_connection_t* x = c->conn();
  xcb_client_message_event_t message{};
  message.response_type = XCB_CLIENT_MESSAGE;
  message.format = 32;
  message.window = drag_source;
  message.type = type;
  for (int i = 0; i < 5; ++i) message.data.data32[i] = data[i];
  c->log_error_later(
      xcb_send_event_checked(x, 0, drag_source, XCB_EVENT_MASK_NO_EVENT,
                             reinterpret_cast<const char*>(&message)),
      [&] {
        return request_text(
            "SendEvent",
            {{"propagate", "false"},
             {"destination", drag_source},
             {"event_mask", 0},
             {"event",
              fmt::format("ClientMessage {{ type: {}, data: [{}, {}, {}, {}, {}] }}",
                          c->atom_name(type), data[0], data[1], data[2], data[3], data[4])}});
      });
}

void XWindowInner::xdnd_event(xcb_atom_t type, const std::uint32_t (&data)[5]) {
  std::shared_ptr<XConnection> c = connection();
  const Atoms& atoms = c->atoms();
  xcb_connection_t* x = c->conn();
  if (type == atoms.xdnd_enter) {
    drag_in_progress = true;
    drag_source = data[0];
    // The low bit of data[1] says whether the types are in a property, the top byte is the
    // version: 0x05000001 is version 5 with a type list.
    const bool more_types = (data[1] & kMoreThanThreeTypes) != 0;
    logging::trace(kX11WindowLogTarget, "ClientMessage {}, Version {}, more than 3 types: {}",
                   c->atom_text(type), data[1] >> 24, more_types);
    drag_types.clear();
    if (more_types) {
      auto list = read_selection_value(x, drag_source, atoms.xdnd_type_list, XCB_ATOM_ATOM, false);
      if (!list) {
        logging::error(kX11WindowLogTarget, "xdnd: unable to get type list from source window: {}",
                       list.error().to_string());
      } else if (list->format == 32 && !list->too_large) {
        const std::size_t count = list->bytes.size() / 4;
        drag_types.resize(count);
        std::memcpy(drag_types.data(), list->bytes.data(), count * 4);
      }
    } else {
      for (int i = 2; i < 5; ++i) {
        if (data[i] != 0) drag_types.push_back(data[i]);
      }
    }
    // Reset first so that no type survives from an earlier drag. The order of the candidates is
    // the preference: a source that offers text before text/uri-list still has its files chosen.
    // With no match it stays 0.
    drag_target_type = 0;
    for (const xcb_atom_t wanted : {atoms.text_uri_list, atoms.text_x_moz_url, atoms.utf8_string}) {
      if (std::find(drag_types.begin(), drag_types.end(), wanted) != drag_types.end()) {
        drag_target_type = wanted;
        break;
      }
    }
    for (const xcb_atom_t t : drag_types) {
      logging::trace(kX11WindowLogTarget, "types offered: {}", c->atom_text(t));
    }
    logging::trace(kX11WindowLogTarget, "selected: {}", c->atom_text(drag_target_type));
    return;
  }
  if (!drag_in_progress || data[0] != drag_source) {
    logging::error(kX11WindowLogTarget,
                   "ClientMessage {} received, but no Xdnd in progress or source window mismatch",
                   c->atom_text(type));
    return;
  }
  if (type == atoms.xdnd_position) {
    drag_time = data[3];
    // Both root coordinates share one word, x in the upper half: 0x03200258 is (800, 600).
    const std::uint32_t root_x = data[2] >> 16;
    const std::uint32_t root_y = data[2] & 0xFFFF;
    drag_requested_action = data[4];
    drag_action = atoms.xdnd_action_copy;
    logging::trace(kX11WindowLogTarget, "ClientMessage {}, ({}, {}), timestamp: {}, action: {}",
                   c->atom_text(type), root_x, root_y, drag_time,
                   c->atom_text(drag_requested_action));
    // With a usable type the flags are 3. Without one they are 2: no acceptance, but positions are
    // still wanted.
    const std::uint32_t flags = drag_target_type != 0 ? kAccept | kWantPositions : kWantPositions;
    send_to_drag_source(atoms.xdnd_status, {window_id, flags, 0, 0, atoms.xdnd_action_copy});
  } else if (type == atoms.xdnd_leave) {
    drag_in_progress = false;
    logging::trace(kX11WindowLogTarget, "ClientMessage {}", c->atom_text(type));
  } else if (type == atoms.xdnd_drop) {
    drag_time = data[2];
    logging::trace(kX11WindowLogTarget, "ClientMessage {}, timestamp: {}", c->atom_text(type),
                   drag_time);
    // A chosen type only starts the conversion, and XdndFinished waits for drop_data. Without a
    // type no data will come, so the refusal goes out at once and the source can end its drag.
    if (drag_target_type != 0) {
      if (auto asked = convert_selection(atoms.xdnd_selection, drag_target_type, drag_time);
          !asked) {
        log_request_error(asked.error());
      }
    } else {
      logging::warn(kX11WindowLogTarget,
                    "XdndDrop received, but no target type selected. Ignoring.");
      send_to_drag_source(atoms.xdnd_finished, {window_id, 0, 0, 0, 0});
    }
  }
  // XdndStatus and XdndFinished belong to a drag we would be the source of.
}

// Reads the converted data from the xsel_data property of the requestor window and decodes it by
// event.target, the type it was converted to. A failed read is logged here and not passed to the
// caller.
errors::Result<void> XWindowInner::drop_data(const xcb_selection_notify_event_t& event) {
  std::shared_ptr<XConnection> c = connection();
  const Atoms& atoms = c->atoms();
  if (!drag_in_progress) {
    logging::warn(kX11WindowLogTarget,
                  "No Xdnd in progress, but received Xdnd selection. Ignoring.");
    return {};
  }
  auto value =
      read_selection_value(c->conn(), event.requestor, atoms.xsel_data, event.target, true);
  if (!value) {
    logging::error(kX11WindowLogTarget, "clipboard: err while getting clipboard property: {}",
                   value.error().to_string());
  } else if (value->format == 8 && !value->too_large) {
    const std::string& bytes = value->bytes;
    if (event.target == atoms.utf8_string) {
      events.dispatch(event::DroppedString{utf8::replace_invalid(bytes)});
    } else if (event.target == atoms.text_x_moz_url) {
      const std::string text = decode_utf16_or_utf8(
          {reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()});
      events.dispatch(event::DroppedUrl{parse_moz_url_lines(text)});
    } else if (event.target == atoms.text_uri_list) {
      std::vector<std::string> paths;
      // A line that yields no path is skipped, so the event may carry fewer paths than the list
      // has lines, or none.
      for (const std::string& line : drop_lines(utf8::replace_invalid(bytes))) {
        if (auto path = parse_uri_list_line(line)) paths.push_back(std::move(*path));
      }
      events.dispatch(event::DroppedFile{std::move(paths)});
    }
  }
  send_to_drag_source(atoms.xdnd_finished, {window_id, 1, drag_action, 0, 0});
  return {};
}

}  // namespace window::x11
