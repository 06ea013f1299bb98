#include "window/portal/settings-portal.h"

#include <systemd/sd-bus.h>

#include <cstring>

#include <fmt/format.h>

#include "logging/log.h"
#include "window/log-targets.h"

namespace window::portal {
namespace {

const std::string kBusName(kPortalBusName);
const std::string kPath(kPortalObjectPath);
const std::string kInterface(kSettingsInterface);

errors::Error bus_error(const sd_bus_error& error, int rc) {
  if (sd_bus_error_is_set(&error)) {
    return errors::Error(fmt::format("{}: {}", error.name, error.message ? error.message : ""));
  }
  return errors::system_error("D-Bus call", -rc);
}

// Reads the value at the message's position, taking off variant wrappers.
errors::Result<SettingValue> read_value(sd_bus_message* m) {
  for (int depth = 0; depth < 8; ++depth) {
    char type = 0;
    const char* contents = nullptr;
    int rc = sd_bus_message_peek_type(m, &type, &contents);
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
        return std::string(v);
      }
      default:
        return errors::failf("the portal sent a value of D-Bus type '{}'", type);
    }
    return errors::fail("the portal's value could not be read");
  }
  return errors::fail("the portal's value is nested too deeply");
}

}  // namespace

std::string_view appearance_name(Appearance appearance) {
  return appearance == Appearance::Dark ? "Dark" : "Light";
}

Appearance appearance_from_color_scheme(const SettingValue& value) {
  if (const auto* u = std::get_if<std::uint32_t>(&value); u && *u == 1) return Appearance::Dark;
  return Appearance::Light;
}

errors::Result<SettingsPortal> SettingsPortal::connect_session() {
  sd_bus* bus = nullptr;
  const int rc = sd_bus_open_user(&bus);
  if (rc < 0) return std::unexpected(errors::system_error("connecting to the session bus", -rc));
  return SettingsPortal(bus);
}

errors::Result<SettingsPortal> SettingsPortal::connect_address(const std::string& address) {
  sd_bus* bus = nullptr;
  int rc = sd_bus_new(&bus);
  if (rc >= 0) rc = sd_bus_set_address(bus, address.c_str());
  if (rc >= 0) rc = sd_bus_set_bus_client(bus, 1);
  if (rc >= 0) rc = sd_bus_start(bus);
  if (rc < 0) {
    sd_bus_unref(bus);
    return std::unexpected(errors::system_error("connecting to the session bus", -rc));
  }
  return SettingsPortal(bus);
}

SettingsPortal::SettingsPortal(SettingsPortal&& other) noexcept
    : bus_(other.bus_), slot_(other.slot_), on_change_(std::move(other.on_change_)) {
  other.bus_ = nullptr;
  other.slot_ = nullptr;
}

SettingsPortal::~SettingsPortal() {
  sd_bus_slot_unref(slot_);
  sd_bus_flush_close_unref(bus_);
}

int SettingsPortal::fd() const { return sd_bus_get_fd(bus_); }

errors::Result<SettingValue> SettingsPortal::read(std::string_view name_space,
                                                  std::string_view key) {
  const std::string ns(name_space), k(key);
  sd_bus_error error = SD_BUS_ERROR_NULL;
  sd_bus_message* reply = nullptr;
  const int rc = sd_bus_call_method(bus_, kBusName.c_str(), kPath.c_str(), kInterface.c_str(),
                                    "Read", &error, &reply, "ss", ns.c_str(), k.c_str());
  errors::Result<SettingValue> result;
  if (rc < 0) {
    result = std::unexpected(bus_error(error, rc));
  } else {
    result = read_value(reply);
  }
  sd_bus_error_free(&error);
  sd_bus_message_unref(reply);
  return errors::with_context(std::move(result),
                              [&] { return fmt::format("Reading xdg-portal {} {}", ns, k); });
}

errors::Result<Appearance> SettingsPortal::read_appearance() {
  auto value = read(kAppearanceNamespace, kColorSchemeKey);
  if (!value) return std::unexpected(std::move(value.error()));
  return appearance_from_color_scheme(*value);
}

int SettingsPortal::on_setting_changed(sd_bus_message* message, void* userdata, sd_bus_error*) {
  auto* on_change = static_cast<std::function<void(Appearance)>*>(userdata);
  const char* ns = nullptr;
  const char* key = nullptr;
  if (sd_bus_message_read(message, "ss", &ns, &key) < 0) return 0;
  if (std::strcmp(ns, kAppearanceNamespace.data()) != 0 ||
      std::strcmp(key, kColorSchemeKey.data()) != 0) {
    return 0;
  }
  auto value = read_value(message);
  if (!value) {
    logging::debug(kConnectionLogTarget, "Appearance change unreadable: {}",
                   value.error().to_string());
    return 0;
  }
  const Appearance appearance = appearance_from_color_scheme(*value);
  logging::debug(kConnectionLogTarget, "Appearance changed to {}", appearance_name(appearance));
  if (*on_change) (*on_change)(appearance);
  return 0;
}

errors::Result<void> SettingsPortal::watch_appearance(std::function<void(Appearance)> on_change) {
  on_change_ = std::make_unique<std::function<void(Appearance)>>(std::move(on_change));
  sd_bus_slot_unref(slot_);
  slot_ = nullptr;
  const int rc =
      sd_bus_match_signal(bus_, &slot_, kBusName.c_str(), kPath.c_str(), kInterface.c_str(),
                          "SettingChanged", on_setting_changed, on_change_.get());
  if (rc < 0) return std::unexpected(errors::system_error("watching SettingChanged", -rc));
  return {};
}

errors::Result<bool> SettingsPortal::process(std::uint64_t timeout_us) {
  int rc = sd_bus_process(bus_, nullptr);
  if (rc < 0) return std::unexpected(errors::system_error("processing the session bus", -rc));
  if (rc > 0) return true;
  rc = sd_bus_wait(bus_, timeout_us);
  if (rc < 0) return std::unexpected(errors::system_error("waiting on the session bus", -rc));
  rc = sd_bus_process(bus_, nullptr);
  if (rc < 0) return std::unexpected(errors::system_error("processing the session bus", -rc));
  return rc > 0;
}

}  // namespace window::portal
