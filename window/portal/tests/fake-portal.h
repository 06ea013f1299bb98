#pragma once

// A stand-in settings portal (python3-dbusmock with the template in
// window/tests/data) on a session bus of its own (dbus-run-session), for the
// tests of the portal proxy and of the appearance the windows follow.

#include <systemd/sd-bus.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>

#include "test-support/background-process.h"
#include "test-support/child-process.h"
#include "test-support/dbusmock.h"
#include "window/portal/settings-portal.h"

namespace window::portal {

struct FakePortal {
  test_support::BackgroundProcess bus;
  std::string address;
};

using test_support::python_with_dbusmock;

inline bool fake_portal_available() {
  return test_support::program_available("dbus-run-session") && !python_with_dbusmock().empty();
}

// `parameters`: the template's JSON, e.g. {"color-scheme": 1, "read-delay": 2}.
inline std::optional<FakePortal> start_fake_portal(const std::string& parameters) {
  const std::string command = "echo \"$DBUS_SESSION_BUS_ADDRESS\"; exec " + python_with_dbusmock() +
                              " -m dbusmock --template " TONDREL_TEST_DATA_DIR
                              "/settings_portal.py -p '" +
                              parameters + "'";
  auto bus =
      test_support::BackgroundProcess::start({"dbus-run-session", "--", "sh", "-c", command});
  if (!bus) return std::nullopt;
  std::string address = bus->first_line();
  return FakePortal{std::move(*bus), std::move(address)};
}
inline std::optional<FakePortal> start_fake_portal(int scheme) {
  return start_fake_portal("{\"color-scheme\": " + std::to_string(scheme) + "}");
}

// Calls a method of the stand-in from a client of its own; false on failure.
template <class... Args>
bool call_fake_portal(const std::string& address, const char* method, const char* signature,
                      Args... args) {
  sd_bus* other = nullptr;
  if (sd_bus_new(&other) < 0) return false;
  bool ok = sd_bus_set_address(other, address.c_str()) >= 0 &&
            sd_bus_set_bus_client(other, 1) >= 0 && sd_bus_start(other) >= 0;
  sd_bus_error error = SD_BUS_ERROR_NULL;
  ok =
      ok && sd_bus_call_method(other, "org.freedesktop.portal.Desktop",
                               "/org/freedesktop/portal/desktop", "org.freedesktop.portal.Settings",
                               method, &error, nullptr, signature, args...) >= 0;
  sd_bus_error_free(&error);
  sd_bus_flush_close_unref(other);
  return ok;
}

// The stand-in needs a moment to take its name: true once it has it.
inline bool wait_until_fake_portal_answers(const std::string& address) {
  sd_bus* bus = nullptr;
  if (sd_bus_new(&bus) < 0) return false;
  bool started = sd_bus_set_address(bus, address.c_str()) >= 0 &&
                 sd_bus_set_bus_client(bus, 1) >= 0 && sd_bus_start(bus) >= 0;
  bool owned = false;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
  while (started && !owned && std::chrono::steady_clock::now() < deadline) {
    sd_bus_message* reply = nullptr;
    int has_owner = 0;
    if (sd_bus_call_method(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                           "org.freedesktop.DBus", "NameHasOwner", nullptr, &reply, "s",
                           "org.freedesktop.portal.Desktop") >= 0 &&
        sd_bus_message_read(reply, "b", &has_owner) >= 0) {
      owned = has_owner != 0;
    }
    sd_bus_message_unref(reply);
    if (!owned) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  sd_bus_flush_close_unref(bus);
  return owned;
}

}  // namespace window::portal
