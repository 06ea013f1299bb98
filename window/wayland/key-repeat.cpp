#include "window/wayland/key-repeat.h"

#include <algorithm>

namespace window::wayland {

std::optional<RepeatTiming> RepeatTiming::from_info(std::int32_t rate, std::int32_t delay_ms) {
  if (rate <= 0) return std::nullopt;
  RepeatTiming timing;
  timing.delay = std::chrono::milliseconds(std::max(delay_ms, 0));
  timing.interval = std::chrono::milliseconds(std::max(1000 / rate, 1));
  return timing;
}

std::uint16_t RepeatTiming::repeat_count(Duration elapsed, bool first) const {
  if (first) elapsed -= delay;
  if (elapsed < Duration::zero()) elapsed = Duration::zero();
  const auto whole = elapsed / interval;
  // The delivery itself is one repeat; an on-time wake-up finds one interval
  // elapsed since the last delivery and stands for that one alone.
  const auto extra = first ? whole : std::max<decltype(whole)>(whole - 1, 0);
  return static_cast<std::uint16_t>(std::min<decltype(whole)>(1 + extra, 65535));
}

WindowEvent repeat_event(const keyboard::RepeatEvent& held, std::uint16_t count) {
  if (const auto* key = std::get_if<input_types::KeyEvent>(&held)) {
    input_types::KeyEvent copy = *key;
    copy.repeat_count = count;
    return copy;
  }
  input_types::RawKeyEvent copy = std::get<input_types::RawKeyEvent>(held);
  copy.repeat_count = count;
  return copy;
}

}  // namespace window::wayland
