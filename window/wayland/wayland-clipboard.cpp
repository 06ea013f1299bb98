// The clipboard and the primary selection on Wayland. Each seat has a data
// device (and a primary-selection device where the compositor has the
// protocol); they announce every new selection as an offer listing its
// types. Only an offer with text is kept: any new selection releases the
// one before, so that a paste never reads a selection that was replaced.
// Pasting asks the offer to write into a pipe and reads it on a thread of
// its own; copying offers our text and writes it when asked. A drag of
// files (text/uri-list) onto a window is accepted and its drop becomes a
// DroppedFile event.

#include <fcntl.h>
#include <unistd.h>
#include <wayland-client.h>

#include <thread>

#include "executor/schedule/spawn.h"
#include "logging/log.h"
#include "primary-selection-unstable-v1-client-protocol.h"
#include "window/log-targets.h"
#include "window/wayland/clipboard-pipes.h"
#include "window/wayland/wayland-connection.h"
#include "window/wayland/wayland-window.h"

namespace window::wayland {

namespace {

// Keeps each seat's selections and file drags in its SeatInfo and serves copy and paste from
// there. A new offer waits in an announced map while its types arrive; a selection or enter event
// then takes it out of the map and either keeps or destroys it. Listeners get the SeatInfo's
// address as their data, so it must not move between add_selection_devices and
// release_selection_devices. Copying creates a source whose send callback writes the stored text,
// and pasting has the kept offer fill a pipe. Pipes are read on detached threads, which answer
// through a promise or a task spawned for the GUI thread.
constexpr const char* kTextType = "text/plain;charset=utf-8";
constexpr const char* kUriListType = "text/uri-list";

// The cast holds only because the listeners in this file are registered with a SeatInfo pointer as
// their data.
SeatInfo& clipboard_seat_of(void* data) { return *static_cast<SeatInfo*>(data); }

// The stored text of our own source, written when another client pastes.
void send_text(std::string_view mime_type, bool ours, const std::string& text, int fd) {
  // A refused request still has to close the descriptor, or the pasting client would wait for an
  // end of file that does not come. `ours` is false when the request names a source that is no
  // longer the current one.
  if (mime_type != kTextType || !ours) {
    ::close(fd);
    return;
  }
  if (auto written = write_pipe_with_timeout(fd, text); !written) {
    logging::error(kWaylandWindowLogTarget, "while sending primary selection to pipe: {}",
                   written.error().to_string());
  }
}

// Reads the pipe off the GUI thread and answers the paste.
void read_on_thread(int fd, executor::Promise<std::string> text) {
  // The thread outlives this call, so it captures copies. The lambda is mutable so that it can
  // settle its copy of the promise.
  std::thread([fd, text]() mutable {
    auto read = read_pipe_with_timeout(fd, kMaxSelectionBytes);
    if (!read) {
      logging::error(kWaylandWindowLogTarget, "while reading clipboard: {}",
                     read.error().to_string());
      // A failed read settles the promise too, so that the paste ends with an error instead of
      // staying open.
      text.result(errors::failf("while reading clipboard: {}", read.error().to_string()));
      return;
    }
    text.result(normalize_newlines(std::move(*read)));
  }).detach();
}

// The dropped files, read off the GUI thread, reach the window as a task
// of the GUI thread; a window closed meanwhile gets nothing.
executor::Task<void> deliver_drop(std::uint64_t window_id, std::vector<std::string> paths) {
  // The connection is looked up when the task runs, not captured earlier, because it may have gone
  // while the pipe was being read.
  auto c = std::dynamic_pointer_cast<WaylandConnection>(Connection::get());
  if (!c) co_return;
  if (auto window = c->wayland_window_by_id(window_id)) {
    window->dispatch(event::DroppedFile{std::move(paths)});
  }
}

// Only the window's id goes to the thread. The window itself is neither kept alive nor touched off
// the GUI thread.
void read_drop_on_thread(int fd, std::uint64_t window_id) {
  std::thread([fd, window_id] {
    auto read = read_pipe_with_timeout(fd, kMaxSelectionBytes);
    if (!read) {
      logging::error(kWaylandWindowLogTarget, "Error while reading pipe from drop result: {}",
                     read.error().to_string());
      // After a failed read the window gets no event at all, not an empty list of files.
      return;
    }
    executor::spawn(deliver_drop(window_id, dropped_paths(*read))).detach();
  }).detach();
}

// Offers.
void offer_type(void* data, wl_data_offer* offer, const char* mime_type) {
  const std::string_view type = mime_type;
  // Called once for each type, so the flags add up and an offer may have both. The match is exact:
  // plain "text/plain" without the charset does not count as text.
  if (type == kTextType) clipboard_seat_of(data).announced_offers[offer].text = true;
  if (type == kUriListType) clipboard_seat_of(data).announced_offers[offer].uri_list = true;
}
void offer_source_actions(void*, wl_data_offer*, std::uint32_t) {}
void offer_action(void*, wl_data_offer*, std::uint32_t) {}
// The slots follow the protocol's event order. Events of no interest still need a function, since
// libwayland aborts when it dispatches to a null one.
const wl_data_offer_listener kOfferListener = {offer_type, offer_source_actions, offer_action};

// The listener has to be attached here, because the offer's type events come right after this one
// and would otherwise be lost.
void device_data_offer(void* data, wl_data_device*, wl_data_offer* offer) {
  clipboard_seat_of(data).announced_offers[offer] = {};
  wl_data_offer_add_listener(offer, &kOfferListener, data);
}
// Clears the pointer and the id after destroying the offer, so calling it with no drag under way
// changes nothing. Enter, leave, drop and seat release all rely on that.
void end_drag(SeatInfo& seat) {
  if (seat.drag_offer != nullptr) {
    logging::trace(kWaylandWindowLogTarget, "DnD: session ended for window_id={}",
                   seat.drag_window_id);
    wl_data_offer_destroy(seat.drag_offer);
  }
  seat.drag_offer = nullptr;
  seat.drag_window_id = 0;
}

void device_enter(void* data, wl_data_device*, std::uint32_t serial, wl_surface* surface,
                  wl_fixed_t, wl_fixed_t, wl_data_offer* offer) {
  SeatInfo& seat = clipboard_seat_of(data);
  // An offer left from an earlier drag would leak when drag_offer is overwritten below.
  end_drag(seat);
  if (offer == nullptr) return;
  // Copied, because the next line erases the entry. Once out of the map, the offer is not
  // destroyed again by release_selection_devices.
  const SeatInfo::OfferTypes types = seat.announced_offers[offer];
  seat.announced_offers.erase(offer);
  std::optional<std::uint64_t> window_id;
  // The event names a surface while the rest of the code works with window ids. A surface that is
  // none of our windows leaves window_id empty, and the drag is refused.
  for (const auto& [id, window] : seat.owner->state().windows) {
    if (window->surface == surface) window_id = id;
  }
  // Only files are taken; anything else dragged over us is refused.
  if (!window_id || !types.uri_list) {
    // Accepting with a null type is how the protocol says that a drop here would not be taken.
    wl_data_offer_accept(offer, serial, nullptr);
    wl_data_offer_destroy(offer);
    return;
  }
  wl_data_offer_accept(offer, serial, kUriListType);
  // Actions exist from version 3 of the offer on; the request would be a protocol error on an
  // older one.
  if (wl_data_offer_get_version(offer) >= 3) {
    wl_data_offer_set_actions(offer, WL_DATA_DEVICE_MANAGER_DND_ACTION_COPY,
                              WL_DATA_DEVICE_MANAGER_DND_ACTION_NONE);
  }
  // From here the seat owns the offer, until end_drag destroys it.
  seat.drag_offer = offer;
  seat.drag_window_id = *window_id;
  logging::trace(kWaylandWindowLogTarget, "DnD: session started for window_id={}", *window_id);
}
void device_leave(void* data, wl_data_device*) { end_drag(clipboard_seat_of(data)); }
void device_motion(void*, wl_data_device*, std::uint32_t, wl_fixed_t, wl_fixed_t) {}
void device_drop(void* data, wl_data_device*) {
  SeatInfo& seat = clipboard_seat_of(data);
  // Null when no drag was accepted, or when it has already ended.
  if (seat.drag_offer == nullptr) {
    logging::warn(kWaylandWindowLogTarget, "DnD: in drop_performed but no session active");
    return;
  }
  int fds[2];
  // Close-on-exec keeps the pipe out of child processes. A child holding the write end would keep
  // the reader from ever seeing the end of the file.
  if (::pipe2(fds, O_CLOEXEC) != 0) {
    logging::error(kWaylandWindowLogTarget, "Unable to receive data: {}", std::strerror(errno));
    end_drag(seat);
    return;
  }
  // libwayland duplicates the descriptor when it queues the request, so our write end can be
  // closed at once.
  wl_data_offer_receive(seat.drag_offer, kUriListType, fds[1]);
  ::close(fds[1]);
  if (wl_data_offer_get_version(seat.drag_offer) >= 3) wl_data_offer_finish(seat.drag_offer);
  // The request is only buffered until now. Without the flush the thread could wait on a source
  // that has not been asked to write.
  wl_display_flush(seat.owner->state().display);
  // Must come before end_drag, which resets drag_window_id to 0.
  read_drop_on_thread(fds[0], seat.drag_window_id);
  end_drag(seat);
}
void device_selection(void* data, wl_data_device*, wl_data_offer* offer) {
  SeatInfo& seat = clipboard_seat_of(data);
  // The comparison keeps an offer that is announced as the selection again from being destroyed
  // just before it is stored.
  if (seat.data_offer != nullptr && seat.data_offer != offer) wl_data_offer_destroy(seat.data_offer);
  seat.data_offer = nullptr;
  // A null offer means that there is no selection any more. data_offer is already null by then, so
  // the next paste fails with "no data offer".
  if (offer == nullptr) return;
  const bool has_text = seat.announced_offers[offer].text;
  // Taken out of the map whether it is kept or not, so that the offer is destroyed only once.
  seat.announced_offers.erase(offer);
  if (has_text) {
    seat.data_offer = offer;
  } else {
    wl_data_offer_destroy(offer);
  }
}
const wl_data_device_listener kDeviceListener = {device_data_offer, device_enter, device_leave,
                                                 device_motion,     device_drop,  device_selection};

void primary_offer_type(void* data, zwp_primary_selection_offer_v1* offer, const char* mime_type) {
  if (std::string_view(mime_type) == kTextType) {
    // One flag is enough here, where announced_offers needs two: files are not taken from the
    // primary selection.
    clipboard_seat_of(data).announced_primary_offers[offer] = true;
  }
}
const zwp_primary_selection_offer_v1_listener kPrimaryOfferListener = {primary_offer_type};

void primary_device_offer(void* data, zwp_primary_selection_device_v1*,
                          zwp_primary_selection_offer_v1* offer) {
  // Starts as having no text; primary_offer_type sets it to true if the text type is announced
  // before the selection event.
  clipboard_seat_of(data).announced_primary_offers[offer] = false;
  zwp_primary_selection_offer_v1_add_listener(offer, &kPrimaryOfferListener, data);
}
// Follows the same steps as device_selection, on the primary selection's own offer and map.
void primary_device_selection(void* data, zwp_primary_selection_device_v1*,
                              zwp_primary_selection_offer_v1* offer) {
  SeatInfo& seat = clipboard_seat_of(data);
  if (seat.primary_offer != nullptr && seat.primary_offer != offer) {
    zwp_primary_selection_offer_v1_destroy(seat.primary_offer);
  }
  seat.primary_offer = nullptr;
  if (offer == nullptr) return;
  const bool has_text = seat.announced_primary_offers[offer];
  seat.announced_primary_offers.erase(offer);
  if (has_text) {
    seat.primary_offer = offer;
  } else {
    zwp_primary_selection_offer_v1_destroy(offer);
  }
}
const zwp_primary_selection_device_v1_listener kPrimaryDeviceListener = {primary_device_offer,
                                                                         primary_device_selection};

// Our sources.
void source_target(void*, wl_data_source*, const char*) {}
// Comparing the source with the current one keeps a request made to a replaced source from being
// given the newer text.
void source_send(void* data, wl_data_source* source, const char* mime_type, std::int32_t fd) {
  SeatInfo& seat = clipboard_seat_of(data);
  send_text(mime_type, source == seat.copy_paste_source, seat.copy_paste_text, fd);
}
// Sent when the source is no longer in use, for instance after another client copied. Text is
// cleared only for the current source, so a late cancel of an older one leaves the newer text
// alone.
void source_cancelled(void* data, wl_data_source* source) {
  SeatInfo& seat = clipboard_seat_of(data);
  if (seat.copy_paste_source == source) {
    seat.copy_paste_source = nullptr;
    seat.copy_paste_text.clear();
  }
  wl_data_source_destroy(source);
}
void source_dnd_drop_performed(void*, wl_data_source*) {}
void source_dnd_finished(void*, wl_data_source*) {}
void source_action(void*, wl_data_source*, std::uint32_t) {}
const wl_data_source_listener kSourceListener = {source_target,           source_send,
                                                 source_cancelled,        source_dnd_drop_performed,
                                                 source_dnd_finished,     source_action};

void primary_source_send(void* data, zwp_primary_selection_source_v1* source, const char* mime_type,
                         std::int32_t fd) {
  SeatInfo& seat = clipboard_seat_of(data);
  send_text(mime_type, source == seat.primary_source, seat.primary_text, fd);
}
// The counterpart of source_cancelled, with the same check before the stored text is cleared.
void primary_source_cancelled(void* data, zwp_primary_selection_source_v1* source) {
  SeatInfo& seat = clipboard_seat_of(data);
  if (seat.primary_source == source) {
    seat.primary_source = nullptr;
    seat.primary_text.clear();
  }
  zwp_primary_selection_source_v1_destroy(source);
}
const zwp_primary_selection_source_v1_listener kPrimarySourceListener = {primary_source_send,
                                                                         primary_source_cancelled};

}  // namespace

// The null checks let this be called again for the same seat: it adds only a device that is
// missing and whose manager is there.
void WaylandConnection::add_selection_devices(SeatInfo& seat) {
  if (seat.data_device == nullptr && state_->data_device_manager != nullptr) {
    seat.data_device = wl_data_device_manager_get_data_device(state_->data_device_manager, seat.seat);
    wl_data_device_add_listener(seat.data_device, &kDeviceListener, &seat);
  }
  // Without the manager primary_device stays null, and set_clipboard and request_clipboard then
  // use the ordinary clipboard for both kinds.
  if (seat.primary_device == nullptr && state_->primary_selection_manager != nullptr) {
    seat.primary_device = zwp_primary_selection_device_manager_v1_get_device(
        state_->primary_selection_manager, seat.seat);
    zwp_primary_selection_device_v1_add_listener(seat.primary_device, &kPrimaryDeviceListener,
                                                 &seat);
  }
}

// An offer is in an announced map, or kept as a selection, or held by the drag, but not in two of
// these at once, so each is destroyed a single time.
void WaylandConnection::release_selection_devices(SeatInfo& seat) {
  for (auto& [offer, has_text] : seat.announced_offers) wl_data_offer_destroy(offer);
  seat.announced_offers.clear();
  for (auto& [offer, has_text] : seat.announced_primary_offers) {
    zwp_primary_selection_offer_v1_destroy(offer);
  }
  seat.announced_primary_offers.clear();
  if (seat.data_offer != nullptr) wl_data_offer_destroy(seat.data_offer);
  if (seat.primary_offer != nullptr) zwp_primary_selection_offer_v1_destroy(seat.primary_offer);
  if (seat.copy_paste_source != nullptr) wl_data_source_destroy(seat.copy_paste_source);
  if (seat.primary_source != nullptr) zwp_primary_selection_source_v1_destroy(seat.primary_source);
  if (seat.data_device != nullptr) wl_data_device_destroy(seat.data_device);
  if (seat.primary_device != nullptr) zwp_primary_selection_device_v1_destroy(seat.primary_device);
  end_drag(seat);
  // The nulls make a second release do nothing and let add_selection_devices create the devices
  // anew.
  seat.data_offer = nullptr;
  seat.primary_offer = nullptr;
  seat.copy_paste_source = nullptr;
  seat.primary_source = nullptr;
  seat.data_device = nullptr;
  seat.primary_device = nullptr;
}

// Picks the seat with the highest last serial, which stands for the latest input. On a tie the
// earlier seat stays: of serials 5, 9 and 9 the second seat is chosen. Returns null when there are
// no seats, which callers have to check.
SeatInfo* WaylandConnection::input_seat() {
  SeatInfo* best = nullptr;
  for (auto& seat : state_->seats) {
    if (best == nullptr || seat->last_serial > best->last_serial) best = seat.get();
  }
  return best;
}

// A selection set again with the serial of the one we offer already (a
// mouse selection and a copy taken in with the same input, or both kinds on
// a compositor without primary selection) changes that source's text: weston
// refuses a selection whose serial is not newer than the last, and the
// source before, destroyed, would have taken the selection with it.
errors::Result<void> WaylandWindowInner::set_clipboard(Clipboard which, std::string text) {
  auto c = connection();
  if (!c) return errors::fail("the Wayland connection is gone");
  SeatInfo* seat = c->input_seat();
  if (seat == nullptr) return errors::fail("the compositor offers no seat to hold a selection");
  WaylandState& state = c->state();
  // Read once, so that the serial sent with the selection and the one stored for the next
  // comparison are the same.
  const std::uint32_t serial = seat->last_serial;
  if (which == Clipboard::PrimarySelection && seat->primary_device != nullptr) {
    // With serial 7 for two copies in a row, the second only swaps the text that the existing
    // source will send. A copy with serial 8 goes on to make a new source.
    if (seat->primary_source != nullptr && seat->primary_serial == serial) {
      seat->primary_text = std::move(text);
      return {};
    }
    auto* source =
        zwp_primary_selection_device_manager_v1_create_source(state.primary_selection_manager);
    zwp_primary_selection_source_v1_add_listener(source, &kPrimarySourceListener, seat);
    zwp_primary_selection_source_v1_offer(source, kTextType);
    // The new source takes over before the old one is destroyed. The other way round, destroying
    // the source in use would leave a moment with no selection.
    zwp_primary_selection_device_v1_set_selection(seat->primary_device, source, serial);
    if (seat->primary_source != nullptr) zwp_primary_selection_source_v1_destroy(seat->primary_source);
    seat->primary_source = source;
    // Stored after the request but in time, since a send callback runs only when the connection's
    // events are next dispatched.
    seat->primary_text = std::move(text);
    seat->primary_serial = serial;
    return {};
  }
  // A primary selection also gets here when the seat has no primary device, and then shares the
  // clipboard's source, text and serial.
  if (seat->data_device == nullptr) return errors::fail("the seat has no data device");
  if (seat->copy_paste_source != nullptr && seat->copy_paste_serial == serial) {
    seat->copy_paste_text = std::move(text);
    return {};
  }
  auto* source = wl_data_device_manager_create_data_source(state.data_device_manager);
  wl_data_source_add_listener(source, &kSourceListener, seat);
  wl_data_source_offer(source, kTextType);
  wl_data_device_set_selection(seat->data_device, source, serial);
  // The old source goes only now that its successor is set, as with the primary selection above.
  if (seat->copy_paste_source != nullptr) wl_data_source_destroy(seat->copy_paste_source);
  seat->copy_paste_source = source;
  seat->copy_paste_text = std::move(text);
  seat->copy_paste_serial = serial;
  return {};
}

// The promise is settled once on each path: here with an error when no read can start, otherwise
// by the reading thread.
void WaylandWindowInner::request_clipboard(Clipboard which, executor::Promise<std::string> text) {
  auto c = connection();
  SeatInfo* seat = c ? c->input_seat() : nullptr;
  if (seat == nullptr) {
    text.result(errors::fail("no data offer"));
    return;
  }
  int fds[2];
  // Called only after an offer is known to exist, so the early returns have no descriptors to
  // close.
  auto make_pipe = [&]() -> errors::Result<void> {
    if (::pipe2(fds, O_CLOEXEC) != 0) return errors::failf("making a pipe: {}", std::strerror(errno));
    return {};
  };
  // The same choice as in set_clipboard, so a paste looks where a copy of that kind was put.
  if (which == Clipboard::PrimarySelection && seat->primary_device != nullptr) {
    if (seat->primary_offer == nullptr) {
      text.result(errors::fail("no primary selection offer"));
      return;
    }
    if (auto made = make_pipe(); !made) {
      text.result(std::unexpected(std::move(made.error())));
      return;
    }
    zwp_primary_selection_offer_v1_receive(seat->primary_offer, kTextType, fds[1]);
  } else {
    if (seat->data_offer == nullptr) {
      logging::error(kWaylandWindowLogTarget, "no data offer");
      text.result(errors::fail("no data offer"));
      return;
    }
    if (auto made = make_pipe(); !made) {
      text.result(std::unexpected(std::move(made.error())));
      return;
    }
    wl_data_offer_receive(seat->data_offer, kTextType, fds[1]);
  }
  // Our copy of the write end goes, so that the read ends when the owner closes.
  ::close(fds[1]);
  // Sends the buffered request now, so that the thread does not wait on an owner who has not heard
  // of the paste.
  wl_display_flush(c->state().display);
  read_on_thread(fds[0], std::move(text));
}

}  // namespace window::wayland
