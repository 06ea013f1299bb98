// The clipboard and the primary selection of an X11 window, after the ICCCM
// with a small subset: text only, one conversion per request. A read asks
// the owner for UTF8_STRING, then for STRING when it refuses; an owner that
// sends a large text in parts (INCR) is read part by part, up to
// kMaxSelectionBytes in all. The text we offer is answered as UTF8_STRING
// and STRING alike, in one property. Selection text never appears in the
// log, only its length.

#include <cstring>

#include "logging/log.h"
#include "utf8/validate.h"
#include "window/log-targets.h"
#include "window/x11/x-connection.h"
#include "window/x11/x-window.h"
#include "window/x11/xcb-request.h"

namespace window::x11 {
namespace {

const char* selector_name(Clipboard which) {
  return which == Clipboard::Clipboard ? "Clipboard" : "PrimarySelection";
}

// Each Latin-1 byte is the code point of the same number, so one byte becomes one or two. 0xE9
// becomes 0xC3 (0xC0 | 3) and 0xA9 (0x80 | 0x29). The reserved size is exact for plain ASCII and a
// lower bound otherwise.
std::string latin1_to_utf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (const char ch : bytes) {
    const auto c = static_cast<unsigned char>(ch);
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

xcb_atom_t selection_atom(const XConnection& c, Clipboard which) {
  return which == Clipboard::Clipboard ? c.atoms().clipboard
                                       : static_cast<xcb_atom_t>(XCB_ATOM_PRIMARY);
}

errors::Result<void> flush_after_selection_update(const std::shared_ptr<XConnection>& c) {
  if (auto flushed = c->flush(); !flushed) {
    return std::unexpected(
        std::move(flushed.error()).add_context("flushing after updating selection"));
  }
  return {};
}

// Everything but PRIMARY counts as the clipboard, so the caller must have turned other selections
// away first, as selection_notify does.
Clipboard selector_of(xcb_atom_t selection) {
  return selection == XCB_ATOM_PRIMARY ? Clipboard::PrimarySelection : Clipboard::Clipboard;
}

void supersede(std::optional<executor::Promise<std::string>>& slot) {
  // A read that nobody will answer any more ends with an error, not in a wait.
  if (slot) slot->result(errors::fail("clipboard read superseded"));
  slot.reset();
}

}  // namespace

// Text comes in 8-bit units, so any other format yields an empty string. STRING is defined as
// Latin-1 and is converted; every other type is taken as UTF-8, with invalid sequences replaced,
// so the result can always be used as UTF-8.
std::string selection_text(xcb_atom_t type, std::uint8_t format, std::string_view bytes) {
  if (format != 8) return {};
  if (type == XCB_ATOM_STRING) return latin1_to_utf8(bytes);
  return utf8::replace_invalid(bytes);
}

// An error is returned only when the request itself fails. A value of another type or one over the
// limit comes back as a success without bytes, so callers must look at `type` and `too_large`
// before they trust an empty `bytes`.
errors::Result<SelectionValue> read_selection_value(xcb_connection_t* x, xcb_window_t window,
                                                    xcb_atom_t property, xcb_atom_t type,
                                                    bool delete_property) {
  // GetProperty counts its length in units of four bytes, hence the division.
  constexpr std::uint32_t kWords = kMaxSelectionBytes / 4;
  auto reply = send_and_wait_request(
      x, xcb_get_property(x, delete_property ? 1 : 0, window, property, type, 0, kWords),
      xcb_get_property_reply, [&] {
        return request_text("GetProperty", {{"delete", delete_property ? "true" : "false"},
                                            {"window", window},
                                            {"property", property},
                                            {"type", type},
                                            {"long_offset", 0},
                                            {"long_length", kWords}});
      });
  if (!reply) return std::unexpected(std::move(reply.error()));
  SelectionValue value;
  value.type = (*reply)->type;
  value.format = (*reply)->format;
  // This test must come before the size test. On a type mismatch the server sends the real type,
  // no data, and the full length in `bytes_after`, so a small property of another type would
  // otherwise be reported as too large. selection_notify relies on this to recognise an INCR
  // answer.
  if (type != XCB_GET_PROPERTY_TYPE_ANY && value.type != type) return value;
  // Bytes left over on the server mean the value did not fit the limit. The truncated part is
  // dropped, and the server does not delete a property that was read incompletely, even when
  // `delete_property` is set.
  if ((*reply)->bytes_after > 0) {
    logging::warn(kX11WindowLogTarget, "{}", kSelectionTooLarge);
    value.too_large = true;
    return value;
  }
  const auto* bytes = static_cast<const char*>(xcb_get_property_value(reply->get()));
  value.bytes.assign(bytes, static_cast<std::size_t>(xcb_get_property_value_length(reply->get())));
  return value;
}

// Success means only that the server accepted the request. The text comes later, announced by a
// SelectionNotify event that selection_notify handles. Both selections use the same property,
// XSEL_DATA, on this window.
errors::Result<void> XWindowInner::convert_selection(xcb_atom_t selection, xcb_atom_t target,
                                                     xcb_timestamp_t time) {
  std::shared_ptr<XConnection> c = connection();
  xcb_connection_t* x = c->conn();
  const xcb_atom_t property = c->atoms().xsel_data;
  return send_request_no_reply(
      x, xcb_convert_selection_checked(x, window_id, selection, target, property, time), [&] {
        return request_text("ConvertSelection", {{"requestor", window_id},
                                                 {"selection", c->atom_name(selection)},
                                                 {"target", c->atom_name(target)},
                                                 {"property", "XSEL_DATA"},
                                                 {"time", time}});
      });
}

void XWindowInner::request_clipboard(Clipboard which, executor::Promise<std::string> text) {
  std::shared_ptr<XConnection> c = connection();
  logging::trace(kX11WindowLogTarget,
                 "SEL: window_id={} Window::get_clipboard: {}, prepare promise, time={}", window_id,
                 selector_name(which), last_event_time);
  auto& slot = which == Clipboard::Clipboard ? clipboard_request : primary_request;
  // There is one slot per selection, so a second read of the same one ends the first with an
  // error.
  supersede(slot);
  // Its conversion would be stored in the property the parts arrive in.
  if (incremental_read) {
    // If the running transfer belongs to the same selection, its slot was emptied just above and
    // this call does nothing. If it belongs to the other one, that read ends here with an error.
    supersede(incremental_read->which == Clipboard::Clipboard ? clipboard_request : primary_request);
    incremental_read.reset();
  }
  // The promise is stored before the request goes out, since selection_notify finds it through the
  // slot. If the request fails no event will follow, so the promise is completed below with the
  // error.
  slot = std::move(text);
  const xcb_atom_t selection = selection_atom(*c, which);
  if (auto asked = convert_selection(selection, c->atoms().utf8_string, last_event_time); !asked) {
    slot->result(std::unexpected(std::move(asked.error())));
    slot.reset();
  }
}

errors::Result<void> XWindowInner::set_clipboard(Clipboard which, std::string text) {
  (which == Clipboard::Clipboard ? clipboard_text : primary_text) = std::move(text);
  // The text has to be stored first: update_selection_owner looks at the stored text to decide
  // whether to claim the selection or give it up.
  return update_selection_owner(which);
}

errors::Result<void> XWindowInner::selection_notify(const xcb_selection_notify_event_t& event) {
  std::shared_ptr<XConnection> c = connection();
  const Atoms& atoms = c->atoms();
  logging::trace(kX11WindowLogTarget,
                 "SEL: window_id={} SELECTION_NOTIFY received SelectionNotify {{ time: {}, "
                 "requestor: {}, property: {} }} selection.selection={} selection.target={}",
                 window_id, event.time, event.requestor, event.property,
                 c->atom_text(event.selection), c->atom_text(event.target));
  if (event.selection != XCB_ATOM_PRIMARY && event.selection != atoms.clipboard) {
    // Dropped data arrives through the same event and the same property, and is told apart by its
    // selection atom alone.
    if (event.selection == atoms.xdnd_selection && event.property == atoms.xsel_data) {
      return drop_data(event);
    }
    logging::trace(kX11WindowLogTarget, "SEL: window_id={} unknown selection {}", window_id,
                   c->atom_text(event.selection));
    return {};
  }
  auto& slot = event.selection == XCB_ATOM_PRIMARY ? primary_request : clipboard_request;
  xcb_connection_t* x = c->conn();

  // A property of None is how an owner refuses a conversion. Anything else means the answer has
  // been stored in the property named.
  if (event.property != XCB_ATOM_NONE) {
    // The property is not deleted by this read, because for an INCR answer the deletion is the
    // signal to start sending. It has to wait until `incremental_read` is in place.
    auto value = read_selection_value(x, event.requestor, event.property, event.target, false);
    if (!value) {
      logging::error(kX11WindowLogTarget, "clipboard: err while getting clipboard property: {}",
                     value.error().to_string());
      // A failed read gives the waiting caller an empty string, not an error; the cause goes to
      // the log.
      if (slot) slot->result(std::string());
      slot.reset();
      return {};
    }
    if (slot && value->type == atoms.incr && !value->too_large) {
      // Sent in parts: deleting the property below asks for the first. The
      // value is a lower bound of the size.
      auto announced = read_selection_value(x, event.requestor, event.property, atoms.incr, false);
      const auto* words = announced && announced->format == 32 && announced->bytes.size() >= 4
                              ? announced->bytes.data()
                              : nullptr;
      // An announcement that is missing or malformed counts as 0 and the transfer still starts.
      // The limit holds all the same, since incremental_part checks the running total.
      std::uint32_t at_least = 0;
      if (words != nullptr) std::memcpy(&at_least, words, sizeof at_least);
      logging::trace(kX11WindowLogTarget, "SEL: window_id={} -> incremental transfer of at least {} bytes",
                     window_id, at_least);
      if (at_least > kMaxSelectionBytes) {
        logging::warn(kX11WindowLogTarget, "{}", kSelectionTooLarge);
        slot->result(errors::fail(std::string(kSelectionTooLarge)));
        slot.reset();
      } else {
        // The slot keeps its promise for now; incremental_part completes it when the transfer
        // ends. The type and format here are placeholders that the first part replaces. If the
        // very first part is empty, they give an empty text.
        incremental_read = IncrementalRead{selector_of(event.selection), 0, 8, {}};
      }
    } else if (slot) {
      if (value->too_large) {
        slot->result(errors::fail(std::string(kSelectionTooLarge)));
      } else {
        // An owner that stored some other type than the one asked for ends up here with no bytes,
        // and the read completes with an empty string.
        slot->result(selection_text(event.target, value->format, value->bytes));
      }
      slot.reset();
    }
    // This runs even when no read is waiting, so a late answer does not leave its text on the
    // window.
    return send_request_no_reply(
        x, xcb_delete_property_checked(x, window_id, atoms.xsel_data), [&] {
          return request_text("DeleteProperty", {{"window", window_id}, {"property", "XSEL_DATA"}});
        });
  }

  // The fallback happens at most once per read: the answer to the second request has STRING as its
  // target and so skips this branch. The slot stays filled in between.
  if (event.target == atoms.utf8_string) {
    logging::trace(kX11WindowLogTarget,
                   "SEL: window_id={} -> UTF-8 selection data available, requesting STRING instead",
                   window_id);
    return convert_selection(event.selection, XCB_ATOM_STRING, last_event_time);
  }
  if (slot) {
    logging::trace(kX11WindowLogTarget,
                   "SEL: window_id={} -> no compatible selection data available, fulfil promise "
                   "with empty string",
                   window_id);
    slot->result(std::string());
    slot.reset();
  } else {
    logging::trace(kX11WindowLogTarget,
                   "SEL: window_id={} -> no compatible selection data available, and no promise. "
                   "weird!",
                   window_id);
  }
  return {};
}

errors::Result<void> XWindowInner::incremental_part() {
  if (!incremental_read) return {};
  std::shared_ptr<XConnection> c = connection();
  xcb_connection_t* x = c->conn();
  IncrementalRead& read = *incremental_read;
  // The slot is bound before `incremental_read` is reset further down. `read` points into that
  // optional and must not be used after the reset.
  auto& slot = read.which == Clipboard::Clipboard ? clipboard_request : primary_request;
  // Reading deletes the part, which asks the owner for the next.
  auto part = read_selection_value(x, window_id, c->atoms().xsel_data, XCB_GET_PROPERTY_TYPE_ANY, true);
  std::optional<errors::Result<std::string>> outcome;
  if (!part) {
    logging::error(kX11WindowLogTarget, "clipboard: err while getting clipboard property: {}",
                   part.error().to_string());
    // What had arrived so far is thrown away: the caller gets an empty string rather than half a
    // text.
    outcome = std::string();
  } else if (part->bytes.empty() && !part->too_large) {
    // The empty part ends the transfer.
    logging::trace(kX11WindowLogTarget, "SEL: window_id={} -> incremental transfer done, {} bytes",
                   window_id, read.bytes.size());
    // The conversion waits for the whole text. A UTF-8 character may be split between two parts,
    // and converting each part alone would replace both halves as invalid.
    outcome = selection_text(read.type, read.format, read.bytes);
  } else if (part->too_large || part->bytes.size() > kMaxSelectionBytes - read.bytes.size()) {
    logging::warn(kX11WindowLogTarget, "{}", kSelectionTooLarge);
    outcome = errors::fail(std::string(kSelectionTooLarge));
  } else {
    // Only the first part sets the type and the format, since an empty part never gets this far.
    if (read.bytes.empty()) {
      read.type = part->type;
      read.format = part->format;
    }
    read.bytes += part->bytes;
    // The transfer goes on: `incremental_read` and the promise both stay for the next part.
    return {};
  }
  incremental_read.reset();
  if (slot) {
    slot->result(std::move(*outcome));
    slot.reset();
  }
  return {};
}

errors::Result<void> XWindowInner::selection_request(const xcb_selection_request_event_t& event) {
  std::shared_ptr<XConnection> c = connection();
  const Atoms& atoms = c->atoms();
  xcb_connection_t* x = c->conn();
  logging::trace(kX11WindowLogTarget,
                 "SEL: window_id={} SelectionRequest {{ time: {}, owner: {}, requestor: {}, "
                 "selection: {}, target: {}, property: {} }}",
                 window_id, event.time, event.owner, event.requestor, event.selection, event.target,
                 event.property);
  logging::trace(kX11WindowLogTarget, "XSEL={}, UTF8={} PRIMARY={} clip={}", atoms.xsel_data,
                 atoms.utf8_string, static_cast<xcb_atom_t>(XCB_ATOM_PRIMARY), atoms.clipboard);

  // None tells the requestor that the conversion was refused. It stays None for an unknown target,
  // an unknown selection, or when we hold no text, and is replaced only after the property has
  // been written.
  xcb_atom_t reply_property = XCB_ATOM_NONE;
  if (event.target == atoms.targets) {
    logging::trace(kX11WindowLogTarget, "SEL: window_id={} requestor wants supported targets",
                   window_id);
    auto changed = send_request_no_reply(
        x,
        xcb_change_property_checked(x, XCB_PROP_MODE_REPLACE, event.requestor, event.property,
                                    XCB_ATOM_ATOM, 32, 1, &atoms.utf8_string),
        [&] {
          return request_text("ChangeProperty", {{"mode", "Replace"},
                                                 {"window", event.requestor},
                                                 {"property", event.property},
                                                 {"type", "ATOM"},
                                                 {"data", "[UTF8_STRING]"}});
        });
    if (!changed) return changed;
    reply_property = event.property;
  } else if (event.target == XCB_ATOM_STRING || event.target == atoms.utf8_string) {
    logging::trace(kX11WindowLogTarget, "SEL: window_id={} requestor wants string data", window_id);
    // A pointer to the optional keeps two cases apart without copying the text: null for a
    // selection we do not serve, and an empty optional for one where we offer nothing. Both end in
    // a refusal.
    const std::optional<std::string>* offered = nullptr;
    if (event.selection == XCB_ATOM_PRIMARY) offered = &primary_text;
    if (event.selection == atoms.clipboard) offered = &clipboard_text;
    if (offered != nullptr && offered->has_value()) {
      const std::string& text = **offered;
      auto changed = send_request_no_reply(
          x,
          xcb_change_property_checked(x, XCB_PROP_MODE_REPLACE, event.requestor, event.property,
                                      event.target, 8, static_cast<std::uint32_t>(text.size()),
                                      text.data()),
          [&] {
            return request_text("ChangeProperty", {{"mode", "Replace"},
                                                   {"window", event.requestor},
                                                   {"property", event.property},
                                                   {"type", c->atom_name(event.target)},
                                                   {"data_len", text.size()}});
          });
      if (!changed) return changed;
      reply_property = event.property;
    }
  }

  logging::trace(kX11WindowLogTarget, "SEL: window_id={} responding with selprop={}", window_id,
                 reply_property);
  xcb_selection_notify_event_t notify{};
  notify.response_type = XCB_SELECTION_NOTIFY;
  // Time, requestor, selection and target are copied from the request, so that the requestor can
  // match the answer to what it asked. The property must have been written before this event goes
  // out, because the requestor reads it on receipt.
  notify.time = event.time;
  notify.requestor = event.requestor;
  notify.selection = event.selection;
  notify.target = event.target;
  notify.property = reply_property;
  // With an empty event mask the server delivers the event to the client that created the
  // requestor's window, whatever events that client has selected.
  return send_request_no_reply(
      x,
      xcb_send_event_checked(x, 1, event.requestor, XCB_EVENT_MASK_NO_EVENT,
                             reinterpret_cast<const char*>(&notify)),
      [&] {
        return request_text(
            "SendEvent",
            {{"propagate", "true"},
             {"destination", event.requestor},
             {"event_mask", 0},
             {"event", fmt::format("SelectionNotify {{ property: {} }}", reply_property)}});
      });
}

errors::Result<void> XWindowInner::selection_clear(const xcb_selection_clear_event_t& event) {
  std::shared_ptr<XConnection> c = connection();
  logging::debug(kX11WindowLogTarget,
                 "SEL: window_id={} SelectionClear {{ time: {}, owner: {}, selection: {} }}",
                 window_id, event.time, event.owner, event.selection);
  Clipboard which;
  if (event.selection == XCB_ATOM_PRIMARY) {
    which = Clipboard::PrimarySelection;
  } else if (event.selection == c->atoms().clipboard) {
    which = Clipboard::Clipboard;
  } else {
    // Losing any other selection does not concern the stored texts.
    return {};
  }
  // A read in flight stays: the client that took the selection answers it.
  // Dropping it lost the paste whenever another program's copy and our
  // paste crossed on the wire.
  (which == Clipboard::Clipboard ? clipboard_text : primary_text).reset();
  // With the text gone, this call normally finds another owner and only flushes. If the server
  // still names this window as the owner, it gives the selection up.
  return update_selection_owner(which);
}

// Brings the server in line with the stored text. With a text, this window claims the selection,
// even if it owns it already. Without one, it gives the selection up if it is the owner and
// otherwise leaves it alone.
errors::Result<void> XWindowInner::update_selection_owner(Clipboard which) {
  std::shared_ptr<XConnection> c = connection();
  xcb_connection_t* x = c->conn();
  const xcb_atom_t selection = selection_atom(*c, which);
  auto owner = send_and_wait_request(
      x, xcb_get_selection_owner(x, selection), xcb_get_selection_owner_reply, [&] {
        return request_text("GetSelectionOwner", {{"selection", c->atom_name(selection)}});
      });
  if (!owner) return std::unexpected(std::move(owner.error()));
  const xcb_window_t current = (*owner)->owner;
  const bool offering = (which == Clipboard::Clipboard ? clipboard_text : primary_text).has_value();
  xcb_window_t new_owner = XCB_WINDOW_NONE;
  if (!offering) {
    // Setting the owner to None here would take the selection away from another program that holds
    // it.
    if (current != window_id) {
      logging::trace(kX11WindowLogTarget, "SEL: window_id={} current_owner={} owned={}", window_id,
                     current, false);
      return flush_after_selection_update(c);
    }
    logging::trace(kX11WindowLogTarget,
                   "SEL: window_id={} X thinks we own selection, but we don't: tell it to clear it",
                   window_id);
  } else {
    logging::trace(kX11WindowLogTarget,
                   "SEL: window_id={} currently owned by {}, tell X we now own it", window_id,
                   current);
    new_owner = window_id;
  }
  auto set = send_request_no_reply(
      x, xcb_set_selection_owner_checked(x, new_owner, selection, XCB_CURRENT_TIME), [&] {
        return request_text("SetSelectionOwner", {{"owner", new_owner},
                                                  {"selection", c->atom_name(selection)},
                                                  {"time", "CurrentTime"}});
      });
  if (!set) return set;
  return flush_after_selection_update(c);
}

}  // namespace window::x11
