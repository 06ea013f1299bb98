// The peers of an X11 test desktop, each waited for on the display itself:
// the window manager sets a property on the root window once it has
// started, the settings manager takes its selection and publishes its
// settings; every change of the root window wakes the wait, which also
// checks again every 50 ms.

#include "test-support/x11-desktop.h"

#include <poll.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <functional>

namespace test_support {
namespace {

using Clock = std::chrono::steady_clock;
// The limit for each single wait, not for the whole start.
constexpr auto kReadyTimeout = std::chrono::seconds(20);
// The root window property that openbox's startup command sets and start() waits for.
constexpr const char* kWindowManagerReady = "TONDREL_TEST_WM_READY";

// Creates the atom if no client has named it yet, so a check made before the peer has started
// still gets a valid one. Returns 0 when the request fails.
xcb_atom_t intern(xcb_connection_t* c, const std::string& name) {
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
      c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(name.size()), name.data()), nullptr);
  const xcb_atom_t atom = reply != nullptr ? reply->atom : 0;
  std::free(reply);
  return atom;
}

// A property that does not exist is reported with type 0. Only its presence matters, so at most
// one 32-bit unit of the value is fetched.
bool window_has_property(xcb_connection_t* c, xcb_window_t window, xcb_atom_t property) {
  xcb_get_property_reply_t* reply = xcb_get_property_reply(
      c, xcb_get_property(c, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 1), nullptr);
  const bool has = reply != nullptr && reply->type != 0;
  std::free(reply);
  return has;
}

// Returns 0 both when nobody owns the selection and when the request fails.
xcb_window_t selection_owner(xcb_connection_t* c, xcb_atom_t selection) {
  xcb_get_selection_owner_reply_t* reply =
      xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, selection), nullptr);
  const xcb_window_t owner = reply != nullptr ? reply->owner : 0;
  std::free(reply);
  return owner;
}

// Waits until `ready` holds, re-checking after every event on the root window
// and at least every 50 ms (for what happens on other windows).
errors::Result<void> wait_on_root(
    const std::string& display, const std::string& what,
    const std::function<bool(xcb_connection_t*, xcb_window_t)>& ready) {
  // xcb_connect never returns null; a failed connection is an object in an error state, which must
  // be disconnected too.
  xcb_connection_t* c = xcb_connect(display.c_str(), nullptr);
  if (xcb_connection_has_error(c) != 0) {
    xcb_disconnect(c);
    return errors::failf("cannot connect to {} to wait for {}", display, what);
  }
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
  const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
  // Selected before the first check, so a change that follows a check still produces an event.
  xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &mask);
  const auto deadline = Clock::now() + kReadyTimeout;
  // Starts as the timeout error; only a check that succeeds replaces it.
  errors::Result<void> result =
      errors::failf("{} was not ready within {} s", what, kReadyTimeout.count());
  while (Clock::now() < deadline) {
    if (ready(c, root)) {
      result = {};
      break;
    }
    // May be negative when the deadline passed during the check, which the clamp turns into 0.
    // With 1200 ms left the poll waits at most 50 ms, with 30 ms left at most 30.
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    // While it waits for a reply, xcb may already have read an event into its own queue, where
    // poll does not see it. The 50 ms cap bounds that delay.
    pollfd p{xcb_get_file_descriptor(c), POLLIN, 0};
    ::poll(&p, 1, static_cast<int>(std::clamp<std::int64_t>(left.count(), 0, 50)));
    while (xcb_generic_event_t* e = xcb_poll_for_event(c)) std::free(e);
    // A lost display cannot become ready, so the wait ends early.
    if (xcb_connection_has_error(c) != 0) break;
  }
  xcb_disconnect(c);
  return result;
}

}  // namespace

// Lists only what these options call for. xprop comes with the window manager because openbox's
// startup command runs it.
std::vector<std::string> X11Desktop::missing_programs(const X11DesktopOptions& options) {
  std::vector<std::string> needed = {"Xvfb"};
  if (options.window_manager) needed.insert(needed.end(), {"openbox", "xprop"});
  if (!options.xsettings.empty()) needed.push_back("xsettingsd");
  std::vector<std::string> missing;
  for (const std::string& p : needed) {
    if (!program_available(p)) missing.push_back(p);
  }
  return missing;
}

