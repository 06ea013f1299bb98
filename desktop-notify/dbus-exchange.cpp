// One notification's D-Bus exchange. Both signal matches are installed
// before Notify is sent, so that an answer the service gives at once is not
// missed; the matches then decide the end of the wait on this thread's own
// connection.

#include "desktop-notify/dbus-exchange.h"

#include <systemd/sd-bus.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "desktop-notify/body-markup.h"
#include "desktop-notify/log-targets.h"
#include "gui-subcommands/shared-args.h"
#include "logging/log.h"
#include "lua-api/spawn-funcs/open-url.h"

// Last: from here on sd-bus's names go through the lazily opened table.
#include "lazy-sdbus/sd-bus-calls.h"

namespace desktop_notify {
namespace {

constexpr const char* kDestination = "org.freedesktop.Notifications";
constexpr const char* kObjectPath = "/org/freedesktop/Notifications";
constexpr const char* kInterface = "org.freedesktop.Notifications";

errors::Error bus_error(std::string_view what, int r, const sd_bus_error* error = nullptr) {
  if (error != nullptr && sd_bus_error_is_set(error)) {
    return errors::Error(fmt::format("{}: {}: {}", what, error->name,
                                     error->message != nullptr ? error->message : ""));
  }
  return errors::system_error(what, -r);
}

struct BusHandle {
  sd_bus* bus = nullptr;
  ~BusHandle() { sd_bus_flush_close_unref(bus); }
};

struct MessageHandle {
  sd_bus_message* message = nullptr;
  ~MessageHandle() { sd_bus_message_unref(message); }
};

struct SlotHandle {
  sd_bus_slot* slot = nullptr;
  ~SlotHandle() { sd_bus_slot_unref(slot); }
};

struct BusErrorHandle {
  sd_bus_error error = SD_BUS_ERROR_NULL;
  ~BusErrorHandle() { sd_bus_error_free(&error); }
};

errors::Result<std::vector<std::string>> get_capabilities(sd_bus* bus) {
  BusErrorHandle error;
  MessageHandle reply;
  int r = sd_bus_call_method(bus, kDestination, kObjectPath, kInterface, "GetCapabilities",
                             &error.error, &reply.message, "");
  if (r < 0) return std::unexpected(bus_error("GetCapabilities", r, &error.error));
  char** names = nullptr;
  r = sd_bus_message_read_strv(reply.message, &names);
  if (r < 0) return std::unexpected(bus_error("reading the GetCapabilities reply", r));
  std::vector<std::string> capabilities;
  for (char** name = names; name != nullptr && *name != nullptr; ++name) {
    capabilities.emplace_back(*name);
    free(*name);  // NOLINT: sd-bus hands out malloc'd strings
  }
  free(names);  // NOLINT
  return capabilities;
}

// A service without actions still shows the notification, without the
// action; many small ones have none.
bool offers_action(const Toast& toast, const std::vector<std::string>& capabilities) {
  return toast.url && std::find(capabilities.begin(), capabilities.end(), "actions") != capabilities.end();
}

errors::Result<std::uint32_t> send_notify(sd_bus* bus, const Toast& toast,
                                          const std::vector<std::string>& capabilities) {
  MessageHandle call;
  int r = sd_bus_message_new_method_call(bus, &call.message, kDestination, kObjectPath, kInterface,
                                         "Notify");
  const std::string icon(gui_subcommands::kDefaultWindowClass);
  const std::string summary = summary_for_service(toast.title);
  const std::string body = body_for_service(toast.message, capabilities);
  if (r >= 0) {
    r = sd_bus_message_append(call.message, "susss", "tondrel-tty", std::uint32_t{0}, icon.c_str(),
                              summary.c_str(), body.c_str());
  }
  if (r >= 0) {
    r = offers_action(toast, capabilities) ? sd_bus_message_append(call.message, "as", 2, "show", "Show")
                                           : sd_bus_message_append(call.message, "as", 0);
  }
  if (r >= 0) r = sd_bus_message_append(call.message, "a{sv}", 1, "urgency", "y", std::uint8_t{1});
  if (r >= 0) r = sd_bus_message_append(call.message, "i", expiry_millis(toast.timeout));
  if (r < 0) return std::unexpected(bus_error("building the Notify call", r));

  BusErrorHandle error;
  MessageHandle reply;
  r = sd_bus_call(bus, call.message, 0, &error.error, &reply.message);
  if (r < 0) return std::unexpected(bus_error("Notify", r, &error.error));
  std::uint32_t id = 0;
  r = sd_bus_message_read(reply.message, "u", &id);
  if (r < 0) return std::unexpected(bus_error("reading the Notify reply", r));
  return id;
}

// What the two signal waits share; `id` is unknown (none) until Notify
// answers, and signals before then are kept to be looked at afterwards.
struct Wait {
  const Toast* toast = nullptr;
  std::optional<std::uint32_t> id;
  std::vector<std::uint32_t> early_actions;
  std::vector<std::uint32_t> early_closes;
  bool done = false;
  std::optional<errors::Error> failure;

