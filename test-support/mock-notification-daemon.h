/*
 * Starts a private bus, then a mock daemon on it, then connects an sd-bus client, and hands the
 * object out only once the daemon owns its bus name. From there a test scripts the daemon's
 * answers, lets the program under test send to address(), and decodes the recorded Notify calls or
 * emits signals back. Requests go through the one client connection and block until answered, and
 * that connection moves with the object, so a single owner closes it.
 */
#pragma once

// A real notification daemon for the tests: python3-dbusmock's
// notification template on a session bus of its own (dbus-daemon --session
// with a private address). The test talks to the daemon's mock interface to
// set its capabilities, read the calls it received and emit its signals.

#include <systemd/sd-bus.h>

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "test-support/background-process.h"
#include "test-support/child-process.h"
#include "test-support/dbusmock.h"

namespace test_support {

// One recorded Notify call, its fields in the order of the call's arguments. Hints other than
// single bytes are not kept.
struct NotifyCall {
  std::string app_name;
  std::uint32_t replaces_id = 0;
  std::string icon;
  std::string summary;
  std::string body;
  std::vector<std::string> actions;
  std::map<std::string, std::uint8_t> byte_hints;
  std::int32_t expiry = -1;
};

class MockNotificationDaemon {
 public:
  static bool available() {
    return program_available("dbus-daemon") &&
           !python_with_dbusmock().empty();
  }

  // Nothing when the bus or the daemon did not come up.
  static std::optional<MockNotificationDaemon> start() {
    // The bus prints its address on standard output (descriptor 1), which is where first_line()
    // finds it. The daemon needs that address in its environment, so the bus has to come first.
    auto bus = BackgroundProcess::start(
        {"dbus-daemon", "--session", "--nofork", "--nopidfile", "--print-address=1"});
    if (!bus) return std::nullopt;
    const std::string address = bus->first_line();
    // The exec replaces the shell, so the process held here becomes the Python daemon itself with
    // no shell left in between.
    auto daemon = BackgroundProcess::start(
        {"sh", "-c",
         "echo started; exec " + python_with_dbusmock() +
             " -m dbusmock --template notification_daemon"},
        std::chrono::seconds(30), {{"DBUS_SESSION_BUS_ADDRESS", address}});
    if (!daemon) return std::nullopt;
    MockNotificationDaemon mock(std::move(*bus), std::move(*daemon), address);
    // A running process has not necessarily claimed its name yet, and a call made before that
    // could find no owner. On failure the destructor of mock releases whatever part of the client
    // was set up.
    if (!mock.connect() || !mock.wait_for_name()) return std::nullopt;
    return mock;
  }

  // The client is a raw pointer, so the source must be cleared: its destructor still runs, and
  // then does nothing because sd-bus accepts null there.
  MockNotificationDaemon(MockNotificationDaemon&& other) noexcept
      : bus_(std::move(other.bus_)),
        daemon_(std::move(other.daemon_)),
        address_(std::move(other.address_)),
        client_(other.client_) {
    other.client_ = nullptr;
  }
  // The client is flushed and closed while the bus is still held; the members go afterwards in
  // reverse order, the daemon before its bus.
  ~MockNotificationDaemon() { sd_bus_flush_close_unref(client_); }

  const std::string& address() const { return address_; }

  // Replaces GetCapabilities with a line of Python that returns the list. For body and actions it
  // is ret = ['body', 'actions', ], where Python allows the trailing comma.
  bool set_capabilities(const std::vector<std::string>& capabilities) {
    std::string list = "ret = [";
    for (const auto& name : capabilities) list += "'" + name + "', ";
    list += "]";
    return call("AddMethod", "sssss", "org.freedesktop.Notifications", "GetCapabilities", "", "as",
                list.c_str());
  }
  // Notify answers 42, or 41 for the summary "first", so that tests know
  // which id the signals must carry.
  bool number_notifications() {
    // The Python sees the arguments counted from 0, so args[3] is the summary, after the
    // application name, the replaced id and the icon.
    return call("AddMethod", "sssss", "org.freedesktop.Notifications", "Notify", "susssasa{sv}i",
                "u", "ret = 41 if args[3] == 'first' else 42");
  }
  bool clear_calls() { return call("ClearCalls", ""); }

  // Returns the Notify calls since the last clear_calls(), in the order of the reply. A failed
  // request gives an empty list, just as no calls do.
  std::vector<NotifyCall> notify_calls() {
    std::vector<NotifyCall> calls;
    sd_bus_message* reply = nullptr;
    if (sd_bus_call_method(client_, kName, kPath, kMockInterface, "GetCalls", nullptr, &reply, "") <
        0) {
      return calls;
    }
    // The reply is an array of (time, method name, arguments as variants). Entering an element
    // returns 0 at the end of the array, which ends the loop.
    if (sd_bus_message_enter_container(reply, 'a', "(tsav)") > 0) {
      while (sd_bus_message_enter_container(reply, 'r', "tsav") > 0) {
        std::uint64_t stamp = 0;
        const char* method = nullptr;
        sd_bus_message_read(reply, "ts", &stamp, &method);
        if (std::string(method) == "Notify") {
          calls.push_back(read_notify_args(reply));
        } else {
          // A container can be left only when it has been read to its end, so the arguments of
          // other methods are stepped over.
          sd_bus_message_skip(reply, "av");
        }
        sd_bus_message_exit_container(reply);
      }
    }
    sd_bus_message_unref(reply);
    return calls;
  }

