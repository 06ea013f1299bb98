#pragma once

// What becomes of a DCS string that is not decoded in the parser itself: its
// header, its data bytes one by one, its end, a complete short request, or
// the events of tmux control mode.

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "escape-parser/csi/boxed.h"
#include "escape-parser/tmux-cc/events.h"

namespace escape_parser {

// The header of a DCS that is passed on.
struct EnterDeviceControlMode {
  std::vector<std::int64_t> params;
  std::vector<std::uint8_t> intermediates;  // 0 to 2 bytes
  std::uint8_t byte = 0;                    // the final byte
  bool ignored_extra_intermediates = false;

  // "EnterDeviceControlMode(params: [1000], intermediates: [], byte: 'p' 0x70,
  // ignored_extra_intermediates=false)".
  std::string debug_string() const;

  friend bool operator==(const EnterDeviceControlMode&, const EnterDeviceControlMode&) = default;
};

// A complete short DCS; only DECRQSS requests (ESC P $ q ... ST) are kept so.
struct ShortDeviceControl {
  std::vector<std::int64_t> params;
  std::vector<std::uint8_t> intermediates;
  std::uint8_t byte = 0;
  std::vector<std::uint8_t> data;

  // "ShortDeviceControl(params: [], intermediates: ['$' 0x24, ], byte: 'q' 0x71,
  // data=['m' 0x6d, ])".
  std::string debug_string() const;

  friend bool operator==(const ShortDeviceControl&, const ShortDeviceControl&) = default;
};

class DeviceControlMode {
 public:
  struct Exit {
    friend bool operator==(const Exit&, const Exit&) = default;
  };
  struct Data {
    std::uint8_t byte = 0;
    friend bool operator==(const Data&, const Data&) = default;
  };
  using TmuxEventList = std::vector<TmuxEvent>;

  // In declaration order: Enter, Exit, Data, ShortDeviceControl, TmuxEvents.
  using Variant = std::variant<Boxed<EnterDeviceControlMode>, Exit, Data,
                               Boxed<ShortDeviceControl>, Boxed<TmuxEventList>>;

  static DeviceControlMode enter(EnterDeviceControlMode header) {
    return DeviceControlMode(Boxed<EnterDeviceControlMode>(std::move(header)));
  }
  static DeviceControlMode exit() { return DeviceControlMode(Exit{}); }
  static DeviceControlMode data(std::uint8_t byte) { return DeviceControlMode(Data{byte}); }
  static DeviceControlMode short_device_control(ShortDeviceControl request) {
    return DeviceControlMode(Boxed<ShortDeviceControl>(std::move(request)));
  }
  static DeviceControlMode tmux_events(TmuxEventList events) {
    return DeviceControlMode(Boxed<TmuxEventList>(std::move(events)));
  }

  const EnterDeviceControlMode* as_enter() const;
  bool is_exit() const { return std::holds_alternative<Exit>(value_); }
  const Data* as_data() const { return std::get_if<Data>(&value_); }
  const ShortDeviceControl* as_short_device_control() const;
  const TmuxEventList* as_tmux_events() const;
  TmuxEventList* as_tmux_events();

  const Variant& value() const { return value_; }

  // "Enter(...)", "Exit", "Data('x' 0x78)", "ShortDeviceControl(...)" or "tmux event".
  std::string debug_string() const;

  friend bool operator==(const DeviceControlMode&, const DeviceControlMode&) = default;

 private:
  explicit DeviceControlMode(Variant value) : value_(std::move(value)) {}

  Variant value_;
};

}  // namespace escape_parser