// Starts the display, then the settings manager, then the window manager, and waits for each of
// the two clients before going on. An error at any step destroys the desktop, which stops whatever
// had started.
errors::Result<std::unique_ptr<X11Desktop>> X11Desktop::start(const X11DesktopOptions& options) {
  if (auto missing = missing_programs(options); !missing.empty()) {
    std::string names;
    for (const std::string& m : missing) names += (names.empty() ? "" : ", ") + m;
    return errors::failf("not installed: {}", names);
  }
  auto xvfb = XvfbServer::start(options.width, options.height);
  if (!xvfb) return errors::fail("Xvfb did not start");
  // From here on the desktop owns the server, so the early returns below need no cleanup of their
  // own.
  std::unique_ptr<X11Desktop> desktop(new X11Desktop(std::move(*xvfb)));
  if (desktop->home_.path().empty()) return errors::fail("no temporary home directory");

  if (!options.xsettings.empty()) {
    std::string config;
    // One setting per line, each ended by a newline.
    for (const std::string& line : options.xsettings) config += line + "\n";
    const std::string file = desktop->home_.file("xsettingsd.conf", config);
    BackgroundChildOptions settings;
    settings.argv = {"xsettingsd", "-c", file};
    settings.env = desktop->env();
    auto started = BackgroundChild::start(settings);
    if (!started) return std::unexpected(std::move(started.error()));
    desktop->settings_manager_ = std::move(*started);
    auto ready =
        wait_on_root(desktop->display(), "xsettingsd", [](xcb_connection_t* c, xcb_window_t) {
          // Ready once the window holding the selection carries the settings:
          // a client starting in between would read none.
          const xcb_window_t owner = selection_owner(c, intern(c, "_XSETTINGS_S0"));
          // Without an owner the property is not asked for, since 0 is not a window.
          return owner != 0 && window_has_property(c, owner, intern(c, "_XSETTINGS_SETTINGS"));
        });
    if (!ready) return std::unexpected(std::move(ready.error()));
  }

  if (options.window_manager) {
    BackgroundChildOptions wm;
    // The startup command runs once openbox manages the screen and has its key bindings.
    wm.argv = {"openbox", "--sm-disable", "--startup",
               std::string("xprop -root -f ") + kWindowManagerReady + " 8s -set " +
                   kWindowManagerReady + " 1"};
    // Written to the temporary home, like the settings file above, so it goes away with the
    // desktop.
    if (!options.window_manager_config.empty()) {
      wm.argv.push_back("--config-file");
      wm.argv.push_back(desktop->home_.file("openbox-rc.xml", options.window_manager_config));
    }
    wm.env = desktop->env();
    auto started = BackgroundChild::start(wm);
    if (!started) return std::unexpected(std::move(started.error()));
    desktop->window_manager_ = std::move(*started);
    auto ready =
        wait_on_root(desktop->display(), "openbox", [](xcb_connection_t* c, xcb_window_t root) {
          // The property's value is not looked at: its presence shows that the startup command
          // ran.
          return window_has_property(c, root, intern(c, kWindowManagerReady));
        });
    if (!ready) return std::unexpected(std::move(ready.error()));
  }
  return desktop;
}

// Opens a connection of its own for the wait, so it can be called whenever the desktop is up. It
// needs a window manager that maintains _NET_ACTIVE_WINDOW; without one it runs into the timeout.
errors::Result<void> X11Desktop::wait_until_active(std::uint32_t window) const {
  return wait_on_root(
      display(), "the active window", [window](xcb_connection_t* c, xcb_window_t root) {
        xcb_get_property_reply_t* reply = xcb_get_property_reply(
            c, xcb_get_property(c, 0, root, intern(c, "_NET_ACTIVE_WINDOW"), XCB_ATOM_WINDOW, 0, 1),
            nullptr);
        // The length is in bytes: 4 is one window id. A missing property has length 0, so its
        // value is never read.
        const bool active =
            reply != nullptr && xcb_get_property_value_length(reply) == 4 &&
            *static_cast<const std::uint32_t*>(xcb_get_property_value(reply)) == window;
        std::free(reply);
        return active;
      });
}

X11Desktop::~X11Desktop() {
  // The clients go before the display.
  window_manager_.reset();
  settings_manager_.reset();
}

// Both clients started above get these values. The home and the directories below it are
// temporary, so programs that follow them leave the user's own configuration and cache alone.
EnvOverrides X11Desktop::env() const {
  const std::string home = home_.path().string();
  return {{"DISPLAY", display()},
          {"HOME", home},
          {"XDG_CONFIG_HOME", home + "/.config"},
          {"XDG_CACHE_HOME", home + "/.cache"}};
}

}  // namespace test_support
