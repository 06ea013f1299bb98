/*
 * Connects keyboard input to an X input method and turns the library's callbacks into the
 * program's own. create makes the library client and watches the root, set_callbacks registers the
 * handlers and starts the opening, and on_open, on_context and on_disconnected advance the state
 * as answers arrive. window_ is where the focus is now, while context_window_ is the window the
 * held or requested context was made for; update_pos and on_context compare the two, so a context
 * for a window that lost the focus is destroyed.
 */
#include "window/x11/xim-client.h"

#include <xcb-imdkit/encoding.h>
#include <xcb-imdkit/imclient.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "logging/log.h"
#include "utf8/validate.h"
#include "window/log-targets.h"

namespace window::x11 {

// Defined here so that the header can hold the table by pointer without including the library's
// headers. The destructor has to stay in this file too, where the type is complete.
struct XimCallbackTable {
  xcb_xim_im_callback callbacks{};
};

namespace {

// Receives the library's printf-style messages. A message longer than 1023 characters is cut by
// vsnprintf, and trailing newlines go because each message becomes one log entry.
void log_library(const char* format, ...) {
  char buffer[1024];
  va_list args;
  va_start(args, format);
  std::vsnprintf(buffer, sizeof(buffer), format, args);
  va_end(args);
  std::string_view message(buffer);
  while (message.ends_with('\n')) message.remove_suffix(1);
  logging::debug(kX11ConnectionLogTarget, "Ime: {}", message);
}

XimClient* self_of(void* p) { return static_cast<XimClient*>(p); }

}  // namespace

// Returns a client even when the library gives no im_; the methods then check for null, and
// process_event takes no events. Nothing is opened here: that waits for set_callbacks, so the
// handlers are in place first.
std::unique_ptr<XimClient> XimClient::create(xcb_connection_t* connection, int screen,
                                             std::uint32_t input_style,
                                             const std::optional<std::string>& im_name) {
  std::unique_ptr<XimClient> client(new XimClient());
  client->input_style_ = input_style;
  client->im_ = xcb_xim_create(connection, screen, im_name ? im_name->c_str() : nullptr);
  if (client->im_ == nullptr) return client;
  xcb_xim_set_log_handler(client->im_, log_library);
  xcb_xim_set_use_compound_text(client->im_, true);
  xcb_xim_set_use_utf8_string(client->im_, true);
  client->watch_servers(connection, screen);
  return client;
}

// Leaves servers_atom_ at 0 when the screen number is out of range or a reply is missing;
// process_event then ignores property changes.
void XimClient::watch_servers(xcb_connection_t* connection, int screen) {
  auto roots = xcb_setup_roots_iterator(xcb_get_setup(connection));
  // xcb_screen_next lowers rem, so a number past the last screen ends with rem at 0 and no screen
  // to read.
  for (int i = 0; i < screen && roots.rem > 0; ++i) xcb_screen_next(&roots);
  if (roots.rem == 0) return;
  root_ = roots.data->root;
  constexpr std::string_view kName = "XIM_SERVERS";
  auto* atom = xcb_intern_atom_reply(
      connection, xcb_intern_atom(connection, 0, kName.size(), kName.data()), nullptr);
  // The current mask is needed because setting an event mask replaces the client's previous one on
  // that window.
  auto* attributes = xcb_get_window_attributes_reply(
      connection, xcb_get_window_attributes(connection, root_), nullptr);
  if (atom != nullptr && attributes != nullptr) {
    servers_atom_ = atom->atom;
    // Added to what this client already selects on the root.
    const std::uint32_t mask = attributes->your_event_mask | XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(connection, root_, XCB_CW_EVENT_MASK, &mask);
  }
  std::free(atom);
  std::free(attributes);
}

XimClient::~XimClient() {
  if (im_ == nullptr) return;
  xcb_xim_close(im_);
  xcb_xim_destroy(im_);
}

// The callbacks are stored even without an im_, so has_preedit_callbacks still answers from them.
void XimClient::set_callbacks(Callbacks callbacks) {
  callbacks_ = std::move(callbacks);
  if (im_ == nullptr) return;
  table_ = std::make_unique<XimCallbackTable>();
  xcb_xim_im_callback& table = table_->callbacks;
  table.forward_event = on_forward;
  table.commit_string = on_commit;
  // Left null when the program gave no handler, so the table itself shows which pre-edit messages
  // are wanted.
  if (callbacks_.preedit_draw) table.preedit_draw = on_preedit_draw;
  if (callbacks_.preedit_done) table.preedit_done = on_preedit_done;
  table.disconnected = on_disconnected;
  xcb_xim_set_im_callback(im_, &table, this);
  // The context is made on the first window that gets the focus.
  xcb_xim_open(im_, on_open, true, this);
}

// The order matters: the root's property change is noted, the library gets its look, and only then
// are keys handled. A key that finds no context returns false, so the caller handles it as plain
// input while a context is being made.
bool XimClient::process_event(const xcb_generic_event_t& event) {
  ++events_offered_;
  if (im_ == nullptr) return false;
  auto* raw = const_cast<xcb_generic_event_t*>(&event);
  // The top bit marks events sent by another client: a sent PropertyNotify arrives as 156, and 156
  // & 0x7f is 28, its usual type.
  const std::uint8_t type = event.response_type & 0x7f;
  // Looked at before the library, which may take the event for itself.
  if (type == XCB_PROPERTY_NOTIFY) {
    const auto& property = reinterpret_cast<const xcb_property_notify_event_t&>(event);
    if (property.window == root_ && property.atom == servers_atom_ && servers_atom_ != 0) {
      open_wanted_ = true;
    }
  }
  if (xcb_xim_filter_event(im_, raw)) return true;
  if (type != XCB_KEY_PRESS && type != XCB_KEY_RELEASE) return false;
  if (!context_) {
    if (!opened_) {
      // Opening asks the display twice and waits for each answer: without
      // an input method that would be on every key, so it is tried again
      // only once the list of input methods changed (or one went away).
      if (open_wanted_) {
        // Cleared before the attempt, so one change of the server list leads to one attempt, not
        // one per key.
        open_wanted_ = false;
        xcb_xim_open(im_, on_open, true, this);
      }
    } else {
      create_context();
    }
    return false;
  }
  // Key releases share the layout of key presses in xcb, so one cast serves both.
  xcb_xim_forward_event(im_, *context_, reinterpret_cast<xcb_key_press_event_t*>(raw));
  return true;
}

// Window and spot are remembered even while nothing is open, so that on_open can make the context
// from them. If a request is already pending, create_context does nothing and on_context notices
// the changed window.
void XimClient::update_pos(xcb_window_t window, std::int16_t x, std::int16_t y) {
  window_ = window;
  spot_x_ = x;
  spot_y_ = y;
  if (im_ == nullptr || !opened_) return;
  if (context_ && context_window_ != window) {
    xcb_xim_destroy_ic(im_, *context_, nullptr, nullptr);
    context_.reset();
  }
  if (!context_) {
    create_context();
    return;
  }
  send_spot();
}

// Sends at most one request at a time; context_ is filled later, by on_context. Does nothing until
// update_pos has named a window.
void XimClient::create_context() {
  if (im_ == nullptr || !opened_ || context_pending_ || window_ == 0) return;
  xcb_point_t spot{spot_x_, spot_y_};
  xcb_xim_nested_list preedit =
      xcb_xim_create_nested_list(im_, XCB_XIM_XNSpotLocation, &spot, nullptr);
  context_pending_ = xcb_xim_create_ic(im_, on_context, this, XCB_XIM_XNInputStyle, &input_style_,
                                       XCB_XIM_XNClientWindow, &window_, XCB_XIM_XNFocusWindow,
                                       &window_, XCB_XIM_XNPreeditAttributes, &preedit, nullptr);
  // Recorded only for a request that was sent, so on_context can tell which window its answer is
  // for.
  if (context_pending_) context_window_ = window_;
  logging::debug(kX11ConnectionLogTarget, "Ime: asked for an input context on window {}: {}",
                 window_, context_pending_ ? "sent" : "refused");
  std::free(preedit.data);
}

// Needs an open context: update_pos calls it only after checking. It also sets the focus on the
// context again with each move of the spot.
void XimClient::send_spot() {
  xcb_point_t spot{spot_x_, spot_y_};
  xcb_xim_nested_list preedit =
      xcb_xim_create_nested_list(im_, XCB_XIM_XNSpotLocation, &spot, nullptr);
  xcb_xim_set_ic_values(im_, *context_, nullptr, nullptr, XCB_XIM_XNPreeditAttributes, &preedit,
                        nullptr);
  std::free(preedit.data);
  xcb_xim_set_ic_focus(im_, *context_);
}

// The server's encoding decides the path: UTF-8 is only repaired, anything else is converted from
// compound text first. Missing, empty or unconvertible text gives an empty string.
std::string XimClient::to_utf8(const char* bytes, std::size_t length) const {
  if (bytes == nullptr || length == 0) return {};
  if (xcb_xim_get_encoding(im_) == XCB_XIM_UTF8_STRING) {
    return utf8::replace_invalid(std::string_view(bytes, length));
  }
  std::size_t converted_length = 0;
  char* converted = xcb_compound_text_to_utf8(bytes, length, &converted_length);
  if (converted == nullptr) return {};
  // Copied into a string before the library's buffer is freed.
  std::string out = utf8::replace_invalid(std::string_view(converted, converted_length));
  std::free(converted);
  return out;
}

void XimClient::on_open(xcb_xim_t*, void* p) {
  XimClient* self = self_of(p);
  logging::debug(kX11ConnectionLogTarget, "Ime: the input method is open");
  self->opened_ = true;
  self->create_context();
}

// Ends the pending request. If the focus went from window A to B meanwhile, context_window_ is
// still A, so this context is destroyed and one for B is requested; the pending flag must be
// cleared first or create_context would return at once.
void XimClient::on_context(xcb_xim_t*, xcb_xic_t ic, void* p) {
  XimClient* self = self_of(p);
  self->context_pending_ = false;
  self->context_ = ic;
  if (self->context_window_ != self->window_) {
    // The focus moved on while the context was made.
    xcb_xim_destroy_ic(self->im_, ic, nullptr, nullptr);
    self->context_.reset();
    self->create_context();
    return;
  }
  xcb_xim_set_ic_focus(self->im_, ic);
}

void XimClient::on_commit(xcb_xim_t*, xcb_xic_t, std::uint32_t, char* text, std::uint32_t length,
                          std::uint32_t*, std::size_t, void* p) {
  XimClient* self = self_of(p);
  if (self->callbacks_.commit) {
    // The text goes to the context's window, which can differ from window_ while a new context is
    // awaited.
    self->callbacks_.commit(self->context_window_, self->to_utf8(text, length));
  }
}

void XimClient::on_forward(xcb_xim_t*, xcb_xic_t, xcb_key_press_event_t* event, void* p) {
  XimClient* self = self_of(p);
  if (self->callbacks_.forward) self->callbacks_.forward(*event);
}

void XimClient::on_preedit_draw(xcb_xim_t*, xcb_xic_t, xcb_im_preedit_draw_fr_t* frame, void* p) {
  XimClient* self = self_of(p);
  if (!self->callbacks_.preedit_draw) return;
  self->callbacks_.preedit_draw(self->context_window_,
                                self->to_utf8(reinterpret_cast<const char*>(frame->preedit_string),
                                              frame->length_of_preedit_string));
}

void XimClient::on_preedit_done(xcb_xim_t*, xcb_xic_t, void* p) {
  XimClient* self = self_of(p);
  if (self->callbacks_.preedit_done) self->callbacks_.preedit_done(self->context_window_);
}

// Forgets the context without destroying it, as its server is gone. Setting open_wanted_ lets the
// next unclaimed key try to open again, without waiting for XIM_SERVERS to change.
void XimClient::on_disconnected(xcb_xim_t*, void* p) {
  XimClient* self = self_of(p);
  self->opened_ = false;
  self->open_wanted_ = true;
  self->context_pending_ = false;
  self->context_.reset();
}

}  // namespace window::x11