  void action(std::uint32_t for_id) {
    if (for_id != *id || !toast->url) return;
    lua_api::spawn_funcs::open_url(*toast->url);
    done = true;
  }
  void closed(std::uint32_t for_id) {
    if (for_id == *id) done = true;
  }
};

int on_action_invoked(sd_bus_message* message, void* userdata, sd_bus_error*) {
  auto* wait = static_cast<Wait*>(userdata);
  std::uint32_t id = 0;
  const char* key = nullptr;
  if (int r = sd_bus_message_read(message, "us", &id, &key); r < 0) {
    wait->failure = bus_error("decoding ActionInvoked", r);
    return 0;
  }
  if (!wait->id) {
    wait->early_actions.push_back(id);
  } else {
    wait->action(id);
  }
  return 0;
}

int on_notification_closed(sd_bus_message* message, void* userdata, sd_bus_error*) {
  auto* wait = static_cast<Wait*>(userdata);
  std::uint32_t id = 0;
  std::uint32_t reason = 0;
  if (int r = sd_bus_message_read(message, "uu", &id, &reason); r < 0) {
    wait->failure = bus_error("decoding NotificationClosed", r);
    return 0;
  }
  if (!wait->id) {
    wait->early_closes.push_back(id);
  } else {
    wait->closed(id);
  }
  return 0;
}

bool connection_ended(int r) { return r == -ECONNRESET || r == -ENOTCONN || r == -EPIPE; }

}  // namespace

errors::Result<void> notify_and_wait(const Toast& toast) {
  if (auto loaded = lazy_sdbus::load_sd_bus(); !loaded) return std::unexpected(loaded.error());
  BusHandle bus;
  if (int r = lazy_sdbus::open_user_bus(&bus.bus); r < 0) {
    return std::unexpected(bus_error("connecting to the session bus", r));
  }
  auto capabilities = get_capabilities(bus.bus);
  if (!capabilities) return std::unexpected(capabilities.error());

  Wait wait;
  wait.toast = &toast;
  SlotHandle action_slot;
  SlotHandle closed_slot;
  int r = sd_bus_match_signal(bus.bus, &action_slot.slot, nullptr, kObjectPath, kInterface,
                              "ActionInvoked", on_action_invoked, &wait);
  if (r >= 0) {
    r = sd_bus_match_signal(bus.bus, &closed_slot.slot, nullptr, kObjectPath, kInterface,
                            "NotificationClosed", on_notification_closed, &wait);
  }
  if (r < 0) return std::unexpected(bus_error("subscribing to the notification signals", r));

  auto id = send_notify(bus.bus, toast, *capabilities);
  if (!id) return std::unexpected(id.error());
  wait.id = *id;
  for (auto early : wait.early_actions) wait.action(early);
  for (auto early : wait.early_closes) wait.closed(early);

  while (!wait.done && !wait.failure) {
    r = sd_bus_process(bus.bus, nullptr);
    if (connection_ended(r)) return {};
    if (r < 0) return std::unexpected(bus_error("reading the session bus", r));
    if (r > 0) continue;
    r = sd_bus_wait(bus.bus, UINT64_MAX);
    if (connection_ended(r)) return {};
    if (r < 0 && r != -EINTR) return std::unexpected(bus_error("waiting on the session bus", r));
  }
  if (wait.failure) return std::unexpected(*wait.failure);
  return {};
}

void notification_thread_main(Toast toast) {
  if (auto shown = notify_and_wait(toast); !shown) {
    logging::error(kDbusLogTarget, "while showing notification: {}", shown.error());
  }
}

}  // namespace desktop_notify
