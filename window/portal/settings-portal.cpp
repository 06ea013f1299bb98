/*
 * Talks to the desktop portal's settings interface through sd-bus. Single reads go through
 * call_read(), which returns the reply message, and the value is then decoded either as a general
 * SettingValue or strictly as an appearance. Change signals take another path: watch_appearance()
 * registers a match, and on_setting_changed() runs only while process() or wait_or_stop() pumps
 * the bus. The callback cannot return an error to the pumping caller directly, so it leaves one in
 * the shared Watch, where process() picks it up.
 */
#include "window/portal/settings-portal.h"

#include <systemd/sd-bus.h>

#include <poll.h>
#include <time.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fmt/format.h>

#include "logging/log.h"
#include "window/log-targets.h"

// Last: from here on sd-bus's names go through the lazily opened table.
#include "lazy-sdbus/sd-bus-calls.h"

namespace window::portal {
namespace {

// Owned strings, because sd-bus takes C strings and a string_view does not promise a terminator.
const std::string kBusName(kPortalBusName);
const std::string kPath(kPortalObjectPath);
const std::string kInterface(kSettingsInterface);

// Prefers the name and message the peer sent. Without them the negative sd-bus result is turned
// into a positive errno, so -5 is reported as error 5.
errors::Error bus_error(const sd_bus_error& error, int rc) {
  if (sd_bus_error_is_set(&error)) {
    return errors::Error(fmt::format("{}: {}", error.name, error.message ? error.message : ""));
  }
  return errors::system_error("D-Bus call", -rc);
}

// Reads the value at the message's position, taking off variant wrappers.
errors::Result<SettingValue> read_value(sd_bus_message* m) {
  // Each variant uses up one pass, so a value inside seven wrappers is still read on the eighth
  // pass, while eight wrappers end in the "nested too deeply" error.
  for (int depth = 0; depth < 8; ++depth) {
    char type = 0;
    const char* contents = nullptr;
    int rc = sd_bus_message_peek_type(m, &type, &contents);
    // Zero means the end of the message, a negative result a failure; both count as no value.
    if (rc <= 0) return errors::fail("the portal sent no value");
    if (type == SD_BUS_TYPE_VARIANT) {
      rc = sd_bus_message_enter_container(m, SD_BUS_TYPE_VARIANT, contents);
      if (rc < 0) return std::unexpected(errors::system_error("reading a variant", -rc));
      continue;
    }
    switch (type) {
      case SD_BUS_TYPE_UINT32: {
        std::uint32_t v = 0;
        if (sd_bus_message_read_basic(m, type, &v) < 0) break;
        return v;
      }
      case SD_BUS_TYPE_INT32: {
        std::int32_t v = 0;
        if (sd_bus_message_read_basic(m, type, &v) < 0) break;
        return v;
      }
      case SD_BUS_TYPE_UINT64: {
        std::uint64_t v = 0;
        if (sd_bus_message_read_basic(m, type, &v) < 0) break;
        return v;
      }
      case SD_BUS_TYPE_INT64: {
        std::int64_t v = 0;
        if (sd_bus_message_read_basic(m, type, &v) < 0) break;
        return v;
      }
      case SD_BUS_TYPE_BOOLEAN: {
        // sd-bus writes a D-Bus boolean into an int, so reading straight into a bool would overrun
        // it.
        int v = 0;
        if (sd_bus_message_read_basic(m, type, &v) < 0) break;
        return v != 0;
      }
      case SD_BUS_TYPE_DOUBLE: {
        double v = 0;
        if (sd_bus_message_read_basic(m, type, &v) < 0) break;
        return v;
      }
      case SD_BUS_TYPE_STRING: {
        const char* v = nullptr;
        if (sd_bus_message_read_basic(m, type, &v) < 0) break;
        // The pointer refers to memory owned by the message, so the text is copied before the
        // message is released.
        return std::string(v);
      }
      default:
        return errors::failf("the portal sent a value of D-Bus type '{}'", type);
    }
    // Reached by the breaks above, when the type was supported but reading it failed.
    return errors::fail("the portal's value could not be read");
  }
  return errors::fail("the portal's value is nested too deeply");
}

}  // namespace

std::string_view appearance_name(Appearance appearance) {
  return appearance == Appearance::Dark ? "Dark" : "Light";
}

Appearance appearance_from_color_scheme(const SettingValue& value) {
  // The type must match as well as the number: a signed 1 is held as std::int32_t, so get_if finds
  // no std::uint32_t and the answer is Light, not an error.
  if (const auto* u = std::get_if<std::uint32_t>(&value); u && *u == 1) return Appearance::Dark;
  return Appearance::Light;
}

errors::Result<SettingsPortal> SettingsPortal::connect_session() {
  // Without a bus to reach, libsystemd is not even opened.
  if (!lazy_sdbus::session_bus_may_exist()) {
    return errors::fail(
        "connecting to the session bus: DBUS_SESSION_BUS_ADDRESS is not set and there is no "
        "$XDG_RUNTIME_DIR/bus");
  }
  if (auto loaded = lazy_sdbus::load_sd_bus(); !loaded) return std::unexpected(loaded.error());
  sd_bus* bus = nullptr;
  const int rc = lazy_sdbus::open_user_bus(&bus);
  if (rc < 0) return std::unexpected(errors::system_error("connecting to the session bus", -rc));
  return SettingsPortal(bus);
}

errors::Result<SettingsPortal> SettingsPortal::connect_address(const std::string& address) {
  if (auto loaded = lazy_sdbus::load_sd_bus(); !loaded) return std::unexpected(loaded.error());
  sd_bus* bus = nullptr;
  int rc = sd_bus_new(&bus);
  // Each step runs only if the one before succeeded, so rc keeps the first failure and the bus is
  // released at a single place. The address has to be set before the bus is started.
  if (rc >= 0) rc = sd_bus_set_address(bus, address.c_str());
  if (rc >= 0) rc = sd_bus_set_bus_client(bus, 1);
  if (rc >= 0) rc = sd_bus_start(bus);
  if (rc < 0) {
    sd_bus_unref(bus);
    return std::unexpected(errors::system_error("connecting to the session bus", -rc));
  }
  return SettingsPortal(bus);
}

// The registered slot holds the address of the Watch, not of this object. Since the Watch lives on
// the heap and only its unique_ptr moves, that address stays valid. The source is nulled so that
// its destructor releases nothing.
SettingsPortal::SettingsPortal(SettingsPortal&& other) noexcept
    : bus_(other.bus_), slot_(other.slot_), watch_(std::move(other.watch_)) {
  other.bus_ = nullptr;
  other.slot_ = nullptr;
}

SettingsPortal::~SettingsPortal() {
  // The slot goes first, which removes the signal handler while the Watch it points to still
  // exists; watch_ is destroyed only after this body.
  sd_bus_slot_unref(slot_);
  sd_bus_flush_close_unref(bus_);
}

int SettingsPortal::fd() const { return sd_bus_get_fd(bus_); }

errors::Result<std::unique_ptr<sd_bus_message, sd_bus_message* (*)(sd_bus_message*)>>
SettingsPortal::call_read(std::string_view name_space, std::string_view key,
                          std::chrono::microseconds timeout) {
  using Message = std::unique_ptr<sd_bus_message, sd_bus_message* (*)(sd_bus_message*)>;
  // The views may lack a terminator, and the "ss" arguments must be C strings.
  const std::string ns(name_space), k(key);
  auto context = [&] { return fmt::format("Reading xdg-portal {} {}", ns, k); };
  sd_bus_message* call = nullptr;
  int rc = sd_bus_message_new_method_call(bus_, &call, kBusName.c_str(), kPath.c_str(),
                                          kInterface.c_str(), "Read");
  if (rc >= 0) rc = sd_bus_message_append(call, "ss", ns.c_str(), k.c_str());
  if (rc < 0) {
    sd_bus_message_unref(call);
    return errors::with_context(
        errors::Result<Message>(std::unexpected(errors::system_error("building Read", -rc))),
        context);
  }
  sd_bus_error error = SD_BUS_ERROR_NULL;
  sd_bus_message* reply = nullptr;
  rc = sd_bus_call(bus_, call, static_cast<std::uint64_t>(timeout.count()), &error, &reply);
  sd_bus_message_unref(call);
  // On failure reply is still null, and a unique_ptr does not call its deleter for null.
  errors::Result<Message> result = Message(reply, sd_bus_message_unref);
  if (rc == -ETIMEDOUT) {
    result = errors::fail(
        "Timed out reading from xdg-portal; this indicates a problem with your graphical "
        "environment. Consider running 'systemctl restart --user xdg-desktop-portal.service'");
  } else if (rc < 0) {
    // bus_error() formats the name and message into a string of its own, so the error can be freed
    // afterwards.
    result = std::unexpected(bus_error(error, rc));
  }
  sd_bus_error_free(&error);
  return errors::with_context(std::move(result), context);
}

errors::Result<SettingValue> SettingsPortal::read(std::string_view name_space, std::string_view key,
                                                  std::chrono::microseconds timeout) {
  auto reply = call_read(name_space, key, timeout);
  if (!reply) return std::unexpected(std::move(reply.error()));
  // The reply stays alive until the value is decoded, and read_value() copies strings out, so
  // nothing returned points into the message.
  return errors::with_context(read_value(reply->get()), [&] {
    return fmt::format("Reading xdg-portal {} {}", name_space, key);
  });
}

errors::Result<errors::Result<Appearance>> SettingsPortal::read_color_scheme(
    std::chrono::microseconds timeout) {
  auto reply = call_read(kAppearanceNamespace, kColorSchemeKey, timeout);
  if (!reply) return std::unexpected(std::move(reply.error()));
  // Unlike read(), this adds no "Reading xdg-portal" context to a bad value; the mismatch comes
  // back as the inner result, which lets the cache tell it from a failed read.
  return value_to_appearance(reply->get());
}

errors::Result<Appearance> SettingsPortal::value_to_appearance(sd_bus_message* m) {
  auto mismatch = [](std::string_view found) {
    return errors::failf(
        "Unable to resolve appearance using xdg-desktop-portal: expected a u, found {}", found);
  };
  int entered = 0;
  // Two passes can take off wrappers and the third must find the number. A variant in a variant
  // holding 1 raises entered to 2, then reads 1 and gives Dark; a third variant is a mismatch.
  for (int depth = 0; depth < 3; ++depth) {
    char type = 0;
    const char* contents = nullptr;
    if (sd_bus_message_peek_type(m, &type, &contents) <= 0) return mismatch("nothing");
    if (type == SD_BUS_TYPE_VARIANT) {
      // The reply's own variant, and one more that some portals add.
      if (entered == 2) return mismatch("a variant");
      if (sd_bus_message_enter_container(m, SD_BUS_TYPE_VARIANT, contents) < 0) {
        return mismatch("an unreadable variant");
      }
      ++entered;
      continue;
    }
    if (type != SD_BUS_TYPE_UINT32) return mismatch(std::string(1, type));
    std::uint32_t scheme = 0;
    if (sd_bus_message_read_basic(m, type, &scheme) < 0) return mismatch("an unreadable u");
    return scheme == 1 ? Appearance::Dark : Appearance::Light;
  }
  return mismatch("a variant");
}

errors::Result<Appearance> SettingsPortal::read_appearance() {
  auto value = read(kAppearanceNamespace, kColorSchemeKey);
  if (!value) return std::unexpected(std::move(value.error()));
  // Goes through the lenient conversion, so a value of another readable type, such as a string,
  // gives Light here where read_color_scheme() reports a mismatch.
  return appearance_from_color_scheme(*value);
}

int SettingsPortal::on_setting_changed(sd_bus_message* message, void* userdata, sd_bus_error*) {
  auto* watch = static_cast<Watch*>(userdata);
  const char* ns = nullptr;
  const char* key = nullptr;
  // A body that does not start with two strings is recorded for process() to return, which ends a
  // watch. A color-scheme value of the wrong type is only logged further down, and the watch goes
  // on.
  if (const int rc = sd_bus_message_read(message, "ss", &ns, &key); rc < 0) {
    watch->failure = errors::system_error("decoding SettingChanged", -rc);
    return 0;
  }
  // Using data() as a C string works because both constants view whole string literals. The match
  // covers every setting's signal, so other settings are dropped here.
  if (std::strcmp(ns, kAppearanceNamespace.data()) != 0 ||
      std::strcmp(key, kColorSchemeKey.data()) != 0) {
    return 0;
  }
  // Reading the two strings has moved the message on to the value, which is where
  // value_to_appearance() starts.
  auto appearance = value_to_appearance(message);
  if (!appearance) {
    logging::debug(kConnectionLogTarget, "Appearance change unreadable: {}",
                   appearance.error().to_string());
    return 0;
  }
  logging::debug(kConnectionLogTarget, "Appearance changed to {}", appearance_name(*appearance));
  if (watch->on_change) watch->on_change(*appearance);
  return 0;
}

errors::Result<void> SettingsPortal::watch_appearance(std::function<void(Appearance)> on_change) {
  watch_ = std::make_unique<Watch>();
  watch_->on_change = std::move(on_change);
  // Dropping the old slot makes a second call replace the first watch instead of adding to it.
  sd_bus_slot_unref(slot_);
  slot_ = nullptr;
  const int rc =
      sd_bus_match_signal(bus_, &slot_, kBusName.c_str(), kPath.c_str(), kInterface.c_str(),
                          "SettingChanged", on_setting_changed, watch_.get());
  if (rc < 0) return std::unexpected(errors::system_error("watching SettingChanged", -rc));
  return {};
}

errors::Result<bool> SettingsPortal::process(std::uint64_t timeout_us) {
  // Takes the failure out of the Watch, so it is reported once and a later process() starts
  // without it.
  auto failed = [&]() -> std::optional<errors::Error> {
    if (!watch_ || !watch_->failure) return std::nullopt;
    return std::exchange(watch_->failure, std::nullopt);
  };
  int rc = sd_bus_process(bus_, nullptr);
  // Checked before rc, because the callback returns 0 even when it records a failure and rc alone
  // would not show it.
  if (auto f = failed()) return std::unexpected(std::move(*f));
  if (rc < 0) return std::unexpected(errors::system_error("processing the session bus", -rc));
  if (rc > 0) return true;
  // Only an idle bus gets here. With a timeout of 0 this polls without blocking, and the second
  // sd_bus_process() handles what has just arrived.
  rc = sd_bus_wait(bus_, timeout_us);
  if (rc < 0) return std::unexpected(errors::system_error("waiting on the session bus", -rc));
  rc = sd_bus_process(bus_, nullptr);
  if (rc < 0) return std::unexpected(errors::system_error("processing the session bus", -rc));
  if (auto f = failed()) return std::unexpected(std::move(*f));
  return rc > 0;
}

errors::Result<bool> SettingsPortal::wait_or_stop(int stop_fd) {
  // What is already queued is handled first.
  while (true) {
    // sd-bus may have read messages into its own queue already, and those no longer make the
    // descriptor readable. Polling without emptying the queue could sleep while a change is
    // waiting.
    auto handled = process(0);
    if (!handled) return std::unexpected(std::move(handled.error()));
    if (!*handled) break;
  }
  const int events = sd_bus_get_events(bus_);
  if (events < 0) return std::unexpected(errors::system_error("asking the session bus", -events));
  std::uint64_t until = 0;
  int timeout_ms = -1;
  // The deadline is an absolute time in microseconds on the monotonic clock, so it is compared
  // with that same clock. UINT64_MAX stands for no deadline and leaves the poll timeout at -1,
  // which waits without limit.
  if (sd_bus_get_timeout(bus_, &until) >= 0 && until != UINT64_MAX) {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    const std::uint64_t now_us = static_cast<std::uint64_t>(now.tv_sec) * 1000000u +
                                 static_cast<std::uint64_t>(now.tv_nsec) / 1000u;
    // Rounds up, so poll does not wake just before the deadline and spin: 1500 µs ahead gives
    // (1500 + 999) / 1000 = 2 ms. The cap of 60000 keeps the cast within int; waking early only
    // makes this call return false.
    timeout_ms =
        until <= now_us
            ? 0
            : static_cast<int>(std::min<std::uint64_t>((until - now_us + 999) / 1000, 60000));
  }
  pollfd fds[2] = {{sd_bus_get_fd(bus_), static_cast<short>(events), 0}, {stop_fd, POLLIN, 0}};
  // An interrupted poll is no error: revents are still zero, so the call goes on to process() and
  // returns false.
  if (::poll(fds, 2, timeout_ms) < 0 && errno != EINTR) {
    return std::unexpected(errors::system_error("waiting on the session bus", errno));
  }
  // The stop wins when both descriptors are ready, and what the bus holds is then left unhandled.
  if ((fds[1].revents & POLLIN) != 0) return true;
  // Also runs when poll merely timed out, since sd-bus needs a call to act on its own expired
  // deadline.
  auto handled = process(0);
  if (!handled) return std::unexpected(std::move(handled.error()));
  return false;
}

}  // namespace window::portal