  bool emit_action_invoked(std::uint32_t id, const char* key) {
    // The 2 counts the variants that follow, each passed as its type and then its value: "u" with
    // id, "s" with key.
    return call("EmitSignal", "sssav", "org.freedesktop.Notifications", "ActionInvoked", "us", 2,
                "u", id, "s", key);
  }
  bool emit_notification_closed(std::uint32_t id) {
    return call("EmitSignal", "sssav", "org.freedesktop.Notifications", "NotificationClosed", "uu",
                2, "u", id, "u", std::uint32_t{2});
  }

 private:
  static constexpr const char* kName = "org.freedesktop.Notifications";
  static constexpr const char* kPath = "/org/freedesktop/Notifications";
  static constexpr const char* kMockInterface = "org.freedesktop.DBus.Mock";

  MockNotificationDaemon(BackgroundProcess bus,
                         BackgroundProcess daemon, std::string address)
      : bus_(std::move(bus)), daemon_(std::move(daemon)), address_(std::move(address)) {}

  bool connect() {
    // Being a bus client makes sd-bus greet the bus on start; without that the bus would not route
    // its messages.
    return sd_bus_new(&client_) >= 0 && sd_bus_set_address(client_, address_.c_str()) >= 0 &&
           sd_bus_set_bus_client(client_, 1) >= 0 && sd_bus_start(client_) >= 0;
  }

  // Asks the bus itself every 20 ms, for up to 60 seconds, whether the daemon's name has an owner.
  // A failed request leaves owned at 0 and counts as not yet.
  bool wait_for_name() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < deadline) {
      sd_bus_message* reply = nullptr;
      int owned = 0;
      if (sd_bus_call_method(client_, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                             "org.freedesktop.DBus", "NameHasOwner", nullptr, &reply, "s",
                             kName) >= 0) {
        sd_bus_message_read(reply, "b", &owned);
      }
      sd_bus_message_unref(reply);
      if (owned != 0) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
  }

  // The arguments go straight into a C variadic call, so their number and types must match the
  // signature exactly; strings are passed as const char*, not std::string.
  template <class... Args>
  bool call(const char* method, const char* signature, Args... args) {
    sd_bus_error error = SD_BUS_ERROR_NULL;
    const bool ok = sd_bus_call_method(client_, kName, kPath, kMockInterface, method, &error,
                                       nullptr, signature, args...) >= 0;
    sd_bus_error_free(&error);
    return ok;
  }

  // Reads one variant of a basic type. The type is a one-letter signature and T must be its sd-bus
  // counterpart, such as std::uint32_t for "u". When reading fails, out keeps its value.
  template <class T>
  static void read_variant(sd_bus_message* m, const char* type, T* out) {
    sd_bus_message_enter_container(m, 'v', type);
    sd_bus_message_read_basic(m, type[0], out);
    sd_bus_message_exit_container(m);
  }
  static std::string read_string_variant(sd_bus_message* m) {
    // sd-bus points text into the message, so the returned string is a copy that outlives the
    // reply.
    const char* text = "";
    read_variant(m, "s", &text);
    return text;
  }

  // The message is a cursor, so the reads must follow the argument order of Notify, and each
  // container entered must be left before the next argument.
  static NotifyCall read_notify_args(sd_bus_message* m) {
    NotifyCall call;
    sd_bus_message_enter_container(m, 'a', "v");
    call.app_name = read_string_variant(m);
    read_variant(m, "u", &call.replaces_id);
    call.icon = read_string_variant(m);
    call.summary = read_string_variant(m);
    call.body = read_string_variant(m);
    sd_bus_message_enter_container(m, 'v', "as");
    // Unlike single strings, the list is allocated for the caller: both the strings and the array
    // holding them are freed here.
    char** actions = nullptr;
    sd_bus_message_read_strv(m, &actions);
    for (char** a = actions; a != nullptr && *a != nullptr; ++a) {
      call.actions.emplace_back(*a);
      free(*a);  // NOLINT
    }
    free(actions);  // NOLINT
    sd_bus_message_exit_container(m);
    sd_bus_message_enter_container(m, 'v', "a{sv}");
    sd_bus_message_enter_container(m, 'a', "{sv}");
    while (sd_bus_message_enter_container(m, 'e', "sv") > 0) {
      const char* key = nullptr;
      sd_bus_message_read(m, "s", &key);
      char type = 0;
      const char* contents = nullptr;
      // Looks at the variant's inner type without moving the cursor, so that the value can still
      // be either read or skipped.
      sd_bus_message_peek_type(m, &type, &contents);
      if (contents != nullptr && std::string(contents) == "y") {
        std::uint8_t value = 0;
        read_variant(m, "y", &value);
        call.byte_hints[key] = value;
      } else {
        sd_bus_message_skip(m, "v");
      }
      sd_bus_message_exit_container(m);
    }
    // Two exits: the first leaves the array of hints, the second the variant around it.
    sd_bus_message_exit_container(m);
    sd_bus_message_exit_container(m);
    read_variant(m, "i", &call.expiry);
    sd_bus_message_exit_container(m);
    return call;
  }

  BackgroundProcess bus_;
  BackgroundProcess daemon_;
  std::string address_;
  sd_bus* client_ = nullptr;
};

}  // namespace test_support
