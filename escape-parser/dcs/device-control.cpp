/*
 * Renders DCS records as diagnostic text and gives typed access to what a DeviceControlMode holds.
 * Each accessor returns a pointer into the object when its alternative is active and null
 * otherwise, and debug_string() tries them in turn to choose its output. The boxed records format
 * themselves, and the outer text wraps theirs in the name of the alternative.
 */
#include "escape-parser/dcs/device-control.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "escape-parser/parser/char-debug.h"

namespace escape_parser {
namespace {

// Supplies its own brackets, unlike byte_list, and puts no separator after the last item: {1, 0}
// gives "[1, 0]" and an empty list "[]".
std::string int_list(const std::vector<std::int64_t>& values) {
  return fmt::format("[{}]", fmt::join(values, ", "));
}

// Each byte followed by ", ", as the diagnostic form of these records has it.
std::string byte_list(const std::vector<std::uint8_t>& bytes) {
  std::string out;
  for (std::uint8_t b : bytes) {
    out += quoted_byte_debug(b);
    out += ", ";
  }
  return out;
}

}  // namespace

std::string EnterDeviceControlMode::debug_string() const {
  return fmt::format(
      "EnterDeviceControlMode(params: {}, intermediates: [{}], byte: {}, "
      "ignored_extra_intermediates={})",
      int_list(params), byte_list(intermediates), quoted_byte_debug(byte),
      ignored_extra_intermediates);
}

std::string ShortDeviceControl::debug_string() const {
  return fmt::format("ShortDeviceControl(params: {}, intermediates: [{}], byte: {}, data=[{}])",
                     int_list(params), byte_list(intermediates), quoted_byte_debug(byte),
                     byte_list(data));
}

const EnterDeviceControlMode* DeviceControlMode::as_enter() const {
  // get_if points at the Boxed wrapper, so one * reaches the wrapper and the second its content.
  // The plain pointer made from it is valid only while this object lives and keeps the same
  // alternative.
  const auto* boxed = std::get_if<Boxed<EnterDeviceControlMode>>(&value_);
  return boxed ? &**boxed : nullptr;
}

const ShortDeviceControl* DeviceControlMode::as_short_device_control() const {
  const auto* boxed = std::get_if<Boxed<ShortDeviceControl>>(&value_);
  return boxed ? &**boxed : nullptr;
}

const DeviceControlMode::TmuxEventList* DeviceControlMode::as_tmux_events() const {
  const auto* boxed = std::get_if<Boxed<TmuxEventList>>(&value_);
  return boxed ? &**boxed : nullptr;
}

DeviceControlMode::TmuxEventList* DeviceControlMode::as_tmux_events() {
  auto* boxed = std::get_if<Boxed<TmuxEventList>>(&value_);
  return boxed ? &**boxed : nullptr;
}

std::string DeviceControlMode::debug_string() const {
  if (const auto* enter = as_enter()) return fmt::format("Enter({})", enter->debug_string());
  if (is_exit()) return "Exit";
  if (const auto* data = as_data()) return fmt::format("Data({})", quoted_byte_debug(data->byte));
  if (const auto* request = as_short_device_control()) {
    return fmt::format("ShortDeviceControl({})", request->debug_string());
  }
  // The other four alternatives have returned by now, so this is the event list, whose length and
  // contents are left out.
  return "tmux event";
}

}  // namespace escape_parser
