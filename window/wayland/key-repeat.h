#pragma once

// Key repeat on Wayland, where the client repeats held keys itself at the
// delay and rate the compositor announces. `RepeatTiming` is the arithmetic
// (what interval a rate gives, how many repeats a late wake-up stands for),
// kept apart from the clock so that it can be driven with made-up times;
// `KeyRepeat` is the record that the window and its repeat task share.

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>

#include "window/keyboard/keyboard-with-fallback.h"

namespace window::wayland {

struct RepeatTiming {
  using Duration = std::chrono::steady_clock::duration;

  Duration delay{};
  Duration interval{};

  // From the compositor's repeat info (rate in keys per second, delay in
  // milliseconds); none when the rate is 0 or less, meaning keys do not
  // repeat. Rates above 1000 repeat every millisecond: a zero interval
  // could not be waited for.
  static std::optional<RepeatTiming> from_info(std::int32_t rate, std::int32_t delay_ms);

  // How many repeats one delivery stands for, `elapsed` after the last
  // delivery: the first delivery after the press counts from the end of
  // the delay. At least 1; at most 65535.
  std::uint16_t repeat_count(Duration elapsed, bool first) const;
};

// The held key's event, delivered again on every repeat, and when it was
// last delivered. Shared between the window (which drops it to stop the
// repeat) and the task; GUI thread only.
struct KeyRepeat {
  keyboard::RepeatEvent event;
  std::chrono::steady_clock::time_point last_delivery;
};

// The event of one repeat: a copy of the held one with `count` as its
// repeat count (a raw event's handled flag stays shared).
WindowEvent repeat_event(const keyboard::RepeatEvent& held, std::uint16_t count);

}  // namespace window::wayland
