#pragma once

// The XDG desktop portal's settings interface on the D-Bus session bus: a
// proxy bound to the portal's name, object and interface, reads of single
// settings with the error context users see, the light or dark appearance,
// and the SettingChanged signal.
//
//   auto portal = SettingsPortal::connect_session();
//   auto appearance = portal->read_appearance();
//   portal->watch_appearance([](Appearance a) { ... });  // then pump process()

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include <systemd/sd-bus.h>

#include "errors/error.h"

namespace window::portal {

inline constexpr std::string_view kPortalBusName = "org.freedesktop.portal.Desktop";
inline constexpr std::string_view kPortalObjectPath = "/org/freedesktop/portal/desktop";
inline constexpr std::string_view kSettingsInterface = "org.freedesktop.portal.Settings";
inline constexpr std::string_view kAppearanceNamespace = "org.freedesktop.appearance";
inline constexpr std::string_view kColorSchemeKey = "color-scheme";

// A setting's value with its variant wrappers taken off.
using SettingValue = std::variant<std::uint32_t, std::int32_t, std::uint64_t, std::int64_t, bool,
                                  double, std::string>;

enum class Appearance { Light, Dark };
std::string_view appearance_name(Appearance appearance);
// color-scheme: 1 prefers dark; 0 (no preference), 2 (light) and anything
// else are light.
Appearance appearance_from_color_scheme(const SettingValue& value);

class SettingsPortal {
 public:
  // On the user's session bus.
  static errors::Result<SettingsPortal> connect_session();
  // On the bus at `address` ("unix:path=...").
  static errors::Result<SettingsPortal> connect_address(const std::string& address);

  SettingsPortal(SettingsPortal&& other) noexcept;
  SettingsPortal& operator=(SettingsPortal&&) = delete;
  ~SettingsPortal();

  // One setting, answered within `timeout` ("Timed out reading from
  // xdg-portal; ..." otherwise). A failure is the D-Bus error with the context
  // "Reading xdg-portal {namespace} {key}"; a success passes the value through.
  errors::Result<SettingValue> read(std::string_view name_space, std::string_view key,
                                    std::chrono::microseconds timeout = kReadTimeout);
  errors::Result<Appearance> read_appearance();
  // The color-scheme setting: the outer error is a failed read, the inner
  // one a value that is no appearance (see value_to_appearance).
  errors::Result<errors::Result<Appearance>> read_color_scheme(
      std::chrono::microseconds timeout = kReadTimeout);

  // A color-scheme value at the message's position: an unsigned 32-bit
  // number, directly or inside one more variant; 1 is Dark, anything else
  // Light. Other content fails with "Unable to resolve appearance using
  // xdg-desktop-portal: " and the mismatch.
  static errors::Result<Appearance> value_to_appearance(sd_bus_message* message);

  static constexpr std::chrono::microseconds kReadTimeout = std::chrono::seconds(1);

  // Calls `on_change` for every change of color-scheme the portal announces,
  // from process().
  errors::Result<void> watch_appearance(std::function<void(Appearance)> on_change);
  // Handles what the bus has sent, waiting up to `timeout_us` for something
  // when nothing is pending. Returns whether anything was handled; a change
  // signal whose body does not decode is the error.
  errors::Result<bool> process(std::uint64_t timeout_us);
  // The bus descriptor, for an event loop.
  int fd() const;
  // Waits until the bus has something to handle (then handles it) or
  // `stop_fd` becomes readable; true when `stop_fd` woke it.
  errors::Result<bool> wait_or_stop(int stop_fd);

 private:
  explicit SettingsPortal(sd_bus* bus) : bus_(bus) {}
  static int on_setting_changed(sd_bus_message* message, void* userdata, sd_bus_error* error);
  // The reply of Read, positioned at its variant.
  errors::Result<std::unique_ptr<sd_bus_message, sd_bus_message* (*)(sd_bus_message*)>> call_read(
      std::string_view name_space, std::string_view key, std::chrono::microseconds timeout);

  struct Watch {
    std::function<void(Appearance)> on_change;
    // A signal that could not be decoded; process() returns it.
    std::optional<errors::Error> failure;
  };

  sd_bus* bus_;
  sd_bus_slot* slot_ = nullptr;
  std::unique_ptr<Watch> watch_;
};

}  // namespace window::portal
