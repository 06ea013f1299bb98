// Making an X11 window and the record's own life: creation, the id check of
// every operation, and the teardown of a window that was never closed.

#include "window/x11/x-window.h"

#include <unistd.h>
#include <xcb/present.h>

#include <cmath>
#include <iterator>
#include <limits>

#include "errors/panic.h"
#include "logging/log.h"
#include "startup-env/environment.h"
#include "window/log-targets.h"
#include "window/x11/x-connection.h"
#include "window/x11/xcb-request.h"

namespace window::x11 {
namespace {

// KeyPress, KeyRelease, ButtonPress, ButtonRelease, LeaveWindow,
// PointerMotion, ButtonMotion, StructureNotify, FocusChange, PropertyChange;
// no Exposure (the child window has it) and no EnterWindow.
constexpr std::uint32_t kTopLevelEventMask = 0x62206F;
// This is sent as one 32-bit item by address in new_window, so it has to stay a 32-bit object.
constexpr std::uint32_t kXdndVersion = 5;

}  // namespace

// The fraction is cut off: 96.9 gives 96. NaN, zero and negative values give 0. Converting a
// double that is out of range is undefined in C++, so large values are caught first. The test uses
// >= because the 64-bit maximum rounds up to 2^64 as a double, which itself no longer fits.
std::size_t dpi_to_dimension(double dpi) {
  if (std::isnan(dpi) || dpi <= 0) return 0;
  if (dpi >= static_cast<double>(std::numeric_limits<std::size_t>::max())) {
    return std::numeric_limits<std::size_t>::max();
  }
  return static_cast<std::size_t>(dpi);
}

// Only these exact combinations are special. TITLE with RESIZE, for example, matches none of them
// and falls through to 1, all decorations. The buttons and the resize flag, alone or together
// without TITLE, leave just the border.
std::uint32_t motif_decorations(input_types::WindowDecorationFlags decorations) {
  using F = input_types::WindowDecorationFlags;
  const std::uint8_t bits = decorations.bits();
  if (bits == 0) return 0;
  if (bits == F::TITLE.bits()) return 60;  // RESIZEH, TITLE, MENU, MINIMIZE
  if (bits == F::RESIZE.bits() || bits == F::INTEGRATED_BUTTONS.bits() ||
      bits == (F::INTEGRATED_BUTTONS | F::RESIZE).bits()) {
    return 2;  // BORDER
  }
  return 1;  // ALL
}

// A colormap of 0 means there is none. No result is returned: an error goes to log_error_later, so
// this can also be called from the destructor and on failure paths.
void free_colormap(XConnection& connection, xcb_colormap_t colormap) {
  if (colormap == 0) return;
  connection.log_error_later(xcb_free_colormap_checked(connection.conn(), colormap), [&] {
    return request_text("FreeColormap", {{"cmap", colormap}});
  });
}

// `handle_id` and `window_id` start out equal. `window_id` is 0 once the window has been
// destroyed, while `handle_id` keeps the old number, so that with_ops can notice the difference
// and still name the window in its error.
XWindowInner::XWindowInner(xcb_window_t window_id, xcb_window_t child_window_id,
                           xcb_colormap_t colormap, std::weak_ptr<XConnection> conn,
                           WindowEventSender events, WindowConfigHandle config, std::uint16_t width,
                           std::uint16_t height, double dpi, Appearance appearance)
    : handle_id(window_id),
      window_id(window_id),
      child_window_id(child_window_id),
      colormap(colormap),
      conn(std::move(conn)),
      events(std::move(events)),
      config(std::move(config)),
      width(width),
      height(height),
      dpi(dpi),
      appearance(appearance) {}

XWindowInner::~XWindowInner() {
  // The weak pointer is locked directly rather than through connection(), which panics when the
  // connection is gone. Here that case simply leaves nothing to do.
  std::shared_ptr<XConnection> c = conn.lock();
  if (!c) return;
  xcb_connection_t* x = c->conn();
  // The windows are gone already, but the colormap is a resource of its own and still has to be
  // freed.
  if (window_id == 0) {
    free_colormap(*c, colormap);
    return;
  }
  // A failed flush is logged and the teardown goes on, since a destructor has nobody to return the
  // error to.
  if (auto flushed = c->flush(); !flushed) {
    logging::error(kX11WindowLogTarget, "{}",
                   std::move(flushed.error())
                       .add_context("flush pending requests prior to issuing DestroyWindow")
                       .to_string());
  }
  // The child goes first. Destroying the parent destroys its children on the server too, so in the
  // other order this request would name a window that no longer exists.
  c->log_error_later(xcb_destroy_window_checked(x, child_window_id), [&] {
    return request_text("DestroyWindow", {{"window", child_window_id}});
  });
  c->log_error_later(xcb_destroy_window_checked(x, window_id), [&] {
    return request_text("DestroyWindow", {{"window", window_id}});
  });
  free_colormap(*c, colormap);
}

std::shared_ptr<XConnection> XWindowInner::connection() const {
  std::shared_ptr<XConnection> c = conn.lock();
  // The connection outlives its windows.
  if (!c) errors::panic("X11 window outlived its connection");
  return c;
}

// The check and the body run under one lock, so code that takes the same mutex cannot destroy the
// window between the two. The body is not called at all for a destroyed window.
errors::Result<void> XWindowInner::with_ops(
    const std::function<errors::Result<void>(WindowOps&)>& body) {
  std::lock_guard lock(mutex);
  if (window_id != handle_id) {
    return errors::failf("window {} has been destroyed",
                         NativeWindow::x11(handle_id).id_debug_text());
  }
  return body(*this);
}

// The event goes to the root window but names this window in its body. With the substructure masks
// it reaches the window manager, which is how a client asks it to change a window's state.
errors::Result<void> XWindowInner::send_client_message(xcb_atom_t type,
                                                       const std::uint32_t (&data)[5]) {
  std::shared_ptr<XConnection> c = connection();
  xcb_client_message_event_t message{};
  message.response_type = XCB_CLIENT_MESSAGE;
  message.format = 32;
  message.window = window_id;
  message.type = type;
  for (int i = 0; i < 5; ++i) message.data.data32[i] = data[i];
  constexpr std::uint32_t kMask =
      XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
  xcb_connection_t* x = c->conn();
  return send_request_no_reply(
      x, xcb_send_event_checked(x, 1, c->root(), kMask, reinterpret_cast<const char*>(&message)),
      [&] {
        return request_text(
            "SendEvent",
            {{"propagate", "true"},
             {"destination", c->root()},
             {"event_mask", kMask},
             {"event",
              fmt::format("ClientMessage {{ window: {}, type: {}, data: [{}, {}, {}, {}, {}] }}",
                          window_id, c->atom_name(type), data[0], data[1], data[2], data[3],
                          data[4])}});
      });
}

errors::Result<NativeWindow> XWindow::new_window(std::string_view class_name,
                                                 std::string_view title,
                                                 const ResolvedGeometry& geometry,
                                                 WindowEventCallback callback,
                                                 WindowConfigHandle config) {
  // The current connection is looked up for the calling thread's use, and the kind is checked
  // before the cast to XConnection.
  std::shared_ptr<Connection> current = Connection::get();
  if (!current || current->kind() != Connection::Kind::X11) {
    return errors::fail(
        "new_window must be called on the gui thread after Connection::init has succeeded");
  }
  std::shared_ptr<XConnection> c = XConnection::from(current);
  xcb_connection_t* x = c->conn();

  constexpr auto kInt16Min = std::numeric_limits<std::int16_t>::min();
  constexpr auto kInt16Max = std::numeric_limits<std::int16_t>::max();
  // A position that was not given passes the test and later becomes 0.
  auto fits_i16 = [&](std::optional<std::int32_t> v) {
    return !v || (*v >= kInt16Min && *v <= kInt16Max);
  };
  if (!fits_i16(geometry.x) || !fits_i16(geometry.y)) {
    return errors::failf("window position ({}, {}) does not fit 16-bit coordinates",
                         geometry.x.value_or(0), geometry.y.value_or(0));
  }
  // The protocol carries sizes in 16 bits and refuses zero. Without this test the casts below
  // would wrap silently: a width of 70000 would turn into 4464.
  if (geometry.width > 0xFFFF || geometry.height > 0xFFFF || geometry.width == 0 ||
      geometry.height == 0) {
    return errors::failf("window size {}x{} does not fit 1 to 65535 pixels", geometry.width,
                         geometry.height);
  }
  const auto width = static_cast<std::uint16_t>(geometry.width);
  const auto height = static_cast<std::uint16_t>(geometry.height);
  const auto x_pos = static_cast<std::int16_t>(geometry.x.value_or(0));
  const auto y_pos = static_cast<std::int16_t>(geometry.y.value_or(0));

  // Ids are handed out on the client side. Nothing exists on the server until the create requests
  // below, so a failure before them needs no cleanup.
  const xcb_window_t window_id = xcb_generate_id(x);
  const xcb_window_t child_id = xcb_generate_id(x);
  const xcb_colormap_t colormap = xcb_generate_id(x);

  auto made_colormap = send_request_no_reply(
      x,
      xcb_create_colormap_checked(x, XCB_COLORMAP_ALLOC_NONE, colormap, c->root(),
                                  c->visual().visual.visual_id),
      [&] {
        return request_text("CreateColormap", {{"alloc", "None"},
                                               {"mid", colormap},
                                               {"window", c->root()},
                                               {"visual", c->visual().visual.visual_id}});
      });
  if (!made_colormap) {
    return std::unexpected(std::move(made_colormap.error()).add_context("create_colormap_checked"));
  }

  // The black pixel belongs to the screen whose root window the connection uses. If no screen
  // matches, 0 is used.
  xcb_screen_t* screen = nullptr;
  for (auto it = xcb_setup_roots_iterator(xcb_get_setup(x)); it.rem > 0; xcb_screen_next(&it)) {
    if (it.data->root == c->root()) screen = it.data;
  }
  const std::uint32_t black = screen != nullptr ? screen->black_pixel : 0;

  {
    // The values must follow the order of the mask bits from low to high, not the order in which
    // the mask is written. Border pixel and colormap are given explicitly because a window whose
    // depth or visual differs from its parent's cannot inherit them, and the server would refuse
    // it.
    const std::uint32_t values[] = {0, black, kTopLevelEventMask, colormap};
    auto made = send_request_no_reply(
        x,
        xcb_create_window_checked(
            x, c->depth(), window_id, c->root(), x_pos, y_pos, width, height, 0,
            XCB_WINDOW_CLASS_INPUT_OUTPUT, c->visual().visual.visual_id,
            XCB_CW_BACK_PIXEL | XCB_CW_BORDER_PIXEL | XCB_CW_EVENT_MASK | XCB_CW_COLORMAP, values),
        [&] {
          return request_text("CreateWindow", {{"wid", window_id},
                                               {"parent", c->root()},
                                               {"x", x_pos},
                                               {"y", y_pos},
                                               {"width", width},
                                               {"height", height},
                                               {"depth", c->depth()}});
        });
    if (!made) {
      // No XWindowInner exists yet to clean up, so up to that point each failure has to undo the
      // earlier steps by hand.
      free_colormap(*c, colormap);
      return std::unexpected(std::move(made.error()).add_context("xcb::create_window_checked"));
    }
  }
  {
    // The child covers the whole top-level window and is the one that receives Exposure.
    // North-west gravity keeps its old contents at the top left on a resize, where the default
    // would discard them. Again the values are in mask bit order.
    const std::uint32_t values[] = {0, black, XCB_GRAVITY_NORTH_WEST, XCB_EVENT_MASK_EXPOSURE,
                                    colormap};
    auto made = send_request_no_reply(
        x,
        xcb_create_window_checked(x, c->depth(), child_id, window_id, 0, 0, width, height, 0,
                                  XCB_WINDOW_CLASS_INPUT_OUTPUT, c->visual().visual.visual_id,
                                  XCB_CW_BACK_PIXEL | XCB_CW_BORDER_PIXEL | XCB_CW_BIT_GRAVITY |
                                      XCB_CW_EVENT_MASK | XCB_CW_COLORMAP,
                                  values),
        [&] {
          return request_text(
              "CreateWindow",
              {{"wid", child_id}, {"parent", window_id}, {"width", width}, {"height", height}});
        });
    if (!made) {
      c->log_error_later(xcb_destroy_window_checked(x, window_id), [&] {
        return request_text("DestroyWindow", {{"window", window_id}});
      });
      free_colormap(*c, colormap);
      return std::unexpected(std::move(made.error()).add_context("xcb::create_window_checked"));
    }
  }
  // The child can be mapped this early because it stays invisible until its parent is mapped
  // further down.
  c->log_error_later(xcb_map_window_checked(x, child_id), [&] {
    return request_text("MapWindow", {{"window", child_id}});
  });

  // From here on the record owns both windows and the colormap. A plain return on failure is
  // enough, because its destructor destroys them.
  auto state = std::make_shared<XWindowInner>(window_id, child_id, colormap, c,
                                              WindowEventSender(std::move(callback)), config, width,
                                              height, c->default_dpi(), c->get_appearance());
  // The lock is declared after `state` and is therefore released before it on every return, so the
  // mutex is never destroyed while held.
  std::unique_lock lock(state->mutex);
  state->cursors = XCursorState::create(c, *config, startup_env::env_get);

  // WM_CLASS: instance and class, each NUL-terminated.
  std::string wm_class;
  // For the class name "app" the value is "app", NUL, "app", NUL: 8 bytes. The property count
  // below is taken from the string's size and so includes both NULs.
  wm_class.append(class_name).push_back('\0');
  wm_class.append(class_name).push_back('\0');
  const Atoms& atoms = c->atoms();
  const std::uint32_t pid = static_cast<std::uint32_t>(::getpid());
  // `format` is the number of bits per item and `count` the number of items, not bytes: the
  // process id is one item of 32 bits. `data` points at locals and at the connection's atoms,
  // which outlive the requests; `label` serves only error messages.
  struct Property {
    xcb_atom_t name;
    xcb_atom_t type;
    std::uint8_t format;
    std::uint32_t count;
    const void* data;
    const char* label;
  };
  const Property properties[] = {
      {XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8, static_cast<std::uint32_t>(wm_class.size()),
       wm_class.data(), "WM_CLASS"},
      {atoms.net_wm_pid, XCB_ATOM_CARDINAL, 32, 1, &pid, "_NET_WM_PID"},
      {atoms.wm_protocols, XCB_ATOM_ATOM, 32, 1, &atoms.wm_delete_window, "WM_PROTOCOLS"},
      {atoms.xdnd_aware, XCB_ATOM_ATOM, 32, 1, &kXdndVersion, "XdndAware"},
  };
  // All sent before the first is checked: one round trip for the four.
  xcb_void_cookie_t cookies[std::size(properties)];
  for (std::size_t i = 0; i < std::size(properties); ++i) {
    const Property& p = properties[i];
    cookies[i] = xcb_change_property_checked(x, XCB_PROP_MODE_REPLACE, window_id, p.name, p.type,
                                             p.format, p.count, p.data);
  }
  for (std::size_t i = 0; i < std::size(properties); ++i) {
    const Property& p = properties[i];
    auto changed = send_request_no_reply(x, cookies[i], [&] {
      return request_text("ChangeProperty", {{"mode", "Replace"},
                                             {"window", window_id},
                                             {"property", p.label},
                                             {"format", p.format},
                                             {"data_len", p.count}});
    });
    if (!changed) {
      // Those not checked would keep their errors in xcb for ever.
      for (std::size_t rest = i + 1; rest < std::size(properties); ++rest) {
        xcb_discard_reply(x, cookies[rest].sequence);
      }
      return std::unexpected(std::move(changed.error()));
    }
  }
  if (auto decorated = state->apply_decorations(config->window_decorations); !decorated) {
    return std::unexpected(std::move(decorated.error()));
  }

  // Registered before the window is mapped, so that the events mapping causes find the record. The
  // child's id is needed too, because Exposure events carry it.
  c->register_window(window_id, child_id, state);
  // A failure from here on takes the window out of the table again; the
  // record then destroys both windows on the server.
  auto fail = [&](errors::Error error) -> errors::Result<NativeWindow> {
    c->unregister_window(window_id, child_id);
    return std::unexpected(std::move(error));
  };
  const NativeWindow handle = NativeWindow::x11(window_id);
  // The sender was built from the callback alone and gets the handle here, ahead of the calls that
  // may lead to events.
  state->events.set_window(handle);
  state->set_title(std::string(title));
  if (auto flushed = c->flush(); !flushed) {
    return fail(std::move(flushed.error()).add_context("flushing before mapping window"));
  }
  if (auto mapped = state->map_window(); !mapped) return fail(std::move(mapped.error()));
  // The position was already given at creation, but a window manager may place a new window
  // elsewhere, so it is asked for again after mapping. This needs both coordinates: with only x =
  // 10 the window is created at (10, 0) and not moved again.
  if (geometry.x && geometry.y) state->set_window_position({*geometry.x, *geometry.y});

  // A server without the Present extension is no error; the window just does without these
  // notifications.
  if (c->extension("Present") != nullptr) {
    const std::uint32_t event_id = xcb_generate_id(x);
    auto selected = send_request_no_reply(
        x,
        xcb_present_select_input_checked(x, event_id, window_id,
                                         XCB_PRESENT_EVENT_MASK_CONFIGURE_NOTIFY),
        [&] {
          return request_text(
              "Present SelectInput",
              {{"eid", event_id}, {"window", window_id}, {"event_mask", "ConfigureNotify"}});
        });
    // The window is mapped by now, so a failure here must go through `fail`: while the table still
    // holds the record, returning would not destroy it.
    if (!selected) return fail(std::move(selected.error()).add_context("Present::SelectInput"));
  }
  return handle;
}

}  // namespace window::x11
